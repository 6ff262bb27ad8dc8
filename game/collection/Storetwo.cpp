// The shop's quantity dialog: how many of the selected item, held buttons counting on, the
// price, and the purchase when the gold covers it.
#include "game/collection/Storetwo.h"

#include <algorithm>
#include <string>

#include "engine/scene/LayerColor.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UIHelper.h"
#include "game/collection/StoreZero.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"

// Lets the player settle a quantity of the shop's selected item and pays for it through
// g_pOtherData. ID_for_Buy11 must be set before the dialog is built, since the constructor, the
// steps and the purchase read it. The plus and minus buttons go through Hold to PlusPlus or
// SubSub, which change m_iBuyNum and end in ShowQuantity. The buy button goes through
// OkMenuCallback to Purchase, which loads the values again and checks the limits itself. A refused
// purchase leaves the dialog open.
Storetwo *g_psotretwo = nullptr;

namespace {

using TouchType = tv::ui::Widget::TouchEventType;

// The tags under which the widgets are sought in "UI/buyItem.json"; layout and values have to
// change together.
enum QuantityWidget {
  kName = 1600,
  kTotal = 1596,
  kQuantity = 1767,
  kBuy = 1558,
  kBuyUp = 1559,
  kBuyDown = 1560,
  kQuantityClose = 1531,
  kPlus = 1769,
  kMinus = 1771,
};
// Limits on what the player owns in total, not on one purchase: with 95 pr01 owned, 4 more fit.
constexpr int kMostPr01 = 99, kMostStamina = 5;
constexpr int kPr01 = 0, kStamina = 1;

// An index outside 0..8 is pulled to the nearest end, so 12 gives the last weapon's entry.
const ShopItem &item() {
  return kShopItems[std::clamp(ID_for_Buy11, 0, kShopItemCount - 1)];
}

int gold() {
  g_pOtherData->LoadGoldOnline("G");
  return g_pOtherData->m_iGold;
}

int stamina() {
  g_pOtherData->LoadHPOnLine();
  return std::clamp(g_pOtherData->m_iHpOnLine, 0, kMostStamina);
}

int pr01Owned() {
  g_pOtherData->LoadCommonQuestOnLine("B");
  return std::max(g_pOtherData->m_iCommonQuest, 0);
}

} // namespace

Storetwo *Storetwo::create() {
  return tv::createAutoreleased<Storetwo>();
}

// The whole "or" is the condition: weapon 3 with digit 0 gives 1, with digit 1 or 2 it gives 0.
// Weapon 1 gives 0 without its digit being read.
int Storetwo::WeaponQuantity(int weapon) {
  return weapon == 1 || StoreZero::WeaponDigit(weapon) > 0 ? 0 : 1;
}

Storetwo::Storetwo() {
  g_psotretwo = this;
  MakeModal(this);
  if (!g_pOtherData)
    return;

  m_iBuyNum = 1;
  int id = std::clamp(ID_for_Buy11, 0, kShopItemCount - 1);
  // Stamina starts at none when it is full or the gold pays for not one point; pr01 starts at 1
  // whatever the gold, and Purchase does the refusing.
  if (id == kStamina && (stamina() == kMostStamina || gold() < item().price))
    m_iBuyNum = 0;
  if (item().weapon)
    m_iBuyNum = WeaponQuantity(item().weapon);

  addChild(tv::LayerColor::create({0, 0, 0, 150}), 10);
  m_pRoot = AddCentredLayout(this, "UI/buyItem.json", 11);
  if (!m_pRoot)
    return;
  if (auto *name = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(m_pRoot, kName)))
    name->loadTexture(std::string("UI/shop/shop_") + item().picture + "_name_icon.png");
  ShowQuantity();

  using namespace std::placeholders;
  // A button the layout lacks is passed over and comes back null, which the loop below tests for.
  auto bind = [this](int tag, void (Storetwo::*handler)(tv::ui::Widget *, TouchType)) {
    tv::ui::Widget *button = tv::ui::seekWidgetByTag(m_pRoot, tag);
    if (button)
      button->addTouchEventListener(std::bind(handler, this, _1, _2));
    return button;
  };
  bind(kBuy, &Storetwo::buyItemCallback);
  bind(kQuantityClose, &Storetwo::CloseBuyItemCallback);
  bool counted = !item().weapon; // a weapon is bought once
  for (tv::ui::Widget *button :
       {bind(kPlus, &Storetwo::addBuyItemCallback), bind(kMinus, &Storetwo::subBuyItemCallback)})
    if (button) {
      button->setVisible(counted);
      button->setTouchEnabled(counted);
    }
}

Storetwo::~Storetwo() {
  // A newer dialog may have registered itself before this one is destroyed; its pointer must
  // survive.
  if (g_psotretwo == this)
    g_psotretwo = nullptr;
}

// The labels do not follow m_iBuyNum by themselves, so a change to it has to be followed by this
// call. Weapons 1..3 show a total of 0 once they cannot be bought.
void Storetwo::ShowQuantity() {
  SetAtlasText(m_pRoot, kQuantity, std::to_string(m_iBuyNum));
  int weapon = item().weapon;
  // Weapons 4..7 show their price whatever the quantity.
  SetAtlasText(m_pRoot, kTotal, std::to_string(weapon >= 4 ? item().price : m_iBuyNum * item().price));
}

void Storetwo::PlusPlus(float) {
  int money = gold();
  int id = std::clamp(ID_for_Buy11, 0, kShopItemCount - 1);
  // The quantity is raised first and cut back after. With 250 gold and a price of 100, a step from
  // 2 to 3 costs 300, so 250 / 100 brings it back to 2.
  m_iBuyNum = std::min(m_iBuyNum + 1, 99);
  if (id == kStamina) {
    int hp = stamina();
    if (money < m_iBuyNum * item().price)
      m_iBuyNum = money / item().price;
    else if (m_iBuyNum + hp > kMostStamina - 1)
      m_iBuyNum = kMostStamina - hp;
  } else if (id == kPr01) {
    int owned = pr01Owned();
    if (money < m_iBuyNum * item().price)
      m_iBuyNum = money / item().price;
    else if (owned + m_iBuyNum > kMostPr01)
      m_iBuyNum = std::max(kMostPr01 - owned, 0);
  } else {
    m_iBuyNum = WeaponQuantity(item().weapon);
  }
  ShowQuantity();
}

void Storetwo::SubSub(float) {
  int money = gold();
  int id = std::clamp(ID_for_Buy11, 0, kShopItemCount - 1);
  // Stepping down stops at 1, and a quantity of 0 stays 0.
  if (m_iBuyNum >= 2)
    --m_iBuyNum;
  if (id == kStamina) {
    int hp = stamina();
    // With 4 stamina and a quantity of 1 the sum is 5, so the quantity becomes 5 - 4 = 1, or 0
    // when the gold does not cover that one point. With full stamina it comes out as 0.
    if (m_iBuyNum + hp > kMostStamina - 1) {
      m_iBuyNum = kMostStamina - hp;
      if (money < (kMostStamina - hp) * item().price)
        m_iBuyNum = 0;
    }
  } else if (item().weapon) {
    m_iBuyNum = WeaponQuantity(item().weapon);
  }
  ShowQuantity();
}

void Storetwo::Hold(TouchType type, void (Storetwo::*step)(float), const char *releaseSound) {
  if (type == TouchType::Moved)
    return; // still held
  // Both buttons share the key "hold", so a new press ends whatever repeat is running, and so does
  // a release or a cancelled touch.
  unschedule("hold");
  m_bHolding = type == TouchType::Began;
  if (m_bHolding) {
    (this->*step)(0);
    schedule([this, step](float dt) { (this->*step)(dt); }, "hold", kRepeatEvery, kRepeats, kRepeatDelay);
  } else if (type == TouchType::Ended) {
    // A cancelled touch stops the counting without a sound.
    PlayEffectSound(releaseSound);
  }
}

void Storetwo::addBuyItemCallback(tv::ui::Widget *, TouchType type) {
  Hold(type, &Storetwo::PlusPlus, "sound/effect/SE_Plus.wav");
}

void Storetwo::subBuyItemCallback(tv::ui::Widget *, TouchType type) {
  Hold(type, &Storetwo::SubSub, "sound/effect/SE_Minus.wav");
}

void Storetwo::buyItemCallback(tv::ui::Widget *button, TouchType type) {
  // Runs for every touch event, ahead of the early return, so the button's look follows the press
  // and not just the release.
  ShowPressed(tv::ui::seekWidgetByTag(button, kBuyUp), tv::ui::seekWidgetByTag(button, kBuyDown), type);
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Buy.mp3");
  OkMenuCallback();
}

void Storetwo::OkMenuCallback() {
  if (!g_pOtherData)
    return;
  {
    // The gold, the item and the career's count of gold spent are saved together.
    SaveTransaction purchase;
    // Purchase returns false only before its first write, so a refusal leaves the transaction with
    // nothing of the purchase in it. The inner block ends the transaction before the screens
    // change.
    if (!Purchase())
      return;
  }
  // The shop is built again so its labels and sold-out marks show what was bought.
  SceneSwitch::GameLeaveScene(kShopQuantityScreen);
  SceneSwitch::GameLeaveScene(kShopScreen);
  SceneSwitch::GameSwitchScene(kShopScreen);
}

bool Storetwo::Purchase() {
  // The gold is loaded again because m_iBuyNum may rest on an older figure. Every refusal below
  // has to stay ahead of the first UpData call of its branch.
  int money = gold();
  int id = std::clamp(ID_for_Buy11, 0, kShopItemCount - 1);
  int q = std::max(m_iBuyNum, 0);
  int price = item().price * q;
  // A quantity of none was cut to what the gold pays for, when the gold pays for not even one.
  if (money < price || (q == 0 && !item().weapon && money < item().price)) {
    ShowLowGoldNotice();
    return false;
  }
  // The gold would do, but there is nothing to buy: stamina is full, or the weapon is weapon 1 or
  // already owned. No notice is shown.
  if (q == 0)
    return false;
  OtherData &data = *g_pOtherData;
  if (id == kPr01) {
    int owned = pr01Owned();
    // Owning 95, a quantity of 4 makes 99 and passes; 5 makes 100 and is refused.
    if (owned + q >= kMostPr01 + 1)
      return false;
    data.m_iGold = money - price;
    data.m_iCommonQuest = owned + q;
    data.UpDataCommonQuestOnLine("B");
    data.UpDataGoldOnline("G");
  } else if (id == kStamina) {
    data.m_iGold = money - price;
    data.LoadHPOnLine();
    if (q + data.m_iHpOnLine > kMostStamina) {
      data.m_iHpOnLine = kMostStamina;
    } else {
      data.m_iHpOnLine += q;
      MyHttpLink::getInstanceHttpLink()->SetDelHP(std::to_string(q));
    }
    data.UpDateHpOnLineData(false);
    data.UpDataGoldOnline("G");
  } else {
    int weapon = item().weapon;
    // A digit of 1 or 2 plus the quantity of 1 exceeds 1, so an owned weapon is not sold twice.
    if (weapon == 1 || q + StoreZero::WeaponDigit(weapon) > 1)
      return false;
    // The online index starts at 0, hence weapon - 1. The value 1 means owned but not equipped;
    // equipping is left to the weapon page.
    data.UpDataWeaponOnline(weapon - 1, 1);
    data.m_iGold = money - price;
    data.UpDataGoldOnline("G");
  }
  CareerAdd(kCareerMoney, price);
  return true;
}

void Storetwo::CloseBuyItemCallback(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  SceneSwitch::GameLeaveScene(kShopQuantityScreen);
}
