#include "game/shell/SceneSwitch.h"

#include <array>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/career/Careerpage.h"
#include "game/collection/MagicBeastPage.h"
#include "game/collection/StoreZero.h"
#include "game/collection/Storetwo.h"
#include "game/collection/Weapon.h"
#include "game/online/MyRank.h"
#include "game/progress/MyBuyPower.h"
#include "game/progress/MyMap.h"
#include "game/progress/Settlement.h"
#include "game/shell/GameLogo.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Option.h"
#include "game/shell/PlayerInfo.h"
#include "game/shell/QuitGame.h"
#include "game/stage/PauseMenu.h"
#include "game/stage/TotalLayer.h"

int m_ibuyItemIndex = 0;
bool isClick = false;

namespace {

// One row of the screen table. `parent` is the tag path below the root scene (empty: the
// root scene itself); `create` is null for layers their parent screen adds by itself.
struct Screen {
  int tag;
  std::array<int, 2> parent; // -1 ends the path
  int zOrder;
  tv::Layer *(*create)();
  void (*afterAdd)(tv::Layer *) = nullptr; // what the new layer does once it is in place
};

template <class T> tv::Layer *make() {
  return T::create();
}

template <int From> tv::Layer *makeBuyPower() {
  m_ibuyItemIndex = From;
  return MyBuyPower::create();
}

constexpr int kNone = -1;
constexpr Screen kScreens[] = {
    {kLogoScreen, {kNone, kNone}, 0, make<GameLogo>},
    {kMainMenuScreen, {kNone, kNone}, 0, make<MainMenu>},
    {kMapScreen, {kNone, kNone}, 0, make<MyMap>},
    {kBeastPageScreen,
     {kNone, kNone},
     0,
     make<MagicBeastPage>,
     [](tv::Layer *page) { static_cast<MagicBeastPage *>(page)->MagicBeastPageInit(); }},
    {kBeastAttributeScreen, {kBeastPageScreen, kNone}, 0, nullptr},
    {kCareerScreen,
     {kNone, kNone},
     0,
     make<Careerpage>,
     [](tv::Layer *page) { static_cast<Careerpage *>(page)->CareerpageInit(); }},
    {kOptionsScreen, {kMainMenuScreen, kNone}, 1, make<Option>},
    {kStageScreen, {kNone, kNone}, 0, make<TotalLayer>},
    {kGoalPanelScreen, {kStageScreen, kNone}, 0, nullptr},
    {kPauseScreen, {kStageScreen, kNone}, 20, make<PauseMenu>},
    {kResultsScreen, {kNone, kNone}, 0, make<Settlement>},
    {kShopScreen, {kNone, kNone}, 0, make<StoreZero>},
    {kShopQuantityScreen, {kNone, kNone}, 0, make<Storetwo>},
    {kQuitScreen, {kNone, kNone}, 10, make<QuitGame>},
    {kWeaponScreen, {kNone, kNone}, 0, make<Weapon>},
    {kRankScreen, {kMapScreen, kNone}, 1, make<MyRank>},
    {kProfileScreen, {kMainMenuScreen, kOptionsScreen}, 1, make<PlayerInfo>},
    {kBuyStaminaOnMapScreen, {kMapScreen, kNone}, 1, makeBuyPower<1>},
    {kBuyStaminaOnStageScreen, {kStageScreen, kNone}, 10000, makeBuyPower<2>},
    {kBuyStaminaOnResultsScreen, {kResultsScreen, kNone}, 10000, makeBuyPower<3>},
};

const Screen *find(int tag) {
  for (const Screen &screen : kScreens)
    if (screen.tag == tag)
      return &screen;
  return nullptr;
}

// The node the layer of `screen` goes into, or null when it is not there.
tv::Node *parentOf(const Screen &screen) {
  tv::Node *node = tv::Director::shared().getRunningScene();
  for (int tag : screen.parent) {
    if (!node || tag == kNone)
      break;
    node = node->getChildByTag(tag);
  }
  return node;
}

} // namespace

void SceneSwitch::GameSwitchScene(int tag) {
  const Screen *screen = find(tag);
  if (!screen || !screen->create)
    return;
  tv::Node *parent = parentOf(*screen);
  if (!parent)
    return;
  if (tag == kQuitScreen) {
    // One quit dialog however often the back key is pressed.
    if (isClick)
      return;
    isClick = true;
  }
  tv::Layer *layer = screen->create();
  parent->addChild(layer, screen->zOrder, tag);
  if (screen->afterAdd)
    screen->afterAdd(layer);
}

void SceneSwitch::GameLeaveScene(int tag) {
  const Screen *screen = find(tag);
  tv::Node *parent = screen ? parentOf(*screen) : nullptr;
  if (parent && parent->getChildByTag(tag)) {
    parent->removeChildByTag(tag, true);
    tv::Director::shared().dropUnusedTextures();
  }
}
