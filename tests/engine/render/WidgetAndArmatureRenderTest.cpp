/*
 * Builds a small skeleton and a clipping panel in code, renders them offscreen over grey and
 * samples single pixels to see where each quadrant of the test picture lands. Sample points are
 * design coordinates with y pointing up, and grey means that nothing was drawn there.
 */
#include <memory>

#include "engine/anim/Armature.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tv::test {
namespace {

class WidgetAndArmatureRenderTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene->addChild(LayerColor::create(kGrey), -100);
  }
};

TEST_F(WidgetAndArmatureRenderTest, BonesDrawTheirDisplaysPosedDownTheSkeleton) {
  std::string picture = writeQuadrants(); // 20 x 20
  auto data = std::make_shared<ArmatureData>();
  data->name = "test";
  BoneData body;
  body.name = "body";
  body.displays = {{false, picture, {0, 0}}};
  body.display = 0;
  BoneData arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.pose.x = 50;
  // The arm's centre lands at x 300 + 50 = 350. Turned clockwise, the picture's blue bottom left
  // moves to the top left and its red top left to the top right.
  arm.pose.rotation = 90;
  arm.displays = {{false, picture, {0, 0}}};
  arm.display = 0;
  // Its display index is left unset, though it has a picture that would otherwise cover (300,
  // 350).
  BoneData hidden;
  hidden.name = "hidden";
  hidden.parent = 0;
  hidden.pose.y = 50;
  hidden.displays = {{false, picture, {0, 0}}};
  // A parent is an index into this list, so the body must stay first for the other two to hang
  // from it.
  data->bones = {body, arm, hidden};
  Armature *armature = createAutoreleased<Armature>(data);
  // The anchor sits on the skeleton's origin: the body's centre lands on the position.
  armature->setPosition(300, 300);
  scene->addChild(armature);
  render();
  EXPECT_TRUE(near(at(295, 305), kRed)) << "body, upright";
  EXPECT_TRUE(near(at(305, 295), kWhite));
  EXPECT_TRUE(near(at(345, 305), kBlue)) << "arm, a quarter turn clockwise";
  EXPECT_TRUE(near(at(355, 305), kRed));
  EXPECT_TRUE(near(at(300, 350), kGrey)) << "a bone without a display";
}

TEST_F(WidgetAndArmatureRenderTest, ClippingPanelShowsItsChildrenOnlyInsideItsBox) {
  ui::Layout *panel = ui::Layout::create();
  panel->setContentSize({100, 50});
  panel->setPosition(200, 200);
  panel->setClippingEnabled(true);
  ui::ImageView *image = ui::ImageView::create(writeQuadrants());
  image->setContentSize({200, 200}); // stretched: each colour 100 x 100
  // The image spans 150 to 350 across and 100 to 300 up, while the panel's box is only 200 to 300
  // by 200 to 250.
  image->setPosition(50, 0);         // centred on the panel's bottom edge
  panel->addChild(image);
  scene->addChild(panel);
  render();
  EXPECT_TRUE(near(at(240, 240), kRed));
  EXPECT_TRUE(near(at(260, 240), kGreen));
  EXPECT_TRUE(near(at(240, 190), kGrey)) << "below the panel";
  EXPECT_TRUE(near(at(310, 220), kGrey)) << "right of the panel";
  // The same two points now show the image, which proves that clipping alone had kept them grey.
  panel->setClippingEnabled(false);
  render();
  EXPECT_TRUE(near(at(240, 190), kBlue));
  EXPECT_TRUE(near(at(310, 220), kGreen));
}

} // namespace
} // namespace tv::test
