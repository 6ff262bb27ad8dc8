// Our desktop program beside two match-3 games from Debian, Gweled and KDiamond, as
// measuring anchors, in the same runs on one private X server (Xvfb, black root, no
// window manager), taken in turn so that a machine whose load drifts moves all alike:
//   floor        `tavrin --help`, process start to exit: what any start of ours costs;
//   first frame  process start to the first time the program's window shows a picture
//                (more than one colour, seen from the X server, the same test for every
//                program); for our main menu also its own report (to the menu's first frame,
//                less the logo's game time);
//   idle         CPU of the program (all its threads) while nobody plays, as a share of one
//                core, and the X server's beside it; Gweled on its board (Normal clicked),
//                KDiamond on the board it opens with, ours on the main menu, the world map
//                (Play clicked in the local mode) and stage 1:1, on GL and in software, at
//                the window's size and at 1920 x 1080;
//   memory       resident size at the end of the idle time.
// Each program gets a private home with ALSA's null device as the default sound device
// (Gweled needs a device to start at all); KDiamond gets a private D-Bus session.
// Medians of the runs, then each figure as a ratio to Gweled's.
//
// usage: bench_anchors [--runs N] [--seconds S] [--settle S] [--only TEXT]
//   --only measures the subjects whose names hold TEXT (the anchors always run)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Environment.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  double clickAfter = -1;     // seconds after the first frame; < 0: no click
  int clickX = 0, clickY = 0; // in the window
  int width = 0, height = 0;  // resized to this after the first frame (and the click); 0: as opened
  bool anchor = false;
};

struct Figures {
  double firstMs = 0, menuMs = 0, cpuPercent = 0, serverPercent = 0, rssMb = 0;
};

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of every thread of a process, in seconds (the scheduler's own count, in
// nanoseconds; the ticks of /proc/PID/stat are too coarse for a program that idles).
double cpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const fs::directory_entry &task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns)
      total += ns / 1e9;
  }
  return total;
}

double residentMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

// A window that has gone between two calls is no fault of ours.
int ignoreXErrors(Display *, XErrorEvent *) {
  return 0;
}

// Whether the window shows more than one colour along its rows and columns at a quarter,
// a half and three quarters (a few kilobytes a look, so that looking often does not slow
// the X server the program is starting on).
bool showsPicture(Display *display, Window window, int width, int height) {
  bool seen = false, picture = false;
  unsigned long first = 0;
  auto look = [&](int x, int y, unsigned w, unsigned h) {
    XImage *image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image)
      return;
    for (unsigned j = 0; j < h && !picture; ++j)
      for (unsigned i = 0; i < w && !picture; ++i) {
        unsigned long pixel = XGetPixel(image, int(i), int(j)) & 0xffffff;
        if (!seen)
          first = pixel, seen = true;
        picture = pixel != first;
      }
    XDestroyImage(image);
  };
  for (int k = 1; k <= 3 && !picture; ++k) {
    look(0, height * k / 4, unsigned(width), 1);
    look(width * k / 4, 0, 1, unsigned(height));
  }
  return picture;
}

// The program that owns a window, as it says itself; 0 where it does not say.
pid_t windowPid(Display *display, Window window) {
  Atom property = XInternAtom(display, "_NET_WM_PID", True), type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  pid_t pid = 0;
  if (property != None &&
      XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1 && format == 32)
    pid = pid_t(*reinterpret_cast<unsigned long *>(data));
  if (data)
    XFree(data);
  return pid;
}

pid_t spawn(const std::vector<std::string> &args, int out) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(null, 2);
    setpgid(0, 0); // its own group: ended with everything it started
    std::vector<char *> argv;
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void endGroup(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      kill(-pid, SIGKILL); // a D-Bus daemon left behind
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

double helpMs(const std::string &program) {
  auto start = Clock::now();
  pid_t pid = spawn({program, "--help"}, -1);
  waitpid(pid, nullptr, 0);
  return since(start) * 1000;
}

// One run of a subject: start, first frame, the click and the resize, the settling time,
// then the idle figures.
Figures measure(const Subject &subject, Display *display, pid_t server, double settle, double seconds) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  int out[2];
  if (pipe(out) != 0)
    return {};
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  Figures figures;
  auto start = Clock::now();
  pid_t pid = spawn(subject.argv, out[1]);
  close(out[1]);
  std::string said;
  const std::string menuLine = "Main menu drawn after ";
  auto readOutput = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      said.append(buffer, std::size_t(n));
    std::size_t at = said.find(menuLine);
    if (figures.menuMs == 0 && at != std::string::npos && said.find('\n', at) != std::string::npos)
      figures.menuMs = (since(start) - std::atof(said.c_str() + at + menuLine.size())) * 1000;
  };
  std::vector<Window> mapped;
  Window window = 0;
  int width = 0, height = 0, left = 0, top = 0;
  while (!window && since(start) < 30) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.event == root)
        mapped.push_back(event.xmap.window);
    }
    for (Window candidate : mapped) {
      XWindowAttributes a;
      // Toolkits map tiny helper windows of their own beside the real one.
      if (XGetWindowAttributes(display, candidate, &a) && a.map_state == IsViewable && a.width >= 64 &&
          a.height >= 64 && showsPicture(display, candidate, a.width, a.height)) {
        figures.firstMs = since(start) * 1000;
        window = candidate, width = a.width, height = a.height, left = a.x, top = a.y;
        break;
      }
    }
    readOutput();
    pollfd ready[2] = {{ConnectionNumber(display), POLLIN, 0}, {out[0], POLLIN, 0}};
    poll(ready, 2, 1);
  }
  XSelectInput(display, root, NoEventMask);
  if (!window) {
    std::fprintf(stderr, "bench_anchors: %s showed no picture\n", subject.name.c_str());
    endGroup(pid);
    close(out[0]);
    return {};
  }
  auto waitUntil = [&](double after) {
    while (since(start) * 1000 < figures.firstMs + after * 1000) {
      readOutput();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  double acted = 0;
  if (subject.clickAfter >= 0) {
    waitUntil(subject.clickAfter);
    std::string x = std::to_string(left + subject.clickX), y = std::to_string(top + subject.clickY);
    pid_t click = spawn({"xdotool", "mousemove", x, y, "click", "1"}, -1);
    waitpid(click, nullptr, 0);
    acted = subject.clickAfter;
  }
  if (subject.width > 0 && (subject.width != width || subject.height != height)) {
    XResizeWindow(display, window, unsigned(subject.width), unsigned(subject.height));
    XFlush(display);
  }
  waitUntil(acted + settle);
  pid_t owner = windowPid(display, window);
  if (owner <= 0)
    owner = pid;
  double program0 = cpuSeconds(owner), server0 = cpuSeconds(server);
  auto idleStart = Clock::now();
  while (since(idleStart) < seconds) {
    readOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  double wall = since(idleStart);
  figures.cpuPercent = 100 * (cpuSeconds(owner) - program0) / wall;
  figures.serverPercent = 100 * (cpuSeconds(server) - server0) / wall;
  figures.rssMb = residentMb(owner);
  endGroup(pid);
  close(out[0]);
  return figures;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  int runs = 3;
  // Our window lets an untouched screen go still 10 s after the last activity: the default
  // settling time measures that still screen; --settle 4 the screen while its loops still run.
  double seconds = 10, settle = 15;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (arg == "--settle" && i + 1 < argc) {
      settle = std::max(0.0, std::atof(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_anchors [--runs N] [--seconds S] [--settle S] [--only TEXT]\n");
      return 2;
    }
  }
  std::error_code ec;
  std::string program = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "tavrin").string();
  for (const char *anchor : {"/usr/games/gweled", "/usr/games/kdiamond"})
    if (access(anchor, X_OK) != 0) {
      std::fprintf(stderr, "bench_anchors: %s is missing (scripts/deps bench installs it)\n", anchor);
      return 1;
    }

  // Each program's settings, caches and sound configuration in a home of its own.
  fs::path work = fs::temp_directory_path() / ("tavrin-bench-anchors-" + std::to_string(getpid()));
  fs::path home = work / "home", runtime = work / "runtime";
  fs::create_directories(home);
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");

  tv::test::PrivateDisplay xvfb({"-screen", "0", "1920x1080x24", "-br"});
  Display *display = xvfb.name().empty() ? nullptr : XOpenDisplay(xvfb.name().c_str());
  if (!display) {
    std::fprintf(stderr, "bench_anchors: Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", xvfb.name().c_str(), 1);
  XSetErrorHandler(ignoreXErrors);

  std::string save = (work / "save").string();
  std::vector<Subject> subjects{
      {"Gweled, board", {"/usr/games/gweled"}, 1.0, 50, 180, 0, 0, true},
      {"KDiamond, board", {"dbus-run-session", "--", "/usr/games/kdiamond"}, -1, 0, 0, 0, 0, true},
  };
  // Play on the main menu of a 1024 x 615 window; the logo runs 2 s before it.
  const int playX = 430, playY = 551;
  for (const char *renderer : {"gl", "software"})
    for (auto [width, height] : {std::pair{0, 0}, std::pair{1920, 1080}}) {
      std::vector<std::string> base{program,    "--save-dir", save,         "--mode", "local",
                                    "--frames", "1000000000", "--renderer", renderer};
      std::string suffix = std::string(", ") + renderer + (width ? ", 1920 x 1080" : ", 1024 x 615");
      std::vector<std::string> stage = base;
      stage.insert(stage.end(), {"--stage", "1:1"});
      subjects.push_back({"tavrin main menu" + suffix, base, -1, 0, 0, width, height});
      subjects.push_back({"tavrin world map" + suffix, base, 3.5, playX, playY, width, height});
      subjects.push_back({"tavrin stage 1:1" + suffix, stage, -1, 0, 0, width, height});
    }
  std::erase_if(subjects,
                [&](const Subject &s) { return !s.anchor && s.name.find(only) == std::string::npos; });

  std::printf("%d runs, %.0f s idle after %.0f s settling, on Xvfb %s at load %.1f\n", runs, seconds, settle,
              xvfb.name().c_str(), [] {
                double load = 0;
                std::ifstream("/proc/loadavg") >> load;
                return load;
              }());
  // The save is made once, by a first start, so that every measured run opens an existing one.
  helpMs(program);
  {
    pid_t first = spawn({program, "--headless", "--save-dir", save, "--script", "/dev/null"}, -1);
    waitpid(first, nullptr, 0);
  }
  std::vector<double> floor;
  std::map<std::string, std::vector<Figures>> results;
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 5; ++i)
      floor.push_back(helpMs(program));
    for (const Subject &subject : subjects) {
      results[subject.name].push_back(measure(subject, display, xvfb.pid(), settle, seconds));
      std::fprintf(stderr, ".");
    }
  }
  std::fprintf(stderr, "\n");

  auto of = [&](const std::string &name, double Figures::*field) {
    std::vector<double> values;
    for (const Figures &f : results[name])
      values.push_back(f.*field);
    return median(values);
  };
  const std::string gweled = subjects[0].name;
  double floorMs = median(floor);
  double gweledFirst = of(gweled, &Figures::firstMs), gweledCpu = of(gweled, &Figures::cpuPercent),
         gweledRss = of(gweled, &Figures::rssMb);
  std::printf("floor: tavrin --help %.1f ms\n", floorMs);
  std::printf("%-36s %9s %8s %8s %8s %7s %7s %7s %7s\n", "", "first ms", "menu ms", "idle %", "X srv %",
              "RSS MB", "first/G", "idle/G", "RSS/G");
  for (const Subject &subject : subjects) {
    double first = of(subject.name, &Figures::firstMs), menu = of(subject.name, &Figures::menuMs),
           cpu = of(subject.name, &Figures::cpuPercent), rss = of(subject.name, &Figures::rssMb);
    // A resized window's first frame is the same start as at its opening size.
    bool resized = subject.width > 0;
    std::printf("%-36s %9.1f %8s %8.2f %8.2f %7.1f %7s %7.2f %7.2f\n", subject.name.c_str(), first,
                menu > 0 ? std::to_string(int(menu + 0.5)).c_str() : "-", cpu,
                of(subject.name, &Figures::serverPercent), rss,
                resized ? "-" : std::to_string(first / gweledFirst).substr(0, 4).c_str(),
                gweledCpu > 0 ? cpu / gweledCpu : 0, rss / gweledRss);
  }
  std::printf("first frame / floor: Gweled %.1f, KDiamond %.1f\n", gweledFirst / floorMs,
              of(subjects[1].name, &Figures::firstMs) / floorMs);
  XCloseDisplay(display);
  fs::remove_all(work, ec);
  return 0;
}
