/*
 * Checks where SceneSwitch hangs each layer in the node tree, that leaving takes it away again,
 * and that buttons and the Back key follow the same routes. A layer is found by its path of tags
 * from the root scene, so parents must be opened before their children. Most tests call the switch
 * directly and look at the tree; the later ones tap or press keys and count the quit dialogs.
 */
#include <typeinfo>

#include "game/career/Careerpage.h"
#include "game/collection/MagicBeastPage.h"
#include "game/collection/StoreZero.h"
#include "game/collection/Storetwo.h"
#include "game/collection/Weapon.h"
#include "game/progress/MyBuyPower.h"
#include "game/progress/MyMap.h"
#include "game/progress/MyRank.h"
#include "game/progress/PauseMenu.h"
#include "game/progress/Settlement.h"
#include "game/shell/Option.h"
#include "game/shell/PlayerInfo.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/game/shell/ShellFixture.h"

namespace {

using Navigation = ShellFixture;

struct Row {
  int tag;
  std::vector<int> parents; // the tag path below the root scene
  int zOrder;
  // A reference is enough here, since type_info objects live until the program ends.
  const std::type_info &type;
  int buyFrom; // m_ibuyItemIndex afterwards, or -1
};

// Opens the parents of a row first, as the game would have them open.
void openPath(const std::vector<int> &parents) {
  // Goes from the outside in: for {2, 8} the home screen must exist before the options can be put
  // under it. The results screen is opened with a stage, as it is refused without one.
  for (int parent : parents)
    if (parent == kResultsScreen)
      SceneSwitch::GameSwitchScene(parent, {1, 1});
    else
      SceneSwitch::GameSwitchScene(parent);
}

// An empty path gives the root itself, and a missing link gives null instead of a crash further
// down.
tv::Node *childAt(tv::Node *root, const std::vector<int> &path) {
  for (int tag : path)
    root = root ? root->getChildByTag(tag) : nullptr;
  return root;
}

TEST_F(Navigation, EveryTagOpensItsLayerUnderItsParentAtItsZOrder) {
  toMainMenu();
  // Starts from an empty root scene; otherwise the row for tag 2 would meet the home screen that
  // is already open.
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  // Tags 28 and 30 share one class and differ in their parent and in the value they leave in
  // m_ibuyItemIndex, which is why that value is part of the table.
  const Row rows[] = {
      {2, {}, 0, typeid(MainMenu), -1},       {3, {}, 0, typeid(MyMap), -1},
      {4, {}, 0, typeid(MagicBeastPage), -1}, {6, {}, 0, typeid(Careerpage), -1},
      {8, {2}, 1, typeid(Option), -1},        {18, {}, 0, typeid(Settlement), -1},
      {19, {}, 0, typeid(StoreZero), -1},     {21, {}, 0, typeid(Storetwo), -1},
      {24, {}, 10, typeid(QuitGame), -1},     {25, {}, 0, typeid(Weapon), -1},
      {26, {3}, 1, typeid(MyRank), -1},       {27, {2, 8}, 1, typeid(PlayerInfo), -1},
      {28, {3}, 1, typeid(MyBuyPower), 1},    {30, {18}, 10000, typeid(MyBuyPower), 3},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.tag);
    // Cleared for each row, so that a value left by an earlier one cannot satisfy the check.
    m_ibuyItemIndex = 0;
    openPath(row.parents);
    tv::Node *parent = childAt(scene, row.parents);
    ASSERT_TRUE(parent);
    if (row.tag == kResultsScreen || row.tag == kRankScreen) {
      // Both wrong forms are tried before the right one: a missing stage here, and a stage that
      // does not belong in the other branch.
      EXPECT_FALSE(SceneSwitch::GameSwitchScene(row.tag)); // a screen of one stage needs its stage
      SceneSwitch::GameSwitchScene(row.tag, {1, 1});
    } else {
      EXPECT_FALSE(SceneSwitch::GameSwitchScene(row.tag, {1, 1}));
      SceneSwitch::GameSwitchScene(row.tag);
    }
    tv::Node *layer = parent->getChildByTag(row.tag);
    ASSERT_TRUE(layer);
    // Compares the class of the object itself, not of the pointer, so a derived class would not
    // pass.
    EXPECT_EQ(typeid(*layer), row.type);
    EXPECT_EQ(layer->getLocalZOrder(), row.zOrder);
    if (row.buyFrom >= 0) {
      EXPECT_EQ(m_ibuyItemIndex, row.buyFrom);
    }
    SceneSwitch::GameLeaveScene(row.tag);
    EXPECT_FALSE(parent->getChildByTag(row.tag));
    // Closes from the inside out, the reverse of openPath(): for {2, 8} first the options, then
    // the home screen.
    for (auto it = row.parents.rbegin(); it != row.parents.rend(); ++it)
      SceneSwitch::GameLeaveScene(*it);
    step(0.1f);
  }
  EXPECT_FALSE(isClick); // the quit dialog went and took its guard with it
}

TEST_F(Navigation, TheStageLayersOpenInsideTheStage) {
  toMainMenu();
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 5, error)) << error;
  for (int tag : {17, 29}) {
    SceneSwitch::GameSwitchScene(tag);
    tv::Node *layer = screen(kStageScreen)->getChildByTag(tag);
    ASSERT_TRUE(layer) << tag;
    // The buying layer at 10000 lies above the layer with tag 17 at 20, should both be open as
    // they are here.
    EXPECT_EQ(layer->getLocalZOrder(), tag == 17 ? 20 : 10000);
  }
  // Tag 29 was opened last and leaves 2, which tells it apart from the 1 of tag 28 and the 3 of
  // tag 30.
  EXPECT_EQ(m_ibuyItemIndex, 2);
}

TEST_F(Navigation, AChildLayerWithoutItsParentIsNotOpened) {
  toMainMenu();
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  // These are the tags that have a parent in the table above. The count after the loop also
  // catches a layer that was hung on the root scene for want of its parent.
  for (int tag : {8, 26, 27, 28, 30}) {
    SceneSwitch::GameSwitchScene(tag);
    SceneSwitch::GameLeaveScene(tag); // nothing there to leave either
  }
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  SceneSwitch::GameSwitchScene(7); // not a screen
  SceneSwitch::GameLeaveScene(7);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Navigation, LeavingTheProfileKeepsTheOptions) {
  toMainMenu();
  SceneSwitch::GameSwitchScene(8);
  SceneSwitch::GameSwitchScene(27);
  tv::Node *options = screen(2)->getChildByTag(8);
  ASSERT_TRUE(options && options->getChildByTag(27));
  SceneSwitch::GameLeaveScene(27);
  EXPECT_FALSE(options->getChildByTag(27));
  // The same node as before, so the options were not closed and built anew.
  EXPECT_EQ(screen(2)->getChildByTag(8), options);
}

TEST_F(Navigation, HomeToOptionsToProfileAndBackByTheirButtons) {
  toMainMenu();
  tap("option_Button");
  ASSERT_TRUE(screen(2)->getChildByTag(8));
  tap("player_Button");
  ASSERT_TRUE(find("name_Root"));
  tap("quit_Button"); // the profile's
  EXPECT_FALSE(find("name_Root"));
  tap("close_Button");
  EXPECT_FALSE(screen(2)->getChildByTag(8));
  // The last effect belongs to the closing tap, since nothing is tapped after it.
  EXPECT_EQ(audio->effectsPlayed().back(), "sound/effect/SE_Negative.mp3");
}

TEST_F(Navigation, TheBackKeyOpensOneQuitDialogOnEveryScreen) {
  toMainMenu();
  // Leaves no dialog behind, so it can run on one screen after another within the same launch.
  auto check = [this](const char *where) {
    SCOPED_TRACE(where);
    pressBack();
    pressBack(); // quickly again: still one dialog
    EXPECT_EQ(quitDialogs(), 1);
    tap("no_Button");
    EXPECT_EQ(quitDialogs(), 0);
    // If the guard stayed set after "no", the next press would be ignored and the dialog could not
    // be opened again.
    EXPECT_FALSE(isClick);
    pressBack(); // and a later press opens it again
    EXPECT_EQ(quitDialogs(), 1);
    tap("no_Button");
  };
  check("main menu");
  SceneSwitch::GameSwitchScene(8);
  check("options");
  SceneSwitch::GameSwitchScene(27);
  check("profile");
  // The options and the profile hang below the home screen, so leaving it takes them along.
  SceneSwitch::GameLeaveScene(2);
  SceneSwitch::GameSwitchScene(3);
  check("world map");
  SceneSwitch::GameLeaveScene(3);
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 5, error)) << error;
  check("stage");
  SceneSwitch::GameLeaveScene(11);
  SceneSwitch::GameSwitchScene(18);
  check("results");
  // A second home screen registers the key again; one press is still one dialog.
  SceneSwitch::GameLeaveScene(18);
  SceneSwitch::GameSwitchScene(2);
  check("second main menu");
}

TEST_F(Navigation, OkOnTheQuitDialogEndsTheGame) {
  toMainMenu();
  pressBack();
  tv::Node *light = find("okLight_Image");
  ASSERT_TRUE(light);
  // Hidden before the tap, so the check after it shows that the tap lit it.
  EXPECT_FALSE(light->isVisible());
  tap("ok_Button");
  EXPECT_TRUE(light->isVisible());
  EXPECT_TRUE(tv::Director::shared().isEnded());
}

TEST_F(Navigation, TheQuitDialogTakesEveryTouch) {
  toMainMenu();
  pressBack();
  // The dialog lies on the root scene at z-order 10, above the home screen at 0, so the tap ends
  // there and the options stay closed.
  tap("option_Button");
  EXPECT_FALSE(screen(2)->getChildByTag(8));
}

} // namespace
