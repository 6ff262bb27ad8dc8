// Playing the playtest's jobs: each run a fresh game on its own save on the virtual clock, in
// this process or in worker processes.
#include "tools/playtest/Run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <sstream>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/Settlement.h"
#include "game/progress/StageStart.h"
#include "game/save/Database.h"
#include "game/save/SaveSchema.h"
#include "game/shell/AppDelegate.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"
#include "host/BoardCommands.h"
#include "host/NodeCommands.h"
#include "host/ScriptRunner.h"

namespace fs = std::filesystem;

namespace {

// Game time the end of a stage may take to be decided once the bot has no more to do, and
// then to reach the results: a won stage's bonus sets off special gems until none is left,
// and on a board of few colours its cascades make new ones for a minute or two.
constexpr int kDecisionLimit = 300;

// A folder of its own, in memory where the system has a tmpfs for it.
std::string makeWorkFolder() {
  for (const char *base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/tavrin-playtest-XXXXXX";
    if (access(base, W_OK) == 0 && mkdtemp(pattern.data()))
      return pattern;
  }
  return {};
}

} // namespace

JobPlayer::JobPlayer(const std::string &assets) : folder_(makeWorkFolder()) {
  tv::setLogSink([](const std::string &) {});
  // Nothing is drawn: the skeletons are posed only when a command looks at the scene, and the
  // pictures once measured stay measured (reading them again would be most of a stage's start).
  tv::Armature::setPosedWhenSeen(true);
  tv::TextureCache::shared().setKeepingUnused(true);
  tv::ArmatureDataManager::shared().setKeepingParses(true);
  // The game opens its save for every read and write, and each connection would read the
  // save's pages and parse its schema again. In this process the connections share one
  // cache, which a connection held open through a run keeps.
  sqlite3_enable_shared_cache(1);
  tv::FileUtils &files = tv::FileUtils::shared();
  const std::string searchPath = fs::absolute(assets).string();
  if (std::find(files.searchPaths().begin(), files.searchPaths().end(), searchPath) ==
      files.searchPaths().end())
    files.addSearchPath(searchPath);
  if (folder_.empty())
    return;
  // The save a first start makes, at the virtual clock's first moment, made once: every run
  // starts from a copy, the same rows without the tables to create.
  std::error_code ec;
  fs::create_directories(freshSave(), ec);
  files.setWritablePath(freshSave());
  tv::Clock::useVirtualTime();
  fresh_ = CreateDataBase() && fs::is_regular_file(fs::path(freshSave()) / kSaveFile, ec);
  Database::closeDB();
}

JobPlayer::~JobPlayer() {
  tv::Director::shared().reset();
  Database::closeDB();
  sqlite3_close(held_);
  std::error_code ignored;
  if (!folder_.empty())
    fs::remove_all(folder_, ignored);
}

Outcome JobPlayer::play(const Job &job) {
  Outcome outcome;
  // What the last run left: its scene, actions, timers and listeners.
  tv::Director &director = tv::Director::shared();
  director.reset();
  Database::closeDB();
  sqlite3_close(held_);
  held_ = nullptr;
  const std::string save = folder_ + "/run/";
  std::error_code ec;
  fs::remove_all(save, ec);
  fs::create_directories(save, ec);
  if (fresh_)
    fs::copy_file(fs::path(freshSave()) / kSaveFile, save + kSaveFile, ec);
  if (folder_.empty() || !fs::is_directory(save)) {
    outcome.error = "no temp folder for the save";
    return outcome;
  }
  if (fresh_ && sqlite3_open((save + kSaveFile).c_str(), &held_) != SQLITE_OK) {
    sqlite3_close(held_);
    held_ = nullptr;
  }
  tv::FileUtils::shared().setWritablePath(save);
  tv::Clock::useVirtualTime();
  setHostBridge(&bridge_);
  g_iPlayMode = 2; // the local save: no service to wait for
  srand48(job.seed);
  if (!ApplicationDidFinishLaunching()) {
    outcome.error = "the game did not start";
    return outcome;
  }
  SceneSwitch::GameLeaveScene(kLogoScreen);
  m_iConOrLockMode = 2;
  srand48(job.seed);
  g_bSkipIntro = true;
  if (!StartStage(job.map, job.stage, outcome.error))
    return outcome;

  const uint64_t firstFrame = director.getTotalFrames();
  std::ostringstream quiet;
  ScriptRunner runner(quiet);
  addBoardCommands(runner);
  Bot::Player player{job.style, std::mt19937(static_cast<unsigned>(job.seed)), 0, 0, job.think};
  if (!Bot::Play(runner, INT_MAX, outcome.error, player))
    return outcome;
  // A time stage whose clock ran out, or a won stage's bonus, is decided a little later;
  // the extra-steps offer is declined, as a player who buys nothing would.
  auto waitFor = [](auto done, const char *what, std::string &error) {
    for (double waited = 0; !done(); waited += 0.1) {
      if (waited >= kDecisionLimit) {
        error = std::string("the stage ") + what + " within " + std::to_string(kDecisionLimit) +
                " s of game time";
        return false;
      }
      ScriptRunner::wait(0.1);
    }
    return true;
  };
  // The last move may already have taken the stage to its results.
  if (!waitFor([] { return !g_pGameLogic || g_pGameLogic->m_bStageOver || isTargetVisible("cancel_Button"); },
               "was not decided", outcome.error))
    return outcome;
  outcome.seconds = static_cast<double>(director.getTotalFrames() - firstFrame) / 60;
  if (isTargetVisible("cancel_Button") && !runner.runLine("tap cancel_Button", outcome.error))
    return outcome;
  // The results take the stage's score and verdict, the bonus included, as the stage layer goes.
  // A closing dialogue is read through, as a player taps it away.
  auto ended = [&runner] {
    std::string ignored; // a dialogue that stays up shows as a stage that did not end
    if (isTargetVisible("GamePlot") || isTargetVisible("NewbieGuide"))
      TapThrough(runner, ignored);
    return g_pGTotalLayer == nullptr;
  };
  if (!waitFor(ended, "did not end", outcome.error))
    return outcome;
  outcome.ok = true;
  outcome.frames = static_cast<long>(director.getTotalFrames() - firstFrame);
  outcome.timeStage = gCurrentcheckpoint.iTime != 0;
  outcome.won = isCleaRance;
  outcome.score = iGameCount;
  outcome.stars = SettlementStars(iGameCount, isCleaRance);
  outcome.moves = player.made;
  outcome.shuffles = player.shuffles;
  return outcome;
}

namespace {

// A worker: a process playing the jobs it is handed, one index a line on `commands`, one
// outcome line each on `results`.
struct Worker {
  pid_t pid = -1;
  int commands = -1, results = -1;
  long job = -1; // being played, or -1
  std::string text;
};

[[noreturn]] void serve(int commands, int results, const std::vector<Job> &work, const std::string &assets) {
  // The game's own prints go nowhere; only the outcomes come back.
  if (int null = open("/dev/null", O_WRONLY); null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  {
    JobPlayer player(assets);
    FILE *in = fdopen(commands, "r");
    unsigned long index = 0;
    while (in && std::fscanf(in, "%lu", &index) == 1 && index < work.size()) {
      const std::string line = outcomeLine(player.play(work[index]));
      if (write(results, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        break;
    }
  }
  // The game's process-wide objects are not torn down: nothing of them is kept.
  _exit(0);
}

Worker startWorker(const std::vector<Worker> &others, const std::vector<Job> &work,
                   const std::string &assets) {
  int commands[2], results[2];
  if (pipe(commands) != 0 || pipe(results) != 0) {
    perror("tavrin-playtest: pipe");
    std::exit(2);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The other workers' pipes stay theirs: a copy held here would keep one from seeing its end.
    for (const Worker &w : others) {
      close(w.commands);
      close(w.results);
    }
    close(commands[1]);
    close(results[0]);
    serve(commands[0], results[1], work, assets);
  }
  if (pid < 0) {
    perror("tavrin-playtest: fork");
    std::exit(2);
  }
  close(commands[0]);
  close(results[1]);
  Worker worker;
  worker.pid = pid;
  worker.commands = commands[1];
  worker.results = results[0];
  return worker;
}

void stopWorker(Worker &w) {
  close(w.commands);
  close(w.results);
  waitpid(w.pid, nullptr, 0);
}

} // namespace

void playAll(const std::vector<Job> &work, int workers, const std::string &assets,
             const std::function<void(std::size_t, const Outcome &)> &finished,
             const std::function<void(std::size_t)> &waiting) {
  std::vector<Worker> pool;
  std::size_t next = 0, done = 0;
  // A worker that died (its run crashed) is replaced while there are jobs for it.
  auto handOut = [&] {
    for (Worker &w : pool)
      if (w.job < 0 && next < work.size()) {
        const std::string line = std::to_string(next) + "\n";
        if (write(w.commands, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
          w.job = static_cast<long>(next++);
      }
  };
  while (done < work.size()) {
    while (static_cast<int>(pool.size()) < workers && pool.size() < work.size() - done)
      pool.push_back(startWorker(pool, work, assets));
    handOut();
    std::vector<pollfd> fds;
    for (const Worker &w : pool)
      fds.push_back({w.results, POLLIN, 0});
    poll(fds.data(), fds.size(), 200);
    for (std::size_t i = pool.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      Worker &w = pool[i];
      char buffer[512];
      const ssize_t n = read(w.results, buffer, sizeof buffer);
      if (n > 0)
        w.text.append(buffer, n);
      for (std::size_t end; w.job >= 0 && (end = w.text.find('\n')) != std::string::npos;) {
        finished(static_cast<std::size_t>(w.job), parseOutcome(w.text.substr(0, end + 1)));
        w.text.erase(0, end + 1);
        w.job = -1;
        ++done;
      }
      if (n <= 0) {
        if (w.job >= 0) {
          finished(static_cast<std::size_t>(w.job), parseOutcome(w.text));
          ++done;
        }
        stopWorker(w);
        pool.erase(pool.begin() + static_cast<long>(i));
      }
    }
    handOut();
    waiting(next);
  }
  for (Worker &w : pool)
    stopWorker(w);
}

const char *styleName(Bot::Style style) {
  switch (style) {
  case Bot::Style::Count:
    return "count";
  case Bot::Style::Random:
    return "random";
  case Bot::Style::Greedy:
    return "greedy";
  case Bot::Style::Lookahead:
    return "lookahead";
  }
  return "";
}

std::string outcomeLine(const Outcome &o) {
  std::ostringstream line;
  if (!o.ok)
    return "error " + o.error + "\n";
  line << "ok " << o.timeStage << ' ' << o.won << ' ' << o.moves << ' ' << o.seconds << ' ' << o.score << ' '
       << o.stars << ' ' << o.shuffles << ' ' << o.frames << '\n';
  return line.str();
}

Outcome parseOutcome(const std::string &line) {
  Outcome o;
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "ok" &&
      in >> o.timeStage >> o.won >> o.moves >> o.seconds >> o.score >> o.stars >> o.shuffles >> o.frames) {
    o.ok = true;
    return o;
  }
  o.error = word == "error" ? line.substr(6) : "the worker ended without a result";
  while (!o.error.empty() && o.error.back() == '\n')
    o.error.pop_back();
  return o;
}
