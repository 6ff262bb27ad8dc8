/*
 * Builds menus of picture items, lays them out and drives them with simulated touches. A touch is
 * queued with the dispatcher and takes effect when the next frame runs, so each helper queues one
 * event and steps one frame. The menu picks the item under the touch, marks it selected and calls
 * back on release. Layout works around the menu's own position, so the tap points in the tests are
 * that position plus the item offsets.
 */
#include "SceneTestSupport.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

namespace tv::test {
namespace {

class MenuTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    writePng("play.png", 100, 40);
    writePng("play_down.png", 100, 40);
    writePng("options.png", 60, 40);
    writePng("options_down.png", 60, 40);
    writePng("off.png", 60, 40);
  }

  // The counter is captured by reference, so it has to outlive the item. Tests declare it before
  // creating any.
  MenuItemImage *item(const std::string &normal, const std::string &pressed, int &calls,
                      const std::string &disabled = "") {
    return MenuItemImage::create(normal, pressed, disabled, [&calls](Ref *) { ++calls; });
  }

  // One touch, delivered at the next frame as the host would queue it.
  void down(Vec2 p) { dispatcher().queueTouchBegan(1, p), frame(); }
  void move(Vec2 p) { dispatcher().queueTouchMoved(1, p), frame(); }
  void up(Vec2 p) { dispatcher().queueTouchEnded(1, p), frame(); }
  void tap(Vec2 p) { down(p), up(p); }

  static EventDispatcher &dispatcher() { return Director::shared().getEventDispatcher(); }
};

TEST_F(MenuTest, ItemsAlignAroundTheMenusOriginWithPadding) {
  int calls = 0;
  MenuItemImage *play = item("play.png", "play_down.png", calls);
  MenuItemImage *options = item("options.png", "options_down.png", calls);
  Menu *menu = Menu::create({play, options});
  // A menu starts at this point without being placed, which is why tests that do not move it tap
  // near (512, 307).
  EXPECT_EQ(menu->getPosition(), Vec2(512, 307.5f));

  menu->alignItemsHorizontallyWithPadding(10);
  // 100 + 10 + 60 = 170 units wide, from −85 to 85.
  EXPECT_EQ(play->getPosition(), Vec2(-35, 0));
  // From the left edge at -85: play is centred at -85 + 50 = -35, options at -85 + 100 + 10 + 30 =
  // 55.
  EXPECT_EQ(options->getPosition(), Vec2(55, 0));

  options->setScale(2); // scaled items take their scaled room
  menu->alignItemsHorizontallyWithPadding(10);
  // Options is now 120 wide, so the row is 230 wide and starts at -115. Play lands at -115 + 50 =
  // -65, and options at -115 + 110 + 60 = 55, the same place as before.
  EXPECT_EQ(play->getPosition(), Vec2(-65, 0));
  EXPECT_EQ(options->getPosition(), Vec2(55, 0));

  options->setScale(1);
  menu->alignItemsVerticallyWithPadding(20);
  // 40 + 20 + 40 = 100 units high, the first item on top.
  EXPECT_EQ(play->getPosition(), Vec2(0, 30));
  EXPECT_EQ(options->getPosition(), Vec2(0, -30));
}

TEST_F(MenuTest, TapInsideAnItemCallsBackOnceOnRelease) {
  int playCalls = 0, optionsCalls = 0;
  MenuItemImage *play = item("play.png", "play_down.png", playCalls);
  MenuItemImage *options = item("options.png", "options_down.png", optionsCalls);
  Ref *sender = nullptr;
  // Replaces the callback given at creation, so a tap adds one to playCalls and not two.
  play->setCallback([&](Ref *s) { ++playCalls, sender = s; });
  Menu *menu = Menu::create({play, options});
  menu->setPosition(300, 200);
  menu->alignItemsHorizontallyWithPadding(10); // play spans x 215..315, options 325..385, y 180..220
  scene->addChild(menu);

  down({220, 190});
  EXPECT_TRUE(play->isSelected());
  EXPECT_TRUE(play->getSelectedImage()->isVisible());
  EXPECT_FALSE(play->getNormalImage()->isVisible());
  EXPECT_EQ(playCalls, 0);
  // The release is a little off the press point but still on the item, so it counts as a tap.
  up({222, 191});
  EXPECT_EQ(playCalls, 1);
  EXPECT_EQ(sender, play);
  EXPECT_FALSE(play->isSelected());
  EXPECT_TRUE(play->getNormalImage()->isVisible());

  // Just inside the right edge at 385 and the top edge at 220.
  tap({380, 219});
  EXPECT_EQ(optionsCalls, 1);
  tap({320, 200}); // the gap between them
  tap({300, 225}); // above them
  EXPECT_EQ(playCalls, 1);
  EXPECT_EQ(optionsCalls, 1);
}

TEST_F(MenuTest, PressThatMovesOutIsDropped) {
  int playCalls = 0, optionsCalls = 0;
  MenuItemImage *play = item("play.png", "play_down.png", playCalls);
  MenuItemImage *options = item("options.png", "options_down.png", optionsCalls);
  Menu *menu = Menu::create({play, options});
  menu->alignItemsHorizontallyWithPadding(10);
  scene->addChild(menu);
  // The items reach 20 units above and below the menu's y of 307.5, so a point at 400 is clear of
  // both.
  Vec2 onPlay(512 - 35, 307), onOptions(512 + 55, 307), outside(512, 400);

  down(onPlay);
  move(outside);
  EXPECT_FALSE(play->isSelected());
  up(outside);
  EXPECT_EQ(playCalls, 0);

  // Sliding onto the other item moves the press there.
  down(onPlay);
  move(onOptions);
  EXPECT_FALSE(play->isSelected());
  EXPECT_TRUE(options->isSelected());
  up(onOptions);
  EXPECT_EQ(playCalls, 0);
  EXPECT_EQ(optionsCalls, 1);
}

TEST_F(MenuTest, DisabledItemsAndHiddenMenusTakeNoTouch) {
  int calls = 0, below = 0;
  // A listener under the menu sees only the touches the menu leaves.
  Node *background = Node::create();
  scene->addChild(background);
  auto *listener = EventListenerTouchOneByOne::create();
  // Counts the touch and claims it by returning true.
  listener->onTouchBegan = [&](Touch *, Event *) { return ++below, true; };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, background);

  MenuItemImage *tab = item("options.png", "off.png", calls, "off.png");
  Menu *menu = Menu::create({tab});
  // The higher z order puts the menu in front of the background, so it is offered the touch first.
  scene->addChild(menu, 1);
  Vec2 centre(512, 307);

  tap(centre);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(below, 0); // swallowed

  tab->setEnabled(false);
  EXPECT_TRUE(tab->getDisabledImage()->isVisible());
  EXPECT_FALSE(tab->getNormalImage()->isVisible());
  tap(centre);
  EXPECT_EQ(calls, 1);
  // A disabled item does not swallow the touch either, so it falls through to the listener below.
  EXPECT_EQ(below, 1);

  tab->setEnabled(true);
  EXPECT_TRUE(tab->getNormalImage()->isVisible());
  // The menu itself stays visible; it refuses the touch because its parent is hidden. The plain
  // listener still gets it, although its node hangs under the same hidden scene.
  scene->setVisible(false);
  tap(centre);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(below, 2);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
  int calls = 0;
  Menu *menu = nullptr;
  // The lambda captures the menu variable by reference because the menu is created only after the
  // item.
  MenuItemImage *back = MenuItemImage::create("play.png", "play_down.png", [&](Ref *) {
    ++calls;
    menu->removeFromParent();
  });
  menu = Menu::create({back});
  scene->addChild(menu);
  // The callback takes the menu out of the scene while the menu is still handling the release. The
  // scene may hold the last reference at that point, so menu and item have to last until the
  // callback returns.
  tap({512, 307});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // The removed menu must not go on receiving touches at its old place.
  tap({512, 307});
  EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, ImageItemsNeedTheirNormalPicture) {
  int calls = 0;
  EXPECT_EQ(item("missing.png", "play_down.png", calls), nullptr);
  MenuItemImage *noPressed = item("play.png", "", calls);
  ASSERT_NE(noPressed, nullptr);
  EXPECT_EQ(noPressed->getSelectedImage(), nullptr);
  EXPECT_EQ(noPressed->getContentSize(), Size(100, 40));
  // With no pressed picture to switch to, selecting leaves the normal one showing, so the item
  // does not vanish while pressed.
  noPressed->selected();
  EXPECT_TRUE(noPressed->getNormalImage()->isVisible());
}

} // namespace
} // namespace tv::test
