/*
 * Feeds short text scripts to a ScriptRunner and checks their effects: touches and keys that reach
 * engine listeners, frames stepped on the virtual clock, a printed scene tree, and the exact error
 * text when a line is refused. The fixture's run() hands the text over under the name "test", so
 * expected errors begin with "test:" and a line number. Printed output and errors gather in two
 * streams that live as long as the test, so errors is emptied before a later script's message is
 * compared. A derived fixture adds a button inside a tagged panel for commands that look nodes up
 * by name. The last two tests check parseOptions by itself, on hand-built argv arrays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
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
    // Returning true claims the touch, so its moves and its end are delivered to this listener as
    // well.
    listener->onTouchBegan = [this](tv::Touch *t, tv::Event *) {
      record('b', t);
      return true;
    };
    listener->onTouchMoved = [this](tv::Touch *t, tv::Event *) { record('m', t); };
    listener->onTouchEnded = [this](tv::Touch *t, tv::Event *) { record('e', t); };
    tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
  }
  // phases grows across scripts, so a test clears it before the next comparison. last keeps only
  // the newest point: after a tap or a swipe it is where the finger was lifted.
  void record(char phase, tv::Touch *t) {
    phases += phase;
    last = t->getLocation();
  }
  bool run(const std::string &script) {
    std::istringstream in(script);
    return runner.run(in, "test", errors);
  }

  std::ostringstream out, errors;
  // out must stay declared above runner: members are constructed in declaration order, and runner
  // is given out.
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
  // A swipe is a whole touch in one command, with the moves between its ends made by the runner.
  // The 71 units are the same step to the right neighbour as in the desktop window test's drag.
  ASSERT_TRUE(run("swipe 300 200 371 200\n"));
  EXPECT_EQ(phases, "bmmmmmme");
  EXPECT_EQ(last, tv::Vec2(371, 200));
  phases.clear();
  // The touch stays held from one script line to the next, so three separate commands still make
  // one begin, move and end.
  ASSERT_TRUE(run("down 1 2\nmove 3 4\nup 5 6\n"));
  EXPECT_EQ(phases, "bme");
}

// Frames are a sixtieth of a second, so 2.5 s is 2.5 * 60 = 150 frames. The trailing comment and
// the blank line add none. The clock is compared with a tolerance because it holds a
// floating-point time.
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
  // The key's number goes into the string too, so a wrong key fails the test as surely as a
  // missing or reordered event.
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
  // The second argument is the z order that the dump prints as z=3. No tag is passed, so the 12
  // set above stays. The expected text also shows that a child is indented by two spaces, that a
  // node without a name gets no name field, and that "hidden" appears only on the invisible node.
  scene->addChild(child, 3);
  ASSERT_TRUE(run("dump scene\n"));
  EXPECT_EQ(out.str(), "Scene tag=-1 pos=(0.0,0.0) size=(1024.0x615.0) z=0\n"
                       "  Node name=\"board\" tag=12 pos=(10.0,20.0) size=(0.0x0.0) z=3 hidden\n");
}

TEST_F(ScriptRunnerTest, QuitStopsTheScript) {
  // quit counts as success. Had the wait after it run, it would have stepped 600 frames, so a
  // total of 0 proves that the script stopped there.
  ASSERT_TRUE(run("quit\nwait 10\n"));
  EXPECT_TRUE(runner.quitRequested());
  EXPECT_EQ(tv::Director::shared().getTotalFrames(), 0u);
}

TEST_F(ScriptRunnerTest, BadLinesAreReportedWithTheirLineNumber) {
  struct Case {
    std::string script, message;
  };
  // A bad word is quoted by its first 40 characters only, however long it is; a line is
  // read no further than its limit.
  const std::string huge(4000, 'x'), shown = "'" + std::string(40, 'x') + "...'";
  // Ten million characters with no line break: the reader has to give up at the limit instead of
  // looking for the end of the line.
  const std::string endless(10'000'000, '\0');
  for (const Case &c :
       {Case{"wait 1\nfly 3\n", "test:2: unknown command 'fly'\n"},
        Case{"tap " + huge + "\n", "test:1: tap: nothing named " + shown + " is on screen\n"},
        Case{"wait-for " + huge + " 0\n", "test:1: wait-for: " + shown + " was not visible after 0 s\n"},
        Case{"wait-for ok " + huge + "\n", "test:1: wait-for: " + shown + " is not a number of seconds\n"},
        Case{"tap 1 2 3\n", "test:1: tap: wants X Y or a node's name\n"},
        Case{"wait-for\n", "test:1: wait-for: wants NAME [SECONDS]\n"},
        Case{"wait-for ok x\n", "test:1: wait-for: 'x' is not a number of seconds\n"},
        Case{"tap 1 x\n", "test:1: tap: 'x' is not a number\n"},
        Case{"wait -1\n", "test:1: wait: cannot wait a negative time\n"},
        Case{"dump nothing\n", "test:1: unknown command 'dump nothing'\n"},
        Case{"wait 0\ntap " + std::string(ScriptRunner::kLongestLine, 'x') + "\n",
             "test:2: the line is longer than 4096 characters\n"},
        Case{endless, "test:1: the line is longer than 4096 characters\n"}}) {
    errors.str("");
    // Only the start of the script is printed on failure, since one of them is ten million
    // characters long.
    EXPECT_FALSE(run(c.script)) << c.script.substr(0, 60);
    // Comparing the whole stream also proves that one bad line gives exactly one message. In the
    // "fly 3" case the good first line adds nothing, and the number is 2.
    EXPECT_EQ(errors.str(), c.message);
  }
  // Up to the limit a line is read whole.
  errors.str("");
  // "wait 0" has 6 characters, so the padding brings the line to exactly 4096. The "tap " case
  // above, with 4096 letters after the command, goes 4 over.
  EXPECT_TRUE(run("wait 0" + std::string(ScriptRunner::kLongestLine - 6, ' ') + "\nwait 0")) << errors.str();
}

// A button and a menu item the way screens build them, to find by name or tag path.
class NamedTargetsTest : public ScriptRunnerTest {
protected:
  void SetUp() override {
    // The base set-up comes first because the lines below attach nodes to its scene.
    ScriptRunnerTest::SetUp();
    panel = tv::Node::create();
    panel->setPosition(100, 50);
    // The third argument is the tag. Tags 13 here and 1318 on the button give the paths "13/1318"
    // and "13/ok" used below.
    scene->addChild(panel, 0, 13);
    button = tv::ui::Button::create();
    button->setContentSize({40, 20});
    // With a zero anchor the position is the button's lower left corner. In scene units that
    // corner is (100 + 10, 50 + 10) = (110, 60), and the 40 x 20 size puts the centre at (130,
    // 70).
    button->setAnchorPoint({0, 0});
    button->setPosition(10, 10);
    button->setTouchEnabled(true);
    button->setName("ok");
    button->addTouchEventListener([this](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
      if (type == tv::ui::Widget::TouchEventType::Ended)
        ++pressed;
    });
    panel->addChild(button, 0, 1318);
  }

  tv::Node *panel = nullptr;
  tv::ui::Button *button = nullptr;
  int pressed = 0;
};

TEST_F(NamedTargetsTest, TapFindsTheCentreByNameOrTagPath) {
  // The same button is found by its bare name, by tags alone, and by a tag followed by a name. The
  // count restarts for each line, so each must press it exactly once.
  for (const char *line : {"tap ok\n", "tap 13/1318\n", "tap 13/ok\n"}) {
    pressed = 0;
    ASSERT_TRUE(run(line)) << line << errors.str();
    EXPECT_EQ(pressed, 1) << line;
  }
  listen(); // the full-screen listener sits below the button, so it hears only what the button lets by
  button->setSwallowTouches(false);
  ASSERT_TRUE(run("tap ok\n"));
  EXPECT_EQ(last, tv::Vec2(130, 70));
}

TEST_F(NamedTargetsTest, TapRefusesWhatAFingerCouldNotPress) {
  struct Case {
    // Runs after the scene has been rebuilt, so these functions capture this and read panel and
    // button when called; copied pointers would still refer to the previous scene's nodes.
    std::function<void()> arrange;
    const char *target, *message;
  };
  for (const Case &c : std::vector<Case>{
           {[] {}, "cancel", "test:1: tap: nothing named 'cancel' is on screen\n"},
           {[] {}, "13/99", "test:1: tap: nothing named '13/99' is on screen\n"},
           {[this] { panel->setVisible(false); }, "ok", "test:1: tap: 'ok' is hidden\n"},
           {[this] { button->setEnabled(false); }, "ok",
            "test:1: tap: 'ok' is shown but takes no touch (disabled or not touch-enabled)\n"},
           {[this] {
              // Outside a clipping panel's window, as in a scrolled list.
              auto *window = tv::ui::Layout::create();
              // The window lies at the origin and clips to 20 x 20. The button keeps its position
              // (10, 10), so its centre becomes (30, 20), to the right of the window's edge.
              window->setContentSize({20, 20});
              window->setClippingEnabled(true);
              scene->addChild(window);
              // Holds a reference while the button has no parent; otherwise removing it could
              // destroy it before the window takes it.
              tv::Ptr<tv::ui::Button> keep(button);
              button->removeFromParent();
              window->addChild(button);
            },
            "ok", "test:1: tap: 'ok' is outside the window of its scroll view; scroll it into view first\n"},
           {[this] {
              // A second visible "ok" directly under the scene makes the name ambiguous. The
              // message lists a path for each match, with the parent's tag in front: "13/ok" for
              // the panel's button and plain "ok" for this one.
              auto *twin = tv::ui::Button::create();
              twin->setTouchEnabled(true);
              twin->setName("ok");
              scene->addChild(twin, 0, 7);
            },
            "ok", "test:1: tap: 'ok' matches 2 visible nodes: 13/ok ok\n"}}) {
    // The test framework has already called SetUp once and will call TearDown after the body, so
    // this order keeps the calls paired.
    TearDown(); // each case on a fresh scene
    SetUp();
    errors.str("");
    c.arrange();
    EXPECT_FALSE(run(std::string("tap ") + c.target + "\n")) << c.target;
    EXPECT_EQ(errors.str(), c.message);
    EXPECT_EQ(pressed, 0);
  }
}

TEST_F(NamedTargetsTest, WaitForStepsUntilTheNodeShows) {
  panel->setVisible(false);
  // Only the panel is hidden, so the wait must take the button's ancestors into account. Half a
  // second is 30 frames; the two spare frames below allow for when in a frame the timer fires and
  // the node is checked.
  panel->scheduleOnce([this](float) { panel->setVisible(true); }, 0.5f, "show");
  uint64_t before = tv::Director::shared().getTotalFrames();
  ASSERT_TRUE(run("wait-for ok 2\n")) << errors.str();
  uint64_t took = tv::Director::shared().getTotalFrames() - before;
  EXPECT_GE(took, 30u);
  EXPECT_LE(took, 32u);

  before = tv::Director::shared().getTotalFrames();
  ASSERT_TRUE(run("wait-for 13/1318\n")); // already there: no time passes
  EXPECT_EQ(tv::Director::shared().getTotalFrames(), before);

  errors.str("");
  EXPECT_FALSE(run("wait-for cancel 1.5\n"));
  EXPECT_EQ(errors.str(), "test:1: wait-for: 'cancel' was not visible after 1.5 s\n");
  // The whole limit is spent before giving up: 1.5 * 60 = 90 frames. The count taken before the
  // previous command still serves, since that command took no frames.
  EXPECT_EQ(tv::Director::shared().getTotalFrames() - before, 90u);
}

TEST_F(ScriptRunnerTest, GameCommandsCanBeAdded) {
  std::vector<std::string> got;
  // A command's name may have two words. Both are matched, and the handler receives only the words
  // after them, here "now".
  runner.addCommand("dump board", [&](const std::vector<std::string> &args, std::string &) {
    got = args;
    return true;
  });
  ASSERT_TRUE(run("dump board now\n"));
  EXPECT_EQ(got, (std::vector<std::string>{"now"}));
}

TEST(Options, ParseTheDocumentedOptions) {
  const char *argv[] = {"tavrin",     "--headless", "--stage",    "2:5",         "--seed",
                        "42",         "--save-dir", "/tmp/s",     "--device-id", "abc",
                        "--platform", "102",        "--renderer", "gl"};
  std::string error;
  // As in main, the first entry is the program's name. The cast is needed because parseOptions
  // takes char **, while string literals are const.
  auto options = parseOptions(std::size(argv), const_cast<char **>(argv), error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->stageMap, 2);
  EXPECT_EQ(options->stage, 5);
  EXPECT_EQ(options->seed, 42);
  EXPECT_EQ(options->saveDir, "/tmp/s");
  EXPECT_EQ(options->deviceId, "abc");
  EXPECT_EQ(options->platform, 102);
  EXPECT_EQ(options->renderer, "gl");
}

TEST(Options, RejectBadValues) {
  // Covers values out of range or malformed, options whose value is missing at the end, and an
  // unknown option. Naming the vector type in the first row lets the others be plain brace lists.
  for (std::vector<const char *> argv : {std::vector<const char *>{"tavrin", "--stage", "0:1"},
                                         {"tavrin", "--stage", "3"},
                                         {"tavrin", "--seed", "x"},
                                         {"tavrin", "--script"},
                                         {"tavrin", "--renderer", "vulkan"},
                                         {"tavrin", "--renderer"},
                                         {"tavrin", "--fly"}}) {
    std::string error;
    EXPECT_FALSE(parseOptions(argv.size(), const_cast<char **>(argv.data()), error)) << argv[1];
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
