// The desktop program as a player meets it, each figure from whole runs of
// build/tavrin on a private X server (Xvfb):
//   start-up   process start to the first frame shown in the window, on an
//              existing save and on a fresh one; and a whole headless run that
//              starts the same way and quits (no window, nothing drawn). Where the
//              program opens by itself (the logo, then the main menu) the figure is
//              to the main menu's first frame, less the game time the logo ran;
//   idle       CPU used by the window over SECONDS of the scene with nobody playing,
//              as a share of one core;
//   memory     peak resident size, headless and in the window, over those SECONDS.
// The scene is what ARGS open (default "--stage 1:1"); `-- ` with no arguments
// measures what the program opens by itself.
//
// usage: bench_desktop [--runs N] [--seconds S] [-- ARGS...]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Environment.h"

namespace fs = std::filesystem;
using tv::test::PrivateDisplay;

namespace {

struct Run {
  double wallSeconds = 0;
  double shownSeconds = 0; // until the window said its first frame was drawn; 0 if it never did
  double menuSeconds = 0;  // until the main menu's first frame, less the logo's game time; 0 if none
  double cpuSeconds = 0;
  long peakKb = 0;
  int status = -1;
};

// Runs the program with `args`; `input` goes to its standard input; its output is
// read for the window's first-frame line and its main-menu line. With `untilMenu` the
// run is ended (as a window manager closes it) once the main menu has been drawn.
Run runOnce(const std::string &program, const std::vector<std::string> &args, const std::string &display,
            const std::string &input, bool untilMenu = false) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0)
    return {};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (!display.empty())
      setenv("DISPLAY", display.c_str(), 1);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]), close(out[1]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
    std::perror("bench_desktop: write");
  close(in[1]);
  Run run;
  std::string said;
  char buffer[4096];
  const std::string menuLine = "Main menu drawn after ";
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, std::size_t(n));
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.shownSeconds == 0 && said.find("First frame drawn") != std::string::npos)
      run.shownSeconds = now;
    if (std::size_t at = said.find(menuLine);
        run.menuSeconds == 0 && at != std::string::npos && said.find('\n', at) != std::string::npos) {
      run.menuSeconds = now - std::atof(said.c_str() + at + menuLine.size());
      if (untilMenu)
        kill(pid, SIGTERM);
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds =
      usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

} // namespace

int main(int argc, char **argv) {
  int runs = 10;
  double seconds = 10;
  std::vector<std::string> scene{"--stage", "1:1"};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (arg == "--") {
      scene.assign(argv + i + 1, argv + argc);
      break;
    } else {
      std::fprintf(stderr, "usage: bench_desktop [--runs N] [--seconds S] [-- ARGS...]\n");
      return 2;
    }
  }
  std::error_code ec;
  std::string program = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "tavrin").string();
  PrivateDisplay display;
  if (display.name().empty()) {
    std::fprintf(stderr, "bench_desktop: Xvfb did not start\n");
    return 1;
  }
  fs::path work = fs::temp_directory_path() / ("tavrin-bench-desktop-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::string kept = (work / "kept").string();
  std::string sceneText;
  for (const std::string &a : scene)
    sceneText += (sceneText.empty() ? "" : " ") + a;
  std::printf("tavrin %s, %d runs each, %.0f s idle\n", sceneText.c_str(), runs, seconds);

  // The program opens the main menu by itself only where no stage is asked for.
  bool toMenu = std::find(scene.begin(), scene.end(), "--stage") == scene.end();
  auto startUp = [&](const char *label, bool fresh, bool headless) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      std::string save = fresh ? (work / ("fresh" + std::to_string(i))).string() : kept;
      std::vector<std::string> args = headless ? with(scene, {"--headless", "--script", "-"})
                                               : with(scene, {"--frames", toMenu ? "100000" : "1"});
      Run run = runOnce(program, with(args, {"--save-dir", save}), display.name(), headless ? "quit\n" : "",
                        !headless && toMenu);
      if (run.status != 0)
        std::fprintf(stderr, "bench_desktop: a run ended with status %d\n", run.status);
      if (i > 0 || fresh) // the first run on the kept save makes it
        ms.push_back((headless ? run.wallSeconds : toMenu ? run.menuSeconds : run.shownSeconds) * 1000);
    }
    std::printf("  start-up, %-40s %7.1f ms (median)\n", label, median(ms));
  };
  startUp(toMenu ? "window to the main menu, existing save:" : "window, existing save:", false, false);
  startUp(toMenu ? "window to the main menu, fresh save:" : "window, fresh save:", true, false);
  startUp("headless, start to exit:", false, true);

  std::string frames = std::to_string(long(seconds * 60));
  Run idle = runOnce(program, with(scene, {"--frames", frames, "--save-dir", kept}), display.name(), "");
  std::printf("  idle window, %.0f s:             %7.1f %% of a core (%.2f s CPU in %.2f s)\n", seconds,
              100 * idle.cpuSeconds / idle.wallSeconds, idle.cpuSeconds, idle.wallSeconds);
  std::printf("  peak memory, window:            %7.1f MB\n", idle.peakKb / 1024.0);
  Run headless = runOnce(program, with(scene, {"--headless", "--script", "-", "--save-dir", kept}), "",
                         "wait " + std::to_string(seconds) + "\nquit\n");
  std::printf("  peak memory, headless:          %7.1f MB\n", headless.peakKb / 1024.0);
  fs::remove_all(work, ec);
  return 0;
}
