/*
 * Checks how a touch finds its widget and what that widget then reports, using simulated fingers
 * and a PhaseLog for each widget. A touch is offered from the front of the scene to the back,
 * children before their parent, and a widget that swallows it keeps it from those below.
 * Visibility, enabling, clipping, position and scale all decide whether a widget is hit. The
 * button tests go on to what is drawn: the picture chosen for each state and the colour and
 * opacity inherited from parents.
 */
#include "UiTestSupport.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace tv::ui::test {
namespace {

using Phases = std::vector<Phase>;

// A touchable widget of 100 × 100 with its bottom left at `origin`.
Widget *square(Node *parent, Vec2 origin, PhaseLog &log) {
  Widget *widget = Widget::create();
  widget->setAnchorPoint({0, 0});
  widget->setPosition(origin);
  widget->setContentSize({100, 100});
  widget->setTouchEnabled(true);
  // The callback holds the address of log, so log must stay alive and in place for as long as this
  // widget can be touched.
  widget->addTouchEventListener(log.callback());
  parent->addChild(widget);
  return widget;
}

class WidgetTouchTest : public UiTest {};

TEST_F(WidgetTouchTest, PhasesReachTheWidgetOnTopAndSwallowingStopsTheOneBelow) {
  PhaseLog below, top;
  square(scene, {0, 0}, below);
  Widget *upper = square(scene, {50, 50}, top);

  // The squares overlap from 50 to 100 on both axes, so this point and the next lie on both, and
  // the later sibling wins.
  down({75, 75});
  move({80, 80});
  up({80, 80});
  EXPECT_EQ(top.phases, (Phases{Phase::Began, Phase::Moved, Phase::Ended}));
  EXPECT_TRUE(below.phases.empty());

  // Where only the lower one lies, it takes the touch.
  tap({20, 20});
  EXPECT_EQ(below.phases, (Phases{Phase::Began, Phase::Ended}));

  below.phases.clear(), top.phases.clear();
  upper->setSwallowTouches(false);
  tap({75, 75});
  EXPECT_EQ(top.phases, (Phases{Phase::Began, Phase::Ended}));
  EXPECT_EQ(below.phases, (Phases{Phase::Began, Phase::Ended}));
}

TEST_F(WidgetTouchTest, ChildrenAreAskedBeforeTheirParentAndZOrderDecidesAmongSiblings) {
  PhaseLog panelLog, childLog, frontLog;
  Widget *panel = square(scene, {0, 0}, panelLog);
  square(panel, {0, 0}, childLog);
  // Added last, it would be asked first at equal z order; the -1 below outweighs that.
  Widget *front = square(scene, {0, 0}, frontLog);
  front->setLocalZOrder(-1); // drawn first, so under the panel

  tap({10, 10});
  EXPECT_EQ(childLog.phases.size(), 2u);
  EXPECT_TRUE(panelLog.phases.empty());
  EXPECT_TRUE(frontLog.phases.empty());
}

TEST_F(WidgetTouchTest, ReleaseOutsideCancelsAndComingBackInsideEnds) {
  PhaseLog log;
  Widget *widget = square(scene, {0, 0}, log);

  down({50, 50});
  EXPECT_TRUE(widget->isHighlighted());
  // Leaving the widget drops the highlight but not the touch: it is still followed, and the place
  // of the release decides between Ended and Canceled.
  move({150, 50});
  EXPECT_FALSE(widget->isHighlighted());
  up({150, 50});
  EXPECT_EQ(log.phases, (Phases{Phase::Began, Phase::Moved, Phase::Canceled}));

  log.phases.clear();
  down({50, 50});
  move({150, 50});
  move({60, 50});
  up({60, 50});
  EXPECT_EQ(log.phases, (Phases{Phase::Began, Phase::Moved, Phase::Moved, Phase::Ended}));

  log.phases.clear();
  down({50, 50});
  dispatcher().dispatchTouchCancelled(1, {50, 50});
  EXPECT_EQ(log.phases, (Phases{Phase::Began, Phase::Canceled}));
  EXPECT_FALSE(widget->isHighlighted());
}

TEST_F(WidgetTouchTest, WidgetsThatCannotBeTouchedLetTheTouchThrough) {
  struct Case {
    const char *name;
    std::function<void(Layout *parent, Widget *widget)> setUp;
  };
  const Case cases[] = {
      {"hidden", [](Layout *, Widget *w) { w->setVisible(false); }},
      {"parent hidden", [](Layout *p, Widget *) { p->setVisible(false); }},
      {"disabled", [](Layout *, Widget *w) { w->setEnabled(false); }},
      {"touch off", [](Layout *, Widget *w) { w->setTouchEnabled(false); }},
      {"clipped by its panel",
       [](Layout *p, Widget *) {
         p->setClippingEnabled(true), p->setContentSize({50, 50});
       }},
      {"scaled to nothing", [](Layout *, Widget *w) { w->setScale(0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PhaseLog background, log;
    // Lies under the panel and covers the tapped point, so it proves that the touch went on and
    // was not lost.
    square(scene, {0, 0}, background)->setContentSize({400, 400});
    Layout *panel = Layout::create();
    panel->setContentSize({150, 150});
    scene->addChild(panel);
    Widget *widget = square(panel, {0, 0}, log);
    c.setUp(panel, widget);

    // On the widget as built, 0..100, but outside the panel once that is clipped to 50 × 50.
    tap({75, 50});
    EXPECT_TRUE(log.phases.empty());
    EXPECT_EQ(background.phases, (Phases{Phase::Began, Phase::Ended}));
    // The next round makes new logs, so widgets whose callbacks point at the old ones have to
    // leave the scene first.
    scene->removeAllChildren();
  }
}

TEST_F(WidgetTouchTest, HitTestFollowsPositionScaleAndMirroring) {
  PhaseLog log;
  Layout *panel = Layout::create();
  panel->setPosition(200, 100);
  scene->addChild(panel);
  Widget *arrow = square(panel, {0, 0}, log);
  // With the anchor in the middle, mirroring turns the widget in place; about the corner it would
  // flip over to the other side.
  arrow->setAnchorPoint({0.5f, 0.5f});
  arrow->setPosition(50, 50);
  arrow->setScale(-1, 2); // mirrored, twice as tall: world x 200..300, y 50..250

  EXPECT_TRUE(arrow->hitTest({210, 60}));
  EXPECT_TRUE(arrow->hitTest({290, 240}));
  EXPECT_FALSE(arrow->hitTest({190, 150}));
  EXPECT_FALSE(arrow->hitTest({250, 260}));
  tap({210, 240});
  EXPECT_EQ(log.phases.size(), 2u);
}

TEST_F(WidgetTouchTest, AClippingNodeAncestorClipsTouchesToItsStencil) {
  PhaseLog log;
  DrawNode *stencil = DrawNode::create();
  stencil->drawSolidRect({0, 0}, {50, 100}, Color4F{});
  ClippingNode *clip = ClippingNode::create(stencil);
  scene->addChild(clip);
  // The widget is twice as wide as the stencil, so x 75 is on the widget but cut off, while x 25
  // is hit.
  square(clip, {0, 0}, log);

  tap({75, 50});
  EXPECT_TRUE(log.phases.empty());
  tap({25, 50});
  EXPECT_EQ(log.phases.size(), 2u);
}

TEST_F(WidgetTouchTest, AWidgetRemovedAndAddedAgainStillTakesTouches) {
  PhaseLog log;
  Widget *widget = square(scene, {0, 0}, log);
  // Removal gives up the parent's reference; this one keeps the widget alive to be added again.
  Ptr<Widget> keep(widget);
  widget->removeFromParent(); // with cleanup: its listener is dropped
  tap({50, 50});
  EXPECT_TRUE(log.phases.empty());

  // Nothing is registered again by the test: the widget has kept its callback, and adding it to
  // the scene is enough.
  scene->addChild(widget);
  tap({50, 50});
  EXPECT_EQ(log.phases, (Phases{Phase::Began, Phase::Ended}));
}

TEST_F(WidgetTouchTest, ACallbackMayRemoveItsOwnWidget) {
  int ended = 0;
  Widget *widget = Widget::create();
  widget->setContentSize({100, 100});
  widget->setPosition(50, 50);
  widget->setTouchEnabled(true);
  widget->addTouchEventListener([&](Widget *sender, Phase type) {
    if (type == Phase::Ended) {
      ++ended;
      sender->removeFromParent();
    }
  });
  scene->addChild(widget);

  tap({50, 50});
  frame(); // the pool lets the widget go
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  tap({50, 50});
  EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTouchTest, ADragTakesOneTouchAtATime) {
  PhaseLog log;
  square(scene, {0, 0}, log);
  down({10, 10}, 1);
  // The second finger comes down on a widget already held by the first and leaves no trace in the
  // log, neither its Began nor its Ended.
  down({20, 20}, 2);
  up({20, 20}, 2);
  up({10, 10}, 1);
  EXPECT_EQ(log.phases, (Phases{Phase::Began, Phase::Ended}));
}

class ButtonTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    writePng("up.png", 80, 40);
    writePng("down.png", 80, 40);
    writePng("off.png", 80, 40);
  }
  // The texture is named after its file, which tells which picture is up.
  static std::string shown(Button *button) { return button->getRenderer()->getTexture()->name(); }
};

TEST_F(ButtonTest, ShowsThePressedPictureOnlyWhileTheFingerIsOnIt) {
  Button *button = Button::create("up.png", "down.png", "off.png");
  button->setPosition(100, 100);
  scene->addChild(button);
  EXPECT_EQ(button->getContentSize(), Size(80, 40));
  EXPECT_TRUE(button->isTouchEnabled());
  EXPECT_EQ(shown(button), "up.png");

  down({100, 100});
  EXPECT_EQ(shown(button), "down.png");
  move({300, 100});
  EXPECT_EQ(shown(button), "up.png");
  move({110, 100});
  EXPECT_EQ(shown(button), "down.png");
  up({110, 100});
  EXPECT_EQ(shown(button), "up.png");

  // setEnabled and setBright are separate switches, and turning off either one brings up the
  // disabled picture.
  button->setEnabled(false);
  EXPECT_EQ(shown(button), "off.png");
  button->setEnabled(true);
  button->setBright(false);
  EXPECT_EQ(shown(button), "off.png");
  button->setBright(true);
  EXPECT_EQ(shown(button), "up.png");
}

TEST_F(ButtonTest, WithoutADisabledPictureTheNormalOneIsGreyed) {
  Button *button = Button::create("up.png");
  scene->addChild(button);
  button->setBright(false);
  EXPECT_EQ(shown(button), "up.png");
  EXPECT_EQ(button->getRenderer()->getColor(), Button::kGreyed);
  button->setBright(true);
  EXPECT_EQ(button->getRenderer()->getColor(), Color3B::white());
}

TEST_F(ButtonTest, ColourAndOpacityPassDownToEveryPicture) {
  Layout *panel = Layout::create();
  Button *button = Button::create("up.png");
  ImageView *image = ImageView::create("off.png");
  panel->addChild(button);
  button->addChild(image);
  scene->addChild(panel);

  panel->setColor(Color3B::black());
  panel->setOpacity(128);
  button->setOpacity(128);
  EXPECT_EQ(button->getRenderer()->getColor(), Color3B::black());
  EXPECT_EQ(image->getRenderer()->getColor(), Color3B::black());
  // 128 * 128 / 255 is about 64; the image adds no opacity of its own and so comes to the same.
  EXPECT_EQ(button->getRenderer()->getOpacity(), 64);
  EXPECT_EQ(image->getRenderer()->getOpacity(), 64);

  // The renderers are drawn, not children: the button's only child is the image.
  EXPECT_EQ(button->getChildrenCount(), 1u);
  EXPECT_EQ(button->getRenderers(), std::vector<Node *>{button->getRenderer()});
}

} // namespace
} // namespace tv::ui::test
