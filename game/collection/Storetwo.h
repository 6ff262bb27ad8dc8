#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The shop's quantity dialog for the item `ID_for_Buy11`: how many, their price, and the
// purchase, which happens only when the gold covers it.
class Storetwo : public tv::Layer {
public:
  static constexpr float kRepeatDelay = 1.0f, kRepeatEvery = 0.1f;
  static constexpr int kRepeats = 999;

  static Storetwo *create();
  Storetwo();

  void addBuyItemCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);
  void subBuyItemCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);
  // One step of the quantity up or down, within what the gold and the item allow.
  void PlusPlus(float dt);
  void SubSub(float dt);
  void buyItemCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);
  // The purchase of m_iBuyNum of the item; nothing changes when the gold does not cover it.
  void OkMenuCallback();
  void CloseBuyItemCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);

  int m_iBuyNum = 1;
  bool m_bHolding = false;
  tv::ui::Widget *m_pRoot = nullptr;

protected:
  ~Storetwo() override;

private:
  // The quantity a weapon can have: 0 for weapon 1 or one already owned.
  static int WeaponQuantity(int weapon);
  void ShowQuantity();
  // Pays for the item and gives it; false when the purchase does not happen.
  bool Purchase();
  // Steps once, then again every kRepeatEvery after kRepeatDelay while the button is held.
  void Hold(tv::ui::Widget::TouchEventType type, void (Storetwo::*step)(float), const char *releaseSound);
};

extern Storetwo *g_psotretwo;
