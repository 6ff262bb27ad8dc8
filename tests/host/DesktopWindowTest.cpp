#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameTimer.h"
#include "host/DesktopWindow.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Environment.h"
#include "tests/support/RunProgram.h"

namespace {

void push(SDL_Event event) {
  SDL_PushEvent(&event);
}

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

using tv::test::onPath;
using tv::test::PrivateDisplay;
using tv::test::ScopedEnv;

// Opens a real window on a private X server; skipped where there is no Xvfb.
TEST(DesktopWindowTest, MouseAndKeysReachTheSceneInDesignUnitsUntilTheEnd) {
  if (!onPath("Xvfb"))
    GTEST_SKIP() << "needs Xvfb";
  PrivateDisplay display;
  ASSERT_NE(display.name(), "") << "Xvfb did not start";
  ScopedEnv displayVariable("DISPLAY", display.name());
  std::string seen;
  tv::Vec2 down, up;
  int frames = 0;
  int result = runWindowed([&] {
    tv::Director &director = tv::Director::shared();
    director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::ShowAll);
    tv::Scene *scene = tv::Scene::create();
    scene->addChild(tv::LayerColor::create({40, 80, 120, 255}));
    auto *touches = tv::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](tv::Touch *t, tv::Event *) {
      seen += 'b', down = t->getLocation();
      return true;
    };
    touches->onTouchMoved = [&](tv::Touch *, tv::Event *) { seen += 'm'; };
    touches->onTouchEnded = [&](tv::Touch *t, tv::Event *) { seen += 'e', up = t->getLocation(); };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
    auto *keys = tv::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](tv::KeyCode k, tv::Event *) { seen += k == tv::KeyCode::Back ? 'P' : '?'; };
    keys->onKeyReleased = [&](tv::KeyCode k, tv::Event *) { seen += k == tv::KeyCode::Back ? 'R' : '?'; };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    director.runWithScene(scene);
    scene->schedule(
        [&](float) {
          if (++frames == 20)
            tv::Director::shared().end();
        },
        "count");

    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 115));
    push(mouse(SDL_MOUSEMOTION, 200, 115));
    push(mouse(SDL_MOUSEBUTTONUP, 300, 215));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    push(key(SDL_KEYUP, SDLK_BACKSPACE));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(seen, "bmePRPR");
  // The window is 1024 x 615 pixels: one unit a pixel, y turned up.
  EXPECT_NEAR(down.x, 100, 1e-3);
  EXPECT_NEAR(down.y, 500, 1e-3);
  EXPECT_NEAR(up.x, 300, 1e-3);
  EXPECT_NEAR(up.y, 400, 1e-3);
  EXPECT_EQ(tv::Director::shared().getRunningScene(), nullptr);
}

using Kinds = std::array<int, GameLogic::kSide * GameLogic::kSide>;

Kinds boardKinds() {
  Kinds kinds{};
  for (std::size_t i = 0; i < kinds.size(); ++i)
    kinds[i] = m_pGemArray[i] ? m_pGemArray[i]->m_iType : -1;
  return kinds;
}

bool boardStill() {
  if (!g_pGameLogic || !g_pGameLogic->IsMoveEliminate() || isGemDownPuase)
    return false;
  for (int kind : boardKinds())
    if (kind == -1)
      return false;
  return true;
}

bool lineAt(const Kinds &k, int col, int row) {
  auto kind = [&](int c, int r) {
    return c < 0 || r < 0 || c >= GameLogic::kSide || r >= GameLogic::kSide ? -1
                                                                            : k[c * GameLogic::kSide + r];
  };
  int own = kind(col, row);
  auto run = [&](int dc, int dr) {
    int n = 0;
    while (kind(col + dc * (n + 1), row + dr * (n + 1)) == own)
      ++n;
    return n;
  };
  return own >= 1 && own <= 7 && (run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2);
}

// The first swap of a cell with its right neighbour of another colour that does (or does not) make a line.
bool findSwap(bool makesLine, int &col, int &row) {
  Kinds k = boardKinds();
  for (int c = 0; c + 1 < GameLogic::kSide; ++c)
    for (int r = 0; r < GameLogic::kSide; ++r) {
      int a = c * GameLogic::kSide + r, b = a + GameLogic::kSide;
      if (k[a] < 1 || k[a] > 7 || k[b] < 1 || k[b] > 7 || k[a] == k[b])
        continue;
      Kinds swapped = k;
      std::swap(swapped[a], swapped[b]);
      if ((lineAt(swapped, c, r) || lineAt(swapped, c + 1, r)) == makesLine) {
        col = c, row = r;
        return true;
      }
    }
  return false;
}

// A player's drag with the X server's own pointer from the centre of cell (col, row) to its
// right neighbour: press, three moves, release.
bool dragRight(int col, int row) {
  // The window is 1024 x 615 pixels, one design unit a pixel, y turned down.
  tv::Vec2 from = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
  int x = int(from.x), y = int(615 - from.y);
  // The time limit keeps a window that never shows from hanging the test.
  std::string command = "timeout 10 xdotool search --sync --name '^Tavrin$' mousemove --window %1 " +
                        std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int step = 1; step <= 3; ++step)
    command += " mousemove --window %1 " + std::to_string(x + 71 * step / 3) + " " + std::to_string(y);
  return std::system((command + " mouseup 1 >/dev/null 2>&1").c_str()) == 0;
}

// A player's two clicks with the X server's own pointer: cell (col, row), then its right neighbour.
bool clickTwiceRight(int col, int row) {
  tv::Vec2 from = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
  int x = int(from.x), y = int(615 - from.y);
  std::string command = "timeout 10 xdotool search --sync --name '^Tavrin$'";
  for (int dx : {0, 71})
    command += " mousemove --window %1 " + std::to_string(x + dx) + " " + std::to_string(y) +
               " mousedown 1 sleep 0.1 mouseup 1 sleep 0.2";
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The whole desktop path of a player's mouse: X server, SDL, the window's touches, the board.
TEST(DesktopWindowTest, UnderXvfbARealMouseDragPlaysTheStage) {
  if (!onPath("Xvfb") || !onPath("xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool";
  PrivateDisplay display;
  ASSERT_NE(display.name(), "") << "Xvfb did not start";
  ScopedEnv displayVariable("DISPLAY", display.name());
  tv::test::TempDir save;
  tv::FileUtils &files = tv::FileUtils::shared();
  std::vector<std::string> searchPaths = files.searchPaths();
  std::string writable = files.getWritablePath();
  files.setSearchPaths({TAVRIN_BINARY_DIR "/assets"});
  files.setWritablePath(save.path());
  isSoundOpen = isMusicOpen = 1;

  // One drag that makes no line, then one that does; each is judged once the board is
  // still again, a second after the drag.
  enum class Phase { Opening, MissDragged, LineDragged, Clicked, Done } phase = Phase::Opening;
  using Clock = std::chrono::steady_clock;
  Clock::time_point started = Clock::now(), dragged;
  Kinds opened{}, afterMiss{}, afterLine{}, afterClicks{};
  int movesAtStart = 0, movesAfterMiss = 0, movesAfterLine = 0, movesAfterClicks = 0;
  std::string trouble;
  int result = runWindowed([&] {
    tv::Director &director = tv::Director::shared();
    director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::NoBorder);
    director.runWithScene(tv::Scene::create());
    std::string error;
    if (!openStage(1, 1, 1, error)) {
      trouble = error;
      director.end();
      return;
    }
    director.getRunningScene()->schedule(
        [&](float) {
          Clock::time_point now = Clock::now();
          if (now - started > std::chrono::seconds(30)) {
            trouble = "timed out";
            phase = Phase::Done;
          }
          bool judge = now - dragged > std::chrono::seconds(1) && boardStill();
          int col = 0, row = 0;
          if (phase == Phase::Opening && judge) {
            if (!(tv::Director::shared().getFrameSize() == tv::Size{1024, 615}))
              trouble = "the window is not 1024 x 615";
            opened = boardKinds();
            movesAtStart = g_pGameTimer->m_iRemain;
            if (!findSwap(false, col, row) || !dragRight(col, row))
              trouble = "no drag without a line";
            dragged = Clock::now(), phase = Phase::MissDragged;
          } else if (phase == Phase::MissDragged && judge) {
            afterMiss = boardKinds();
            movesAfterMiss = g_pGameTimer->m_iRemain;
            if (!findSwap(true, col, row) || !dragRight(col, row))
              trouble = "no drag with a line";
            dragged = Clock::now(), phase = Phase::LineDragged;
          } else if (phase == Phase::LineDragged && judge) {
            afterLine = boardKinds();
            movesAfterLine = g_pGameTimer->m_iRemain;
            if (!findSwap(true, col, row) || !clickTwiceRight(col, row))
              trouble = "no clicks with a line";
            dragged = Clock::now(), phase = Phase::Clicked;
          } else if (phase == Phase::Clicked && judge) {
            afterClicks = boardKinds();
            movesAfterClicks = g_pGameTimer->m_iRemain;
            phase = Phase::Done;
          }
          if (phase == Phase::Done || !trouble.empty())
            tv::Director::shared().end();
        },
        "player");
  });
  files.setSearchPaths(searchPaths);
  files.setWritablePath(writable);
  tv::SpriteFrameCache::shared().removeAll();
  tv::TextureCache::shared().removeAllTextures();
  isSoundOpen = isMusicOpen = 0;

  EXPECT_EQ(result, 0);
  ASSERT_EQ(trouble, "");
  // A swap that makes no line slides back and costs no move; one that does clears the line.
  EXPECT_EQ(afterMiss, opened);
  EXPECT_EQ(movesAfterMiss, movesAtStart);
  EXPECT_NE(afterLine, afterMiss);
  EXPECT_EQ(movesAfterLine, movesAtStart - 1);
  // Clicking a gem and then its neighbour swaps them as a drag does.
  EXPECT_NE(afterClicks, afterLine);
  EXPECT_EQ(movesAfterClicks, movesAtStart - 2);
}

// The program as a player starts it, on a machine without a GPU or a sound card
// (as CI is): the stage's frames are paced, the window closes after the frames
// asked for, and a missing sound card is one line, not the sound library's own. By
// default it draws with OpenGL ES, here Mesa's on the CPU; in software when asked.
TEST(DesktopWindowTest, TheProgramRunsItsFramesAtTheDisplaysPaceQuietly) {
  if (!onPath("Xvfb"))
    GTEST_SKIP() << "needs Xvfb";
  PrivateDisplay display;
  ASSERT_NE(display.name(), "") << "Xvfb did not start";
  struct Case {
    const char *options, *says;
  } cases[] = {
      {"", "Window: drawing with OpenGL ES (llvmpipe"},
      {" --renderer software", "Window: drawing in software, as asked"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.says);
    tv::test::TempDir save;
    auto started = std::chrono::steady_clock::now();
    tv::test::ProgramRun run = tv::test::runProgram("DISPLAY=" + display.name() +
                                                    " " TAVRIN_BINARY_DIR "/tavrin --stage 1:1 --frames 30" +
                                                    c.options + " --save-dir " + save.path());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_GE(seconds, 0.45) << "30 frames at 60 a second";
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("No window could be opened"), std::string::npos) << run.output;
  }
}

// Where no GL ES context can be made (here: no GL driver for Mesa to load), the window
// still opens, in software, saying why in one line.
TEST(DesktopWindowTest, WithoutAGlContextTheWindowDrawsInSoftwareSayingWhy) {
  if (!onPath("Xvfb"))
    GTEST_SKIP() << "needs Xvfb";
  PrivateDisplay display;
  ASSERT_NE(display.name(), "") << "Xvfb did not start";
  tv::test::TempDir save;
  tv::test::ProgramRun run = tv::test::runProgram(
      "DISPLAY=" + display.name() +
      " LIBGL_DRIVERS_PATH=/nonexistent __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " TAVRIN_BINARY_DIR
      "/tavrin --stage 1:1 --frames 10 --save-dir " +
      save.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Window: drawing in software: no OpenGL ES 2 context ("), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("First frame drawn"), std::string::npos) << run.output;
}

} // namespace
