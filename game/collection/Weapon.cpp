// The character and weapon page: the seven weapons in a scroll list, which are owned, the one
// equipped (saved at once), and the characters holding it.
#include "game/collection/Weapon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/ui/UIHelper.h"
#include "game/collection/ScrollThumb.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"

// Shows which weapons the player has and equips the one tapped, working on one of two stores: the
// online digits when online() holds, otherwise the local flags and m_iTypeWeapon. ReadWeaponCode
// turns either into the same seven-digit code, which CheckUnLock and EquippedWeapon read, so
// m_iWeaponCode has to be set before them. WeaponInit builds the page in a fixed order: list,
// locks, equipped weapon, characters, then the character pages. A tap on a box or its panel
// arrives at ClickWeaponCallback, which saves through EmptyCheckBox and then has SetWeapon update
// the characters.
Weapon *g_pWeapon = nullptr;

namespace {

using TouchType = tv::ui::Widget::TouchEventType;

constexpr int kBarSpan = 135; // the thumb's own height within the bar
// Each name serves as folder, file and armature name, so "CH01" loads "motion/CH01/CH01.json". The
// heights in kPeopleY go by the same index.
constexpr const char *kPeople[3] = {"CH01", "CH02", "CH03"};
constexpr float kPeopleY[3] = {3, 10, 3};

bool online() {
  return m_iConOrLockMode == 1;
}

// Digit k (1..7) of a weapon code.
int digitOf(int code, int k) {
  // The divisor gains a zero for each weapon after k. For code 1010000 and k = 3 it becomes 10000;
  // 1010000 / 10000 is 101, whose last digit 1 says weapon 3 is owned.
  int divisor = 1;
  for (int i = k; i < Weapon::kWeapons; ++i)
    divisor *= 10;
  return code / divisor % 10;
}

// The "W:" digits of weapons 1..7, each 0..2.
std::vector<int> onlineDigits() {
  std::vector<int> digits;
  for (int i = 0; i < Weapon::kWeapons; ++i) {
    // Each load is for one weapon and is read straight after it. Index i holds weapon i + 1, and a
    // digit outside 0..2 is pulled into that range.
    g_pOtherData->LoadWeaponOnline(i);
    digits.push_back(std::clamp(g_pOtherData->GetWeaponOnLine(), 0, 2));
  }
  return digits;
}

} // namespace

Weapon *Weapon::create() {
  return tv::createAutoreleased<Weapon>();
}

Weapon::Weapon() {
  g_pWeapon = this;
  WeaponInit();
}

Weapon::~Weapon() {
  if (g_pWeapon == this)
    g_pWeapon = nullptr;
}

int Weapon::ReadWeaponCode() {
  // Without save data only weapon 1 counts as owned.
  if (!g_pOtherData)
    return 1000000;
  if (online()) {
    SaveTransaction equip; // the old weapon put down and the new one taken up, together
    std::vector<int> digits = onlineDigits();
    // Weapon 1's own digit is left out of the count; its place in the code is worked out from the
    // other six.
    int equipped = static_cast<int>(std::count(digits.begin() + 1, digits.end(), 2));
    // With no other weapon equipped, weapon 1 leads the code as equipped. Digits 1,0,1,0,0,0,0
    // give 2010000, while 1,0,2,0,0,0,0 give 1020000.
    int code = equipped == 0 || equipped == kWeapons - 1 ? 2 : 1;
    for (int k = 1; k < kWeapons; ++k)
      code = code * 10 + digits[k];
    return code;
  }
  g_pOtherData->LoadOtherDataToSql();
  const OtherData &d = *g_pOtherData;
  // The order of this list sets the digit places: weapon 2 comes first, right after weapon 1's
  // fixed 1. Owning just weapon 3 besides gives 1010000. Unlike the online code, this one tells
  // owned from not owned and does not mark the equipped weapon.
  int owned[] = {d.m_iWeapon02, d.m_iWeapon03, d.m_iWeapon04, d.m_iWeapon05, d.m_iWeapon06, d.m_iWeapon07};
  int code = 1;
  for (int flag : owned)
    code = code * 10 + (flag > 0 ? 1 : 0);
  return code;
}

int Weapon::ReadPeopleCode() {
  if (!g_pOtherData)
    return 0;
  if (online()) {
    g_pOtherData->LoadPeopleOnline();
    // Text that does not begin with a number reads as 0, which PeoplePageCount treats like any
    // code it does not name: three pages.
    return std::atoi(g_pOtherData->m_strPeopleOnLine.c_str());
  }
  g_pOtherData->LoadPeopleToSql();
  return g_pOtherData->m_iLockPeople;
}

int Weapon::PeoplePageCount(int code) {
  if (code == 120 || code == 210)
    return 2;
  return code == 200 ? 1 : 3;
}

int Weapon::EquippedWeapon() const {
  int k = 1;
  if (online()) {
    std::vector<int> digits = onlineDigits();
    for (int i = 0; i < kWeapons; ++i)
      if (digits[i] == 2)
        k = i + 1;
  } else if (g_pOtherData) {
    g_pOtherData->LoadPeopleToSql();
    k = g_pOtherData->m_iTypeWeapon;
  }
  // Ownership is checked against m_iWeaponCode, so that must be read beforehand. Weapon 1 needs no
  // check, and a save naming weapon 5 while its digit is 0 gives weapon 1.
  if (k < 1 || k > kWeapons || (k > 1 && digitOf(m_iWeaponCode, k) == 0))
    return 1;
  return k;
}

void Weapon::WeaponInit() {
  m_iTapState = m_iTapStartY = m_iTapMoveY = 0;
  // Read before anything else because the locks and the equipped weapon below are both taken from
  // it.
  m_iWeaponCode = ReadWeaponCode();

  AddBackground(this, "BG/bg01.jpg", 1);
  m_pRoot = AddCentredLayout(this, "UI/equip.json", 2);
  if (!m_pRoot)
    return;

  using namespace std::placeholders;
  auto seek = [this](const char *name) { return tv::ui::seekWidgetByName(m_pRoot, name); };
  if (tv::ui::Widget *quit = seek("quit_Button"))
    quit->addTouchEventListener(std::bind(&Weapon::BackCallback, this, _1, _2));
  if (auto *list = dynamic_cast<tv::ui::ScrollView *>(seek("equip_ScrollView"))) {
    list->addEventListener(std::bind(&Weapon::ScrollViewBarCallback, this, _1, _2));
    for (int k = 1; k <= kWeapons; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "equip%d_Panel", k);
      tv::ui::Widget *panel = tv::ui::seekWidgetByName(list, name);
      auto *box = panel ? dynamic_cast<tv::ui::CheckBox *>(tv::ui::seekWidgetByName(panel, "chose_CheckBox"))
                        : nullptr;
      if (!box)
        return; // a layout without its seven panels shows the page without a list
      // Panel and box of weapon k share the index k - 1; EmptyCheckBox and ClickWeaponCallback
      // count on the two staying in step.
      m_pEquipPanel[k - 1] = panel;
      m_vCheckBox.push_back(box);
      WeaponBind(panel);
    }
  }
  // Without all seven boxes, neither the characters nor the page arrows are set up. The quit
  // button is bound earlier, so the page can still be left.
  if (m_vCheckBox.size() != kWeapons)
    return;
  CheckUnLock(m_iWeaponCode);
  m_iCurWeapon = EquippedWeapon();
  // This writes as well as shows: opening the page saves the weapon again, and when EquippedWeapon
  // fell back to weapon 1, the save now says weapon 1.
  SetClickWeapon(m_iCurWeapon);

  m_pPeoplePageView = dynamic_cast<tv::ui::PageView *>(seek("people_PagetView"));
  tv::ArmatureDataManager &armatures = tv::ArmatureDataManager::shared();
  for (int i = 0; i < 3; ++i) {
    char file[48], page[32];
    std::snprintf(file, sizeof file, "motion/%s/%s.json", kPeople[i], kPeople[i]);
    std::snprintf(page, sizeof page, "people%d_Panel", i + 1);
    tv::ui::Widget *panel = seek(page);
    // When the page, the motion file or the armature is not there, the slot stays null and the
    // other characters still load. SetWeapon passes over null slots.
    if (!panel || !armatures.addArmatureFileInfo(file) || !(m_pPeople[i] = tv::Armature::create(kPeople[i])))
      continue;
    m_pPeople[i]->setScaleX(-1); // facing the list
    m_pPeople[i]->setPosition(160, kPeopleY[i]);
    panel->addChild(m_pPeople[i]);
  }
  // Needs both m_iCurWeapon and the characters created above.
  SetWeapon();

  tv::ui::Widget *left = seek("left_Button");
  tv::ui::Widget *right = seek("right_Button");
  if (left)
    left->setVisible(false);
  if (right)
    right->setVisible(false);
  m_iPeopleCode = ReadPeopleCode();
  if (m_pPeoplePageView) {
    // Only the first character is playable: the view stays on it.
    m_pPeoplePageView->setTouchEnabled(false);
    // The characters go with their pages.
    if (m_iPeopleCode == 120 || m_iPeopleCode == 200) {
      // The higher index is removed first, so index 1 still means the second page afterwards. The
      // slots are cleared because later calls of SetWeapon go through all three. Code 120 keeps
      // two pages, 200 keeps one.
      m_pPeoplePageView->removePageAtIndex(2);
      m_pPeople[2] = nullptr;
    }
    if (m_iPeopleCode == 200) {
      m_pPeoplePageView->removePageAtIndex(1);
      m_pPeople[1] = nullptr;
    }
  }
  if (left)
    left->addTouchEventListener(std::bind(&Weapon::PeopleChoseLeftCALLBACK, this, _1, _2));
  if (right)
    right->addTouchEventListener(std::bind(&Weapon::PeopleChoseRightCALLBACK, this, _1, _2));
}

void Weapon::CheckUnLock(int code) {
  for (int k = 2; k <= kWeapons; ++k)
    UnLockWeapon(digitOf(code, k), k);
}

// A flag of 0 leaves the cover as it is and does not put it back, so a weapon can be unlocked here
// but not locked again.
void Weapon::UnLockWeapon(int flag, int k) {
  if (flag == 0 || k < 2 || k > kWeapons || !m_pEquipPanel[k - 1])
    return;
  if (tv::ui::Widget *lock = tv::ui::seekWidgetByName(m_pEquipPanel[k - 1], "lock_Panel")) {
    lock->setVisible(false);
    lock->setTouchEnabled(false);
  }
}

void Weapon::SetClickWeapon(int k) {
  if (k >= 1 && k <= kWeapons && m_vCheckBox.size() == kWeapons)
    EmptyCheckBox(m_vCheckBox[k - 1], k);
}

void Weapon::EmptyCheckBox(tv::ui::CheckBox *box, int k) {
  // One box ends up selected, and the cover image shows on every panel except the chosen one.
  for (int i = 0; i < kWeapons; ++i) {
    m_vCheckBox[i]->setSelected(false);
    if (tv::ui::Widget *cover = tv::ui::seekWidgetByName(m_pEquipPanel[i], "upBg_Image"))
      cover->setVisible(m_vCheckBox[i] != box);
  }
  box->setSelected(true);
  if (!g_pOtherData)
    return;
  if (online()) {
    // A weapon marked 2 goes back to 1, owned, before the new one gets its 2, so a single weapon
    // is left equipped. Choosing the equipped weapon again takes it from 2 to 1 and back to 2.
    std::vector<int> digits = onlineDigits();
    for (int i = 0; i < kWeapons; ++i)
      if (digits[i] == 2)
        g_pOtherData->UpDataWeaponOnline(i, 1);
    g_pOtherData->UpDataWeaponOnline(k - 1, 2);
  } else {
    g_pOtherData->m_iTypeWeapon = k;
    g_pOtherData->UpDateTypeWeaponData(false);
  }
}

void Weapon::ClickWeaponCallback(tv::ui::CheckBox *box) {
  auto it = std::find(m_vCheckBox.begin(), m_vCheckBox.end(), box);
  if (it == m_vCheckBox.end())
    return;
  // The place in the vector gives the weapon: the third box is at offset 2, so k = 3.
  int k = static_cast<int>(it - m_vCheckBox.begin()) + 1;
  PlayEffectSound("sound/effect/SE_Hardware.mp3");
  EmptyCheckBox(box, k);
  // SetWeapon reads m_iCurWeapon, so it has to change before that call.
  m_iCurWeapon = k;
  SetWeapon();
}

void Weapon::WeaponBind(tv::ui::Widget *panel) {
  using namespace std::placeholders;
  // WeaponInit has already found this box with a dynamic_cast, which the static_cast relies on;
  // another caller would have to check the same.
  auto *box = static_cast<tv::ui::CheckBox *>(tv::ui::seekWidgetByName(panel, "chose_CheckBox"));
  // A tap on the box itself chooses the weapon as a tap on its panel does.
  box->addEventListener(
      [this](tv::ui::CheckBox *sender, tv::ui::CheckBox::EventType) { ClickWeaponCallback(sender); });
  panel->setTouchEnabled(true);
  panel->addTouchEventListener(std::bind(&Weapon::WeaponPanelCallBack, this, _1, _2));
}

void Weapon::WeaponPanelCallBack(tv::ui::Widget *panel, TouchType type) {
  // What is measured is the height of the panel's own origin on the screen, which changes as the
  // list scrolls, and not the finger's position.
  int y = static_cast<int>(panel->convertToWorldSpace({0, 0}).y);
  switch (type) {
  case TouchType::Began:
    m_iTapStartY = y;
    m_iTapState = 1;
    break;
  case TouchType::Moved:
    m_iTapMoveY = y;
    m_iTapState = m_iTapMoveY - m_iTapStartY == 100 ? 2 : 1;
    break;
  case TouchType::Ended:
    if (m_iTapState == 1)
      ClickWeaponCallback(static_cast<tv::ui::CheckBox *>(tv::ui::seekWidgetByName(panel, "chose_CheckBox")));
    m_iTapState = 0;
    break;
  case TouchType::Canceled:
    break;
  }
}

void Weapon::SetWeapon() {
  // Weapons 5..7 use "smg_wait", weapons 1..4 "wait".
  const char *idle = m_iCurWeapon > 4 ? "smg_wait" : "wait";
  for (tv::Armature *people : m_pPeople) {
    if (!people)
      continue;
    people->getAnimation()->play(idle, 1);
    if (tv::Bone *hand = people->getBone("partA"))
      hand->changeDisplayByIndex(m_iCurWeapon, true);
  }
}

void Weapon::SetSCBar(tv::ui::ScrollView *list) {
  tv::ui::Widget *bar = tv::ui::seekWidgetByName(m_pRoot, "down_Panel");
  if (tv::ui::Widget *thumb = bar ? tv::ui::seekWidgetByName(bar, "up_Panel") : nullptr)
    MoveScrollThumb(*list, *bar, *thumb, kBarSpan, 1 - kBarSpan, bar->getContentSize().height - 1);
}

void Weapon::ScrollViewBarCallback(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType) {
  SetSCBar(list);
}

void Weapon::PeopleChoseLeftCALLBACK(tv::ui::Widget *, TouchType type) {
  if (type == TouchType::Ended && m_pPeoplePageView && m_pPeoplePageView->getCurrentPageIndex() > 0)
    m_pPeoplePageView->scrollToPage(m_pPeoplePageView->getCurrentPageIndex() - 1);
}

void Weapon::PeopleChoseRightCALLBACK(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended || !m_pPeoplePageView)
    return;
  // From here the field holds a page count instead of the code WeaponInit stored. For code 120 the
  // count is 2, so from index 1 the next page would be 2 and the view stays.
  m_iPeopleCode = PeoplePageCount(ReadPeopleCode());
  int next = m_pPeoplePageView->getCurrentPageIndex() + 1;
  if (next < m_iPeopleCode)
    m_pPeoplePageView->scrollToPage(next);
}

void Weapon::BackCallback(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  // Nothing needs saving on the way out, since EmptyCheckBox stores each choice when it is made.
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  SceneSwitch::GameLeaveScene(kWeaponScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}
