// The shop: the items it sells, their pictures and prices, the selection, and the scroll list
// with its thumb. Every value it shows lives in the state string.
#include "game/collection/StoreZero.h"

#include <string>

#include "engine/ui/ImageView.h"
#include "engine/ui/UIHelper.h"
#include "game/collection/ScrollThumb.h"
#include "game/common/HostBridge.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/save/OtherData.h"

// Builds the shop from a layout file and shows one selected item at a time. The constructor loads
// each figure into g_pOtherData and then reads it from there, so every load must precede its read.
// A touched entry reaches selectCallback, which finds the item by widget tag and calls ShowItem to
// refresh the pictures, price and buy button. The buy button only leads on to the quantity screen;
// closing passes the state string to MyHttpLink and returns to the map.
StoreZero *g_pstore = nullptr;
// Index into kShopItems of the item last shown. It lives outside the class, so it outlasts a
// StoreZero.
int ID_for_Buy11 = 0;

// Each row holds widget tag, picture name, price and weapon number, with 0 for no weapon.
// ID_for_Buy11 refers to rows by position, so reordering them changes what it selects.
const ShopItem kShopItems[kShopItemCount] = {
    {3149, "pr01", 5, 0},       {3159, "pr00", 10, 0},       {3164, "weapon01", 0, 1},
    {3169, "weapon02", 300, 2}, {3174, "weapon03", 500, 3},  {3179, "weapon04", 1200, 4},
    {3184, "weapon05", 800, 5}, {3189, "weapon06", 1000, 6}, {51109, "weapon07", 2000, 7},
};

namespace {

using TouchType = tv::ui::Widget::TouchEventType;

// Tags of widgets in UI/shop.json; they have to agree with that layout.
enum ShopWidget {
  kShopList = 84,
  kBigPicture = 57,
  kNamePicture = 55,
  kDescription = 3030,
  kPrice = 63,
  kGold = 92,
  kShopClose = 81,
  kPr01Count = 3150,
  kStaminaCount = 3160,
};
constexpr float kThumbHeight = 120; // the thumb's height within its bar

// For pr01 and "big_icon" this gives UI/shop/shop_pr01_big_icon.png.
std::string picture(const ShopItem &item, const char *kind) {
  return std::string("UI/shop/shop_") + item.picture + "_" + kind + ".png";
}

// A missing tag or a widget that is no ImageView makes the cast null, and the picture is left as
// it was.
void setPicture(tv::ui::Widget *root, int tag, const std::string &name) {
  if (auto *image = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(root, tag)))
    image->loadTexture(name);
}

} // namespace

// Weapons count from 1 here but from 0 in LoadWeaponOnline, hence k - 1. Without g_pOtherData,
// weapon 1 answers 2 and the others 0.
int StoreZero::WeaponDigit(int k) {
  if (!g_pOtherData)
    return k == 1 ? 2 : 0;
  g_pOtherData->LoadWeaponOnline(k - 1);
  return g_pOtherData->GetWeaponOnLine();
}

StoreZero *StoreZero::create() {
  return tv::createAutoreleased<StoreZero>();
}

StoreZero::StoreZero() {
  g_pstore = this;
  AddBackground(this, "BG/bg01.jpg");
  MakeModal(this); // nothing below the shop hears a touch
  m_pRoot = AddCentredLayout(this, "UI/shop.json");
  if (!m_pRoot || !g_pOtherData)
    return;

  using namespace std::placeholders;
  g_pOtherData->LoadGoldOnline("G");
  tv::ui::Widget *buy = tv::ui::seekWidgetByName(m_pRoot, "Buy_Button");
  if (buy) {
    buy->setTouchEnabled(true);
    buy->addTouchEventListener(std::bind(&StoreZero::BuyCallback, this, _1, _2));
  }
  // Weapon 1 is left out, as its entry cannot be selected at all.
  for (int k = 2; k <= 7; ++k) {
    if (WeaponDigit(k) <= 0)
      continue;
    // Two items stand before the weapons, so weapon 2 is the fourth entry, shopItem4_Button. The
    // marks carry the same names in each entry and are therefore sought below the entry, not the
    // root.
    std::string name = "shopItem" + std::to_string(k + 2) + "_Button";
    if (tv::ui::Widget *entry = tv::ui::seekWidgetByName(m_pRoot, name))
      for (const char *mark : {"none_Image", "saleOut_Image"})
        if (tv::ui::Widget *image = tv::ui::seekWidgetByName(entry, mark))
          image->setVisible(true);
  }
  SetAtlasText(m_pRoot, kGold, std::to_string(g_pOtherData->m_iGold));
  if (tv::ui::Widget *close = tv::ui::seekWidgetByTag(m_pRoot, kShopClose))
    close->addTouchEventListener(std::bind(&StoreZero::CloseCallback, this, _1, _2));
  if (tv::ui::Widget *list = tv::ui::seekWidgetByTag(m_pRoot, kShopList))
    for (const ShopItem &item : kShopItems)
      if (tv::ui::Widget *entry = tv::ui::seekWidgetByTag(list, item.tag)) {
        entry->addTouchEventListener(std::bind(&StoreZero::selectCallback, this, _1, _2));
        entry->setTouchEnabled(item.weapon != 1); // weapon 1 is always owned
      }
  g_pOtherData->LoadCommonQuestOnLine("B");
  SetAtlasText(m_pRoot, kPr01Count, std::to_string(g_pOtherData->m_iCommonQuest));
  g_pOtherData->LoadHPOnLine();
  SetAtlasText(m_pRoot, kStaminaCount, std::to_string(g_pOtherData->m_iHpOnLine));
  if (auto *list =
          dynamic_cast<tv::ui::ScrollView *>(tv::ui::seekWidgetByName(m_pRoot, "shopItem_ScrollView")))
    list->addEventListener(std::bind(&StoreZero::ScrollViewBarCallback, this, _1, _2));
  // Rebuilt after a purchase, the shop still shows the item bought.
  ShowItem(ID_for_Buy11 >= 0 && ID_for_Buy11 < kShopItemCount ? ID_for_Buy11 : 0);
}

StoreZero::~StoreZero() {
  // A newer shop may already have put itself here, and its pointer must survive.
  if (g_pstore == this)
    g_pstore = nullptr;
}

// `id` must be a valid index into kShopItems, as it is not checked here. The buy button is enabled
// first, so that a block set for the previous item does not carry over, and is disabled again only
// for a weapon whose digit is 1.
void StoreZero::ShowItem(int id) {
  const ShopItem &item = kShopItems[id];
  tv::ui::Widget *buy = tv::ui::seekWidgetByName(m_pRoot, "Buy_Button");
  if (buy)
    buy->setTouchEnabled(true);
  setPicture(m_pRoot, kBigPicture, picture(item, "big_icon"));
  setPicture(m_pRoot, kNamePicture, picture(item, "name_icon"));
  setPicture(m_pRoot, kDescription, picture(item, "function_word"));
  SetAtlasText(m_pRoot, kPrice, std::to_string(item.price));
  bool weaponForSale = item.weapon >= 2;
  if (tv::ui::Widget *state = tv::ui::seekWidgetByName(m_pRoot, "state_Image"))
    state->setVisible(weaponForSale);
  if (weaponForSale && buy && WeaponDigit(item.weapon) == 1)
    buy->setTouchEnabled(false);
  ID_for_Buy11 = id;
}

void StoreZero::selectCallback(tv::ui::Widget *entry, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Hardware.mp3");
  // An entry whose tag is not in the table leaves the selection unchanged.
  for (int id = 0; id < kShopItemCount; ++id)
    if (kShopItems[id].tag == entry->getTag())
      ShowItem(id);
}

void StoreZero::BuyCallback(tv::ui::Widget *button, TouchType type) {
  // Runs for every touch type, ahead of the Ended test, so that the button's look can follow the
  // press as well as the release.
  ShowPressed(tv::ui::seekWidgetByName(button, "Up_Image"), tv::ui::seekWidgetByName(button, "Down_Image"),
              type);
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  SceneSwitch::GameSwitchScene(kShopQuantityScreen);
}

void StoreZero::CloseCallback(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  if (g_pOtherData) {
    // Loads the state string before GetStrData hands it on; this happens before the shop is left.
    g_pOtherData->LoadDataStrData();
    MyHttpLink::getInstanceHttpLink()->SetPlayerInfoFromNet(hashedDeviceID(), g_pOtherData->GetStrData(), -1);
  }
  SceneSwitch::GameLeaveScene(kShopScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}

void StoreZero::SetSCBar(tv::ui::ScrollView *list) {
  tv::ui::Widget *bar = tv::ui::seekWidgetByName(m_pRoot, "lineDown_Panel");
  // A bar 420 high leaves 420 - 120 = 300 of travel, so a list scrolled half its range puts the
  // thumb at 150. A result below -120 becomes -99, and one above the bar's height 339.
  if (tv::ui::Widget *thumb = bar ? tv::ui::seekWidgetByName(bar, "lineUp_Panel") : nullptr)
    MoveScrollThumb(*list, *bar, *thumb, kThumbHeight, -99, 339);
}

// The event type does not matter: the thumb is worked out afresh from the list's current position
// each time.
void StoreZero::ScrollViewBarCallback(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType) {
  SetSCBar(list);
}
