// The table of every screen: for each tag the class it creates, its parent and its z-order;
// and the switch and leave operations that use it.
#include "game/common/SceneSwitch.h"

#include <array>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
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
#include "game/shell/GameLogo.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Option.h"
#include "game/shell/PlayerInfo.h"
#include "game/shell/QuitGame.h"
#include "game/stage/TotalLayer.h"

int m_ibuyItemIndex = 0;
bool isClick = false;

namespace {

// One row of the screen table. `parent` is the tag path below the root scene (empty: the
// root scene itself); `create` is null for layers their parent screen adds by itself, and
// for the screens of one stage, which `createFor` makes.
struct Screen {
  int tag;
  std::array<int, 2> parent; // -1 ends the path
  int zOrder;
  tv::Layer *(*create)();
  void (*afterAdd)(tv::Layer *) = nullptr; // what the new layer does once it is in place
  tv::Layer *(*createFor)(const StageChoice &) = nullptr;
};

template <class T> tv::Layer *make() {
  return T::create();
}

template <class T> tv::Layer *makeFor(const StageChoice &stage) {
  return T::create(stage);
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
    {kStageScreen, {kNone, kNone}, 0, nullptr, nullptr, makeFor<TotalLayer>},
    {kGoalPanelScreen, {kStageScreen, kNone}, 0, nullptr},
    {kPauseScreen, {kStageScreen, kNone}, 20, make<PauseMenu>},
    {kResultsScreen, {kNone, kNone}, 0, nullptr, nullptr, makeFor<Settlement>},
    {kShopScreen, {kNone, kNone}, 0, make<StoreZero>},
    {kShopQuantityScreen, {kNone, kNone}, 0, make<Storetwo>},
    {kQuitScreen, {kNone, kNone}, 10, make<QuitGame>},
    {kWeaponScreen, {kNone, kNone}, 0, make<Weapon>},
    {kRankScreen, {kMapScreen, kNone}, 1, nullptr, nullptr, makeFor<MyRank>},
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

// Adds the layer `make` creates to the parent of `screen` (null: no such screen), when the
// parent is there.
template <class Make> tv::Layer *openScreen(const Screen *screen, Make make) {
  tv::Node *parent = screen ? parentOf(*screen) : nullptr;
  if (!parent)
    return nullptr;
  if (screen->tag == kQuitScreen) {
    // One quit dialog however often the back key is pressed.
    if (isClick)
      return nullptr;
    isClick = true;
  }
  tv::Layer *layer = make(*screen);
  parent->addChild(layer, screen->zOrder, screen->tag);
  if (screen->afterAdd)
    screen->afterAdd(layer);
  return layer;
}

} // namespace

tv::Layer *SceneSwitch::GameSwitchScene(int tag) {
  const Screen *screen = find(tag);
  if (!screen || !screen->create)
    return nullptr;
  return openScreen(screen, [](const Screen &row) { return row.create(); });
}

tv::Layer *SceneSwitch::GameSwitchScene(int tag, const StageChoice &stage) {
  const Screen *screen = find(tag);
  if (!screen || !screen->createFor)
    return nullptr;
  return openScreen(screen, [&stage](const Screen &row) { return row.createFor(stage); });
}

void SceneSwitch::GameLeaveScene(int tag) {
  const Screen *screen = find(tag);
  tv::Node *parent = screen ? parentOf(*screen) : nullptr;
  if (parent && parent->getChildByTag(tag)) {
    parent->removeChildByTag(tag, true);
    tv::Director::shared().dropUnusedTextures();
  }
}
