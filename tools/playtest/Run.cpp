#include "tools/playtest/Run.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "game/board/GameLogic.h"
#include "game/progress/Settlement.h"
#include "game/progress/StageStart.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SceneSwitch.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"
#include "host/BoardCommands.h"
#include "host/DesktopHostBridge.h"
#include "host/NodeCommands.h"
#include "host/ScriptRunner.h"

namespace {

// Game time the end of a stage may take to be decided once the bot has no more to do, and
// then to reach the results: a won stage's bonus sets off special gems until none is left,
// and on a board of few colours its cascades make new ones for a minute or two.
constexpr int kDecisionLimit = 300;

struct TempSave {
  TempSave() {
    char pattern[] = "/tmp/tavrin-playtest-XXXXXX";
    if (mkdtemp(pattern))
      path = pattern;
  }
  ~TempSave() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

} // namespace

Outcome playJob(const Job &job, const std::string &assets) {
  Outcome outcome;
  TempSave save;
  if (save.path.empty()) {
    outcome.error = "no temp folder for the save";
    return outcome;
  }
  tv::setLogSink([](const std::string &) {});
  tv::FileUtils &files = tv::FileUtils::shared();
  files.addSearchPath(std::filesystem::absolute(assets).string());
  files.setWritablePath(save.path);
  tv::Clock::useVirtualTime();
  DesktopHostBridge bridge;
  setHostBridge(&bridge);
  tv::Director &director = tv::Director::shared();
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
