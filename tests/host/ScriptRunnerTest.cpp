#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "host/Options.h"
#include "host/ScriptRunner.h"
#include "tests/support/EngineTest.h"

namespace {

using tv::test::EngineTest;

class ScriptRunnerTest : public EngineTest {
protected:
  // Records the touch phases a full-screen listener sees, with their points.
  void listen() {
    auto *listener = tv::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](tv::Touch *t, tv::Event *) {
      record('b', t);
      return true;
    };
    listener->onTouchMoved = [this](tv::Touch *t, tv::Event *) { record('m', t); };
    listener->onTouchEnded = [this](tv::Touch *t, tv::Event *) { record('e', t); };
    tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
  }
  void record(char phase, tv::Touch *t) {
    phases += phase;
    last = t->getLocation();
  }
  bool run(const std::string &script) {
    std::istringstream in(script);
    return runner.run(in, "test", errors);
  }

  std::ostringstream out, errors;
  ScriptRunner runner{out};
  std::string phases;
  tv::Vec2 last;
};

TEST_F(ScriptRunnerTest, TouchCommandsReachListenersInDesignCoordinates) {
  listen();
  ASSERT_TRUE(run("tap 300 200\n"));
  EXPECT_EQ(phases, "be");
  EXPECT_EQ(last, tv::Vec2(300, 200));
  phases.clear();
  ASSERT_TRUE(run("swipe 300 200 371 200\n"));
  EXPECT_EQ(phases, "bmmmmmme");
  EXPECT_EQ(last, tv::Vec2(371, 200));
  phases.clear();
  ASSERT_TRUE(run("down 1 2\nmove 3 4\nup 5 6\n"));
  EXPECT_EQ(phases, "bme");
}

TEST_F(ScriptRunnerTest, WaitAdvancesTheVirtualClockInFrames) {
  uint64_t before = tv::Director::shared().getTotalFrames();
  double start = tv::Clock::now();
  ASSERT_TRUE(run("wait 2.5 # comments are ignored\n\n"));
  EXPECT_EQ(tv::Director::shared().getTotalFrames() - before, 150u);
  EXPECT_NEAR(tv::Clock::now() - start, 2.5, 1e-3);
}

TEST_F(ScriptRunnerTest, KeyBackIsPressedAndReleased) {
  auto *keys = tv::EventListenerKeyboard::create();
  std::string seen;
  keys->onKeyPressed = [&](tv::KeyCode k, tv::Event *) { seen += "p" + std::to_string(int(k)); };
  keys->onKeyReleased = [&](tv::KeyCode k, tv::Event *) { seen += "r" + std::to_string(int(k)); };
  tv::Director::shared().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);
  ASSERT_TRUE(run("key back\n"));
  EXPECT_EQ(seen, "p6r6");
}

TEST_F(ScriptRunnerTest, DumpSceneListsTheTree) {
  tv::Node *child = tv::Node::create();
  child->setName("board");
  child->setTag(12);
  child->setPosition(10, 20);
  child->setVisible(false);
  scene->addChild(child, 3);
  ASSERT_TRUE(run("dump scene\n"));
  EXPECT_EQ(out.str(), "Scene tag=-1 pos=(0.0,0.0) size=(1024.0x615.0) z=0\n"
                       "  Node name=\"board\" tag=12 pos=(10.0,20.0) size=(0.0x0.0) z=3 hidden\n");
}

TEST_F(ScriptRunnerTest, QuitStopsTheScript) {
  ASSERT_TRUE(run("quit\nwait 10\n"));
  EXPECT_TRUE(runner.quitRequested());
  EXPECT_EQ(tv::Director::shared().getTotalFrames(), 0u);
}

TEST_F(ScriptRunnerTest, BadLinesAreReportedWithTheirLineNumber) {
  struct Case {
    const char *script, *message;
  };
  for (Case c : {Case{"wait 1\nfly 3\n", "test:2: unknown command 'fly'\n"},
                 Case{"tap 1\n", "test:1: tap: wants 2 numbers\n"},
                 Case{"tap 1 x\n", "test:1: tap: 'x' is not a number\n"},
                 Case{"wait -1\n", "test:1: wait: cannot wait a negative time\n"},
                 Case{"dump nothing\n", "test:1: unknown command 'dump nothing'\n"}}) {
    errors.str("");
    EXPECT_FALSE(run(c.script)) << c.script;
    EXPECT_EQ(errors.str(), c.message);
  }
}

TEST_F(ScriptRunnerTest, GameCommandsCanBeAdded) {
  std::vector<std::string> got;
  runner.addCommand("dump board", [&](const std::vector<std::string> &args, std::string &) {
    got = args;
    return true;
  });
  ASSERT_TRUE(run("dump board now\n"));
  EXPECT_EQ(got, (std::vector<std::string>{"now"}));
}

TEST(Options, ParseTheDocumentedOptions) {
  const char *argv[] = {"tavrin",     "--headless", "--stage",     "2:5", "--seed",     "42",
                        "--save-dir", "/tmp/s",     "--device-id", "abc", "--platform", "102"};
  std::string error;
  auto options = parseOptions(std::size(argv), const_cast<char **>(argv), error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->stageMap, 2);
  EXPECT_EQ(options->stage, 5);
  EXPECT_EQ(options->seed, 42);
  EXPECT_EQ(options->saveDir, "/tmp/s");
  EXPECT_EQ(options->deviceId, "abc");
  EXPECT_EQ(options->platform, 102);
}

TEST(Options, RejectBadValues) {
  for (std::vector<const char *> argv : {std::vector<const char *>{"tavrin", "--stage", "0:1"},
                                         {"tavrin", "--stage", "3"},
                                         {"tavrin", "--seed", "x"},
                                         {"tavrin", "--script"},
                                         {"tavrin", "--fly"}}) {
    std::string error;
    EXPECT_FALSE(parseOptions(argv.size(), const_cast<char **>(argv.data()), error)) << argv[1];
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
