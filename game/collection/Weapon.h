#pragma once

#include <vector>

#include "engine/anim/Armature.h"
#include "engine/scene/Layer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

// The character and weapon page: the seven weapons in a scroll list, which of them the
// player owns, the one equipped (saved at once), and the characters holding it.
class Weapon : public tv::Layer {
public:
  static constexpr int kWeapons = 7;

  static Weapon *create();
  Weapon();

  void WeaponInit();
  // Unlocks weapons 2..7 by the digits of a weapon code.
  void CheckUnLock(int code);
  // With a non-zero flag, weapon k (2..7) loses its lock cover.
  void UnLockWeapon(int flag, int k);
  // Shows weapon k (1..7) as equipped and saves it.
  void SetClickWeapon(int k);
  void EmptyCheckBox(tv::ui::CheckBox *box, int k);
  void ClickWeaponCallback(tv::ui::CheckBox *box);
  void WeaponPanelCallBack(tv::ui::Widget *panel, tv::ui::Widget::TouchEventType type);
  void WeaponBind(tv::ui::Widget *panel);
  // The characters take the idle pose of the equipped weapon's stance and hold it.
  void SetWeapon();
  void SetSCBar(tv::ui::ScrollView *list);
  void ScrollViewBarCallback(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType type);
  void PeopleChoseLeftCALLBACK(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void PeopleChoseRightCALLBACK(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void BackCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  int GetCurWeapon() const { return m_iCurWeapon; }

  // The weapon code of the player's ownership: one decimal digit per weapon, weapon 1 in the
  // millions; a digit other than 0 is owned.
  static int ReadWeaponCode();
  // The character code of the save or the state string.
  static int ReadPeopleCode();
  // How many character pages a character code allows.
  static int PeoplePageCount(int code);

  int m_iCurWeapon = 1;
  int m_iWeaponCode = 0;
  int m_iPeopleCode = 0;
  int m_iTapState = 0;
  int m_iTapStartY = 0, m_iTapMoveY = 0;
  tv::ui::Widget *m_pRoot = nullptr;
  tv::ui::Widget *m_pEquipPanel[kWeapons] = {};
  std::vector<tv::ui::CheckBox *> m_vCheckBox;
  tv::Armature *m_pPeople[3] = {};
  tv::ui::PageView *m_pPeoplePageView = nullptr;

protected:
  ~Weapon() override;

private:
  // The weapon the save says is equipped, 1..7; an unknown or unowned one reads as weapon 1.
  int EquippedWeapon() const;
};

extern Weapon *g_pWeapon;
