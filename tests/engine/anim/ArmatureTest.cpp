/*
 * Plays a small armature written as JSON through the engine's frame loop and checks its poses,
 * displays and events at exact frame counts. The fixture writes the pictures and the description
 * to test assets and loads them into the shared ArmatureDataManager; addHero() then puts an
 * instance in the scene and records its callbacks, play() marks the starting frame, and frames()
 * lets time pass. Most expected numbers come from one ratio: the loop runs 60 frames a second and
 * the movements 24, so 5 loop frames are 2 movement frames. The last tests turn to the manager
 * itself: loading once, dropping, reusing a parse and refusing bad files.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

namespace tv::test {
namespace {

// "hero": a body (20 × 40, two pictures) with an arm (8 × 8 frames of a sheet,
// and a missing picture) and an empty tail. "walk" loops 12 frames at 24 fps
// (0.5 s), "hit" runs 6 frames once (0.25 s), "fast" 30 frames at 60 fps.
const char *kHero = R"({
  "frameRate": 24,
  "sheets": ["hero/hero.plist"],
  "armatures": [{
    "name": "hero",
    "bones": [
      {"name": "body", "displays": [{"image": "hero/body.png"}, {"image": "hero/body2.png"}]},
      {"name": "arm", "parent": "body", "x": 10, "y": 20, "z": 1,
       "displays": [{"frame": "arm.png", "x": 4}, {"frame": "fist.png", "x": 4}, {"image": "hero/none.png"}]},
      {"name": "tail", "parent": "body", "x": -5, "opacity": 200}
    ],
    "movements": [
      {"name": "walk", "duration": 12, "loop": true,
       "bones": {
         "body": [{"frame": 0}, {"frame": 12, "x": 24, "rotation": 90}],
         "arm": [{"frame": 0, "display": 0}, {"frame": 6, "display": 1, "opacity": 0, "tween": false},
                 {"frame": 12, "opacity": 100}]
       },
       "events": [{"frame": 6, "name": "step"}, {"frame": 0, "name": "lift"}]},
      {"name": "hit", "duration": 6,
       "bones": {"tail": [{"frame": 0}, {"frame": 6, "y": 12, "scaleX": 2}]},
       "events": [{"frame": 6, "name": "impact"}]},
      {"name": "fast", "duration": 30, "frameRate": 60}
    ]
  }]
})";

// The text is JSON although it is saved under a .plist name. The two frames lie side by side and
// fill the 16 × 8 picture that SetUp writes.
const char *kSheet = R"({"texture": "sheet.png", "frames": {
  "arm.png": {"x": 0, "y": 0, "w": 8, "h": 8}, "fist.png": {"x": 8, "y": 0, "w": 8, "h": 8}}})";

using tv::test::LogCapture;

// The recorded events pair a text with a loop frame, so one comparison checks what arrived, in
// which order and when.
class ArmatureTest : public EngineTest {
protected:
  static constexpr const char *kFile = "hero/hero.json";

  void SetUp() override {
    EngineTest::SetUp();
    writePng("hero/body.png", 20, 40);
    writePng("hero/body2.png", 20, 40);
    writePng("hero/sheet.png", 16, 8);
    writeFile("hero/hero.plist", kSheet);
    writeFile(kFile, kHero);
    // The description is loaded last, once its sheet and pictures are in place. A fatal failure
    // here makes gtest skip the test's body.
    ASSERT_TRUE(ArmatureDataManager::shared().addArmatureFileInfo(kFile));
  }
  void TearDown() override {
    // The base class is torn down first, then the shared manager, which outlives the test, gives
    // up the file. Were it left loaded, the next SetUp's add would return without reading the file
    // again.
    EngineTest::TearDown();
    ArmatureDataManager::shared().removeArmatureFileInfo(kFile);
  }

  void writeFile(const std::string &name, const std::string &content) const {
    assets_.writeFile(name, content);
  }
  // The description file with its armature named "villain" instead of "hero".
  void writeVillain() const {
    // The search includes the quotes, so it meets the armature's name and not the paths that begin
    // with hero/. The 6 characters replaced are the four letters and both quotes.
    std::string renamed = kHero;
    renamed.replace(renamed.find("\"hero\""), 6, "\"villain\"");
    writeFile(kFile, renamed);
  }
  void writePng(const std::string &name, int width, int height) const {
    assets_.writePng(name, width, height, Color4B{200, 200, 200, 200});
  }

  // A hero in the scene whose events are recorded with the frame (counted from
  // the play call, the first frame after it being 1) at which they arrive.
  Armature *addHero() {
    Armature *hero = Armature::create("hero");
    EXPECT_NE(hero, nullptr);
    scene->addChild(hero);
    hero->getAnimation()->setMovementEventCallFunc(
        [this](Armature *, MovementEventType type, const std::string &movement) {
          // The table is indexed by the enum's value, so its order has to follow
          // MovementEventType.
          const char *names[] = {"Start", "Complete", "LoopComplete"};
          record(std::string(names[int(type)]) + " " + movement);
        });
    // An entry such as "step@6" carries the movement's own frame number; the loop frame on which
    // it arrived is stored beside it by record().
    hero->getAnimation()->setFrameEventCallFunc([this](Armature *, const std::string &event, int frame) {
      record(event + "@" + std::to_string(frame));
    });
    return hero;
  }
  // A loop of -1 leaves the choice to the file, 0 plays once and a positive value repeats;
  // LoopArgumentOverridesTheFile checks all three.
  void play(Armature *hero, const std::string &movement, int loop = -1) {
    playFrame_ = Director::shared().getTotalFrames();
    hero->getAnimation()->play(movement, loop);
  }
  void record(const std::string &what) {
    // The director's count still equals playFrame_ while the first frame after play runs, hence
    // the 1 that is added. An event in the fifteenth frame sees playFrame_ + 14 and is recorded as
    // 15.
    events.emplace_back(what, int(Director::shared().getTotalFrames() - playFrame_ + 1));
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i)
      frame();
  }

  using Events = std::vector<std::pair<std::string, int>>;
  Events events;

private:
  LogCapture quiet_; // the hero's missing picture is logged on every creation
  tv::test::TestAssets assets_;
  uint64_t playFrame_ = 0;
};

TEST_F(ArmatureTest, BuildsTheBonesAtTheDefaultPoseWithTheOriginAtThePosition) {
  Armature *hero = addHero();
  Bone *body = hero->getBone("body"), *arm = hero->getBone("arm"), *tail = hero->getBone("tail");
  ASSERT_TRUE(body && arm && tail);
  EXPECT_EQ(hero->getBone("leg"), nullptr);
  EXPECT_EQ(arm->getParent(), body);
  EXPECT_EQ(arm->getPosition(), Vec2(10, 20));
  EXPECT_EQ(tail->getOpacity(), 200);
  EXPECT_EQ(body->getDisplayIndex(), 0);
  // The tail has no displays in the file, so its index is -1 and its display null, while the body
  // and the arm begin with display 0.
  EXPECT_EQ(tail->getDisplayIndex(), -1);
  EXPECT_EQ(tail->getDisplay(), nullptr);
  ASSERT_EQ(arm->getDisplayCount(), 3);
  EXPECT_TRUE(
      arm->getDisplay()->isFrameDisplayed(SpriteFrameCache::shared().getSpriteFrameByName("arm.png")));

  // Displays span x −10..18 (body 20 wide round 0, arm 8 wide round 14) and y −20..24.
  EXPECT_EQ(hero->getContentSize(), Size(28, 44));
  hero->setPosition(100, 50);
  Vec2 origin = body->convertToWorldSpace({0, 0});
  EXPECT_NEAR(origin.x, 100, 1e-4);
  EXPECT_NEAR(origin.y, 50, 1e-4);
  // The position places the armature's origin, not the corner of its box. The displays reach 10 to
  // the left of it and 20 below, so the box starts at 100 - 10 = 90 and 50 - 20 = 30.
  Rect box = hero->getBoundingBox();
  EXPECT_NEAR(box.minX(), 90, 1e-4);
  EXPECT_NEAR(box.minY(), 30, 1e-4);
}

TEST_F(ArmatureTest, LoopingMovementPosesTheBonesAndReportsEachLoop) {
  Armature *hero = addHero();
  Bone *body = hero->getBone("body"), *arm = hero->getBone("arm");
  play(hero, "walk");
  EXPECT_TRUE(hero->getAnimation()->isPlaying());
  EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "walk");

  // A row can be worked out from the keys. After 5 loop frames the movement is at frame 2 of 12,
  // so x is 24 × 2 / 12 = 4 and the rotation 90 × 2 / 12 = 15; the arm's fade runs over 6 frames,
  // so its opacity is 255 × 4 / 6 = 170. At 30 the movement has wrapped and shows its first pose
  // again, not its last.
  struct Pose {
    int frames; // since play, at 60 per second: 2.5 frames each movement frame
    float x, rotation;
    int armDisplay, armOpacity;
  };
  // The arm's opacity fades to 0 at movement frame 6, then holds there until frame 12.
  const Pose poses[] = {{0, 0, 0, 0, 255},  {5, 4, 15, 0, 170}, {15, 12, 45, 1, 0},
                        {25, 20, 75, 1, 0}, {30, 0, 0, 0, 255}, {45, 12, 45, 1, 0}};
  // Holds the loop frames already run, so each row steps only the difference: from 30 to 45 that
  // is 15 frames. The rows therefore have to stay in rising order.
  int at = 0;
  for (const Pose &pose : poses) {
    frames(pose.frames - at);
    at = pose.frames;
    SCOPED_TRACE(at);
    EXPECT_NEAR(body->getPositionX(), pose.x, 1e-3);
    EXPECT_NEAR(body->getRotation(), pose.rotation, 1e-3);
    EXPECT_EQ(arm->getDisplayIndex(), pose.armDisplay);
    EXPECT_EQ(arm->getOpacity(), pose.armOpacity);
  }
  frames(60 - at);
  // The file lists step before lift, yet they arrive by their frame. When a pass ends,
  // LoopComplete comes before the events at frame 0 of the next pass, and Start is not repeated.
  EXPECT_EQ(events, (Events{{"Start walk", 1},
                            {"lift@0", 1},
                            {"step@6", 15},
                            {"LoopComplete walk", 30},
                            {"lift@0", 30},
                            {"step@6", 45},
                            {"LoopComplete walk", 60},
                            {"lift@0", 60}}));
  EXPECT_TRUE(hero->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, SingleMovementCompletesOnceAndHoldsItsLastPose) {
  Armature *hero = addHero();
  Bone *tail = hero->getBone("tail");
  play(hero, "hit");
  frames(5);
  // Five loop frames are movement frame 2 of 6, a third of the way: y is 12 / 3 = 4, and the scale
  // has covered a third of the step from 1 to 2.
  EXPECT_NEAR(tail->getPositionY(), 4, 1e-3);
  EXPECT_NEAR(tail->getScaleX(), 1 + 1.f / 3, 1e-3);
  // This runs to frame 30, twice the 15 frames the movement takes, so a second Complete would show
  // in the list.
  frames(25);
  EXPECT_EQ(events, (Events{{"Start hit", 1}, {"impact@6", 15}, {"Complete hit", 15}}));
  EXPECT_NEAR(tail->getPositionY(), 12, 1e-3);
  EXPECT_FALSE(hero->getAnimation()->isPlaying());
  EXPECT_TRUE(hero->getAnimation()->isComplete());
  EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "hit");
  // The index rests at the movement's duration, and the movement keeps its name after it has
  // completed.
  EXPECT_EQ(hero->getAnimation()->getCurrentFrameIndex(), 6);

  // Playing another movement puts the bones it leaves alone back to their default pose.
  hero->getAnimation()->play("walk");
  // No frame runs between play and this check, so the reset has to happen inside play itself. The
  // -5 is the tail's own x from the file.
  EXPECT_EQ(tail->getPosition(), Vec2(-5, 0));
  EXPECT_EQ(tail->getScaleX(), 1);
}

TEST_F(ArmatureTest, LoopArgumentOverridesTheFile) {
  struct Case {
    const char *movement;
    int loop;
    Events expected;
  };
  const Case cases[] = {
      {"hit", 1, {{"Start hit", 1}, {"LoopComplete hit", 15}, {"LoopComplete hit", 30}}},
      {"walk", 0, {{"Start walk", 1}, {"Complete walk", 30}}},
      {"fast", -1, {{"Start fast", 1}, {"Complete fast", 30}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.movement);
    Armature *hero = addHero();
    // With the frame events switched off, the list holds movement events alone.
    hero->getAnimation()->setFrameEventCallFunc(nullptr);
    events.clear();
    play(hero, c.movement, c.loop);
    // Forty frames are enough for two passes of "hit", at 15 and 30, but not for a third at 45.
    // They also leave 10 frames after the end of the other two, in which nothing more may arrive.
    frames(40);
    EXPECT_EQ(events, c.expected);
    // A hero left in the scene would go on writing into the next case's list.
    hero->removeFromParent();
  }
}

TEST_F(ArmatureTest, SpeedScaleTwoHalvesTheTimes) {
  Armature *hero = addHero();
  hero->getAnimation()->setSpeedScale(2);
  play(hero, "walk");
  frames(30);
  // At double speed a loop frame moves the movement by 0.8 frames instead of 0.4. An event arrives
  // on the first loop frame that reaches it, so step comes on frame 8, and a pass of 12 takes 15.
  // The second step comes 8 frames after that, on 23.
  EXPECT_EQ(events, (Events{{"Start walk", 1},
                            {"lift@0", 1},
                            {"step@6", 8}, // movement frame 6.4 on frame 8
                            {"LoopComplete walk", 15},
                            {"lift@0", 15},
                            {"step@6", 23},
                            {"LoopComplete walk", 30},
                            {"lift@0", 30}}));
}

TEST_F(ArmatureTest, PauseHoldsThePoseAndResumeGoesOn) {
  Armature *hero = addHero();
  hero->getAnimation()->setFrameEventCallFunc(nullptr);
  play(hero, "walk");
  frames(10);
  hero->getAnimation()->pause();
  EXPECT_FALSE(hero->getAnimation()->isPlaying());
  EXPECT_TRUE(hero->getAnimation()->isPaused());
  float x = hero->getBone("body")->getPositionX();
  frames(20);
  EXPECT_EQ(hero->getBone("body")->getPositionX(), x);
  hero->getAnimation()->resume();
  EXPECT_TRUE(hero->getAnimation()->isPlaying());
  frames(30);
  // The 20 paused frames are simply added: 10 before the pause, 20 during it and 20 more to finish
  // the pass make 50.
  EXPECT_EQ(events, (Events{{"Start walk", 1}, {"LoopComplete walk", 50}}));
}

TEST_F(ArmatureTest, PosedWhenSeenLeavesThePoseUntilLookedUpAndKeepsTheEvents) {
  struct Restore {
    // The switch is static and would stay on for later tests. A destructor turns it off even when
    // a failed ASSERT leaves the test early.
    ~Restore() { Armature::setPosedWhenSeen(false); }
  } restore;
  Armature::setPosedWhenSeen(true);
  Armature *hero = addHero();
  Bone *body = hero->getBone("body"), *arm = hero->getBone("arm");
  play(hero, "walk");
  frames(15);
  EXPECT_EQ(events, (Events{{"Start walk", 1}, {"lift@0", 1}, {"step@6", 15}}));
  // The events have come on time but the bones still stand as they were. The pointers fetched
  // before play are used on purpose here, because looking a bone up again would bring its pose up
  // to date.
  EXPECT_EQ(body->getPositionX(), 0);
  EXPECT_EQ(arm->getDisplayIndex(), 0);
  Armature::applyPendingPoses();
  EXPECT_NEAR(body->getPositionX(), 12, 1e-3);
  EXPECT_NEAR(body->getRotation(), 45, 1e-3);
  EXPECT_EQ(arm->getDisplayIndex(), 1);
  EXPECT_EQ(arm->getOpacity(), 0);

  frames(10);
  // Here getBone does what applyPendingPoses did above: 25 loop frames are movement frame 10, so x
  // is 24 × 10 / 12 = 20.
  EXPECT_NEAR(hero->getBone("body")->getPositionX(), 20, 1e-3);
  // A movement played over a waiting pose keeps the displays the old one had reached.
  frames(5); // frame 30: the loop is back at its start, the arm's first display
  hero->getAnimation()->play("hit");
  // The arm last showed display 1, at frame 25, and "hit" has no keys for it. It is 0 only because
  // play takes over the display that the waiting pose had reached.
  EXPECT_EQ(arm->getDisplayIndex(), 0);
  EXPECT_EQ(body->getPositionX(), 0);
  frames(5);
  hero->getAnimation()->stop();
  // Stopping does not throw the waiting pose away: the 5 frames of "hit" still bring the tail to
  // 12 × 2 / 6 = 4.
  EXPECT_NEAR(hero->getBone("tail")->getPositionY(), 4, 1e-3);
  // An armature that goes while its pose waits is forgotten.
  hero->getAnimation()->play("walk");
  frames(1);
  // The test holds no Ptr to the hero, so hero, body and arm must not be used from here on. The
  // last call checks that no pose is applied to an armature that has gone.
  hero->removeFromParent();
  frames(1);
  Armature::applyPendingPoses();
}

TEST_F(ArmatureTest, OnlyAnArmatureInTheRunningSceneAdvances) {
  Armature *hero = Armature::create("hero");
  // No parent owns the hero yet, so this reference keeps it alive through the 10 frames outside
  // the scene.
  Ptr<Armature> held(hero);
  hero->getAnimation()->play("walk");
  frames(10);
  EXPECT_EQ(hero->getBone("body")->getPositionX(), 0);
  scene->addChild(hero);
  frames(5);
  // An x of 4 is the pose after 5 frames. Had the 10 frames outside the scene counted too, it
  // would be 12.
  EXPECT_NEAR(hero->getBone("body")->getPositionX(), 4, 1e-3);
}

TEST_F(ArmatureTest, HandlerMayRemoveTheArmatureOnComplete) {
  Armature *hero = addHero();
  Armature *other = addHero();
  // The second hero is there to show that updating goes on after the first is removed. Its
  // handlers are cleared so that the list holds the first one's events alone.
  other->getAnimation()->setMovementEventCallFunc(nullptr);
  other->getAnimation()->setFrameEventCallFunc(nullptr);
  hero->getAnimation()->setMovementEventCallFunc(
      [this](Armature *armature, MovementEventType type, const std::string &) {
        if (type == MovementEventType::Complete)
          armature->removeFromParent(true);
        // This runs after the removal, so it uses the fixture and leaves the armature alone.
        record("seen");
      });
  play(hero, "hit");
  other->getAnimation()->play("walk");
  frames(20);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren()[0], other);
  // The impact is still recorded because only the movement handler was replaced; addHero's frame
  // handler remains.
  EXPECT_EQ(events, (Events{{"seen", 1}, {"impact@6", 15}, {"seen", 15}}));
  EXPECT_TRUE(other->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, PlayingAnotherMovementFromAHandlerDropsTheRestOfTheOld) {
  Armature *hero = addHero();
  // This replaces the recorder for frame events, which is why they appear without their "@"
  // number. The one for movement events stays and reports the start of "walk".
  hero->getAnimation()->setFrameEventCallFunc([this](Armature *armature, const std::string &event, int) {
    record(event);
    if (event == "impact")
      armature->getAnimation()->play("walk");
  });
  play(hero, "hit");
  frames(16);
  // No "Complete hit": the handler left the movement first.
  EXPECT_EQ(events, (Events{{"Start hit", 1}, {"impact", 15}, {"Start walk", 16}, {"lift", 16}}));
}

TEST_F(ArmatureTest, StopFromStartEndsTheMovement) {
  Armature *hero = addHero();
  hero->getAnimation()->setMovementEventCallFunc(
      [this](Armature *armature, MovementEventType, const std::string &) {
        record("start");
        armature->getAnimation()->stop();
      });
  play(hero, "walk");
  frames(40);
  // The frame recorder is still in place, so the missing lift@0 shows that stopping also drops the
  // events due on that same frame.
  EXPECT_EQ(events, (Events{{"start", 1}}));
  EXPECT_FALSE(hero->getAnimation()->isPlaying());
  // Stopping clears the name, unlike running to the end, which keeps it.
  EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, ChangesDisplaysByIndex) {
  Armature *hero = addHero();
  Bone *body = hero->getBone("body");
  Sprite *first = body->getDisplay();
  body->changeDisplayByIndex(1);
  EXPECT_EQ(body->getDisplayIndex(), 1);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(body->getDisplay()->isVisible());
  EXPECT_NE(body->getDisplay(), first);

  body->changeDisplayByIndex(-1);
  EXPECT_EQ(body->getDisplay(), nullptr);
  // The body's children are its displays and also the arm and tail bones. Index -1 must hide the
  // displays but says nothing about the bones, so those are passed over.
  for (Node *child : body->getChildren())
    EXPECT_TRUE(dynamic_cast<Bone *>(child) || !child->isVisible());

  LogCapture log;
  // The body has displays 0 and 1, so 2 is out of range: the call logs one line and leaves the
  // index at -1.
  body->changeDisplayByIndex(2);
  EXPECT_EQ(body->getDisplayIndex(), -1);
  EXPECT_EQ(log.lines.size(), 1u);

  // A missing picture still takes its place, empty.
  Bone *arm = hero->getBone("arm");
  arm->changeDisplayByIndex(2);
  ASSERT_NE(arm->getDisplay(), nullptr);
  // The picture of this display was never written. The bone still gets a display object, of size
  // zero, and not a null one.
  EXPECT_EQ(arm->getDisplay()->getContentSize(), Size());
}

TEST_F(ArmatureTest, MovementDisplayKeysOverrideOnlyUnforcedDisplays) {
  Armature *hero = addHero();
  Bone *arm = hero->getBone("arm");

  // An unforced change lasts until the next display key (frame 6, after 15 frames).
  play(hero, "walk");
  frames(5);
  arm->changeDisplayByIndex(2);
  // With the 5 before, 14 loop frames are movement frame 5.6, just short of the key at 6. The
  // single frame that follows reaches it.
  frames(9);
  EXPECT_EQ(arm->getDisplayIndex(), 2);
  frames(1);
  EXPECT_EQ(arm->getDisplayIndex(), 1);

  // A forced one outlasts the keys and new movements.
  arm->changeDisplayByIndex(2, true);
  hero->getAnimation()->play("walk");
  // Forty frames pass the key at 6 and the start of the next pass, whose key asks for display 0,
  // and neither moves the forced one.
  frames(40);
  EXPECT_EQ(arm->getDisplayIndex(), 2);
  // A change without force also ends the earlier force. The next 10 frames reach 50, past the key
  // at loop frame 30 + 15 = 45, which now takes effect.
  arm->changeDisplayByIndex(0);
  frames(10); // past frame 6 of the second pass
  EXPECT_EQ(arm->getDisplayIndex(), 1);
}

TEST_F(ArmatureTest, UnknownMovementIsLoggedAndChangesNothing) {
  Armature *hero = addHero();
  hero->getAnimation()->setFrameEventCallFunc(nullptr);
  play(hero, "walk");
  frames(10);
  // The capture starts right before the call, so the count covers what play("run") logs and
  // nothing from the hero's creation.
  LogCapture log;
  hero->getAnimation()->play("run");
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("run"), std::string::npos);
  EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "walk");
  frames(20);
  // The pass still ends on frame 30, so the refused call neither restarted nor delayed the running
  // movement.
  EXPECT_EQ(events, (Events{{"Start walk", 1}, {"LoopComplete walk", 30}}));
}

TEST_F(ArmatureTest, LoadsAFileOnceAndDropsIt) {
  ArmatureDataManager &manager = ArmatureDataManager::shared();
  Armature *early = addHero();
  EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 2u);

  // A second add does not read the file again.
  writeVillain();
  // The add succeeds although the text on disk has changed, and the old name stays known. Success
  // therefore means that the file is loaded, not that it was read just now.
  EXPECT_TRUE(manager.addArmatureFileInfo(kFile));
  EXPECT_NE(manager.getArmatureData("hero"), nullptr);
  EXPECT_EQ(manager.getArmatureData("villain"), nullptr);

  manager.removeArmatureFileInfo(kFile);
  EXPECT_FALSE(manager.isFileLoaded(kFile));
  EXPECT_EQ(manager.getArmatureData("hero"), nullptr);
  // Dropping the file also takes the two frames of its sheet out of the shared cache.
  EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 0u);
  {
    LogCapture log;
    EXPECT_EQ(Armature::create("hero"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
  }
  // An armature made before keeps its data.
  early->getAnimation()->play("walk");
  frames(5);
  EXPECT_NEAR(early->getBone("body")->getPositionX(), 4, 1e-3);

  // Once dropped, the file is read anew, and now the changed name is found. TearDown removes by
  // file name, so it needs no care for the renamed armature.
  EXPECT_TRUE(manager.addArmatureFileInfo(kFile));
  Armature *villain = Armature::create("villain");
  ASSERT_NE(villain, nullptr);
  EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 2u);
}

TEST_F(ArmatureTest, KeptParsesServeOnlyTheSameText) {
  struct Restore {
    ~Restore() { ArmatureDataManager::shared().setKeepingParses(false); }
  } restore;
  ArmatureDataManager &manager = ArmatureDataManager::shared();
  manager.setKeepingParses(true);
  // SetUp loaded the file while keeping was still off, so it is dropped and loaded once more to
  // have a parse that is kept.
  manager.removeArmatureFileInfo(kFile);
  ASSERT_TRUE(manager.addArmatureFileInfo(kFile));
  // Holding the pointer keeps the first data alive. A fresh parse could then not land at the same
  // address and pass the comparison below by chance.
  const std::shared_ptr<const ArmatureData> first = manager.getArmatureData("hero");
  manager.removeArmatureFileInfo(kFile);
  ASSERT_TRUE(manager.addArmatureFileInfo(kFile));
  EXPECT_EQ(manager.getArmatureData("hero"), first);

  manager.removeArmatureFileInfo(kFile);
  writeVillain();
  ASSERT_TRUE(manager.addArmatureFileInfo(kFile));
  // The path is the same but the text is not, so the kept parse must not be used.
  EXPECT_EQ(manager.getArmatureData("hero"), nullptr);
  EXPECT_NE(manager.getArmatureData("villain"), nullptr);
}

TEST_F(ArmatureTest, RefusesMissingAndInvalidFiles) {
  struct Case {
    const char *what;
    std::string text; // empty: the file is not written
  };
  // Wraps the bones and movements in an armature named "bad", so a case spells out just the part
  // that is wrong and one name serves for the check at the end.
  auto hero = [](const std::string &bones, const std::string &movements = "[]") {
    return R"({"armatures": [{"name": "bad", "bones": )" + bones + R"(, "movements": )" + movements + "}]}";
  };
  // A valid bone with a single display, for the cases whose fault lies in the movements; display 3
  // in a key is out of range against it.
  const std::string body = R"([{"name": "body", "displays": [{"image": "a.png"}]}])";
  const Case cases[] = {
      {"missing file", ""},
      {"not JSON", "{\"armatures\": ["},
      {"no armatures", "{\"frameRate\": 24}"},
      {"unknown parent", hero(R"([{"name": "arm", "parent": "body"}])")},
      {"bone twice", hero(R"([{"name": "a"}, {"name": "a"}])")},
      {"display out of range", hero(R"([{"name": "a", "display": 1}])")},
      {"display with no picture", hero(R"([{"name": "a", "displays": [{"x": 1}]}])")},
      {"number as text", hero(R"([{"name": "a", "x": "3"}])")},
      {"no duration", hero(body, R"([{"name": "m"}])")},
      {"key past the end",
       hero(body, R"([{"name": "m", "duration": 4, "bones": {"body": [{"frame": 5}]}}])")},
      {"keys out of order",
       hero(body, R"([{"name": "m", "duration": 4, "bones": {"body": [{"frame": 2}, {"frame": 1}]}}])")},
      {"key display out of range",
       hero(body, R"([{"name": "m", "duration": 4, "bones": {"body": [{"frame": 0, "display": 3}]}}])")},
      {"keys of no bone", hero(body, R"([{"name": "m", "duration": 4, "bones": {"leg": [{"frame": 0}]}}])")},
      {"event past the end",
       hero(body, R"([{"name": "m", "duration": 4, "events": [{"frame": 9, "name": "e"}]}])")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a path of its own, so no case can be answered from a file loaded before it.
    std::string file = std::string("bad/") + c.what + ".json";
    if (!c.text.empty())
      writeFile(file, c.text);
    LogCapture log;
    EXPECT_FALSE(ArmatureDataManager::shared().addArmatureFileInfo(file));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(ArmatureDataManager::shared().isFileLoaded(file));
    // A refused file must leave nothing behind, not even an armature that was read before the
    // fault was met.
    EXPECT_EQ(ArmatureDataManager::shared().getArmatureData("bad"), nullptr);
  }
}

} // namespace
} // namespace tv::test
