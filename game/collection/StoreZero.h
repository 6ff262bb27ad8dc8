#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

// One thing the shop sells. Every value the shop reads or writes lives in the state string:
// gold "G:", pr01 "B:", stamina "H:", weapons "W:".
struct ShopItem {
  int tag;             // its entry in the item list
  const char *picture; // the key of its pictures in "UI/shop/"
  int price;           // gold a piece
  int weapon;          // 1..7 for a weapon, 0 otherwise
};

// The items by `ID_for_Buy11`: pr01, a stamina point, then weapons 1..7.
constexpr int kShopItemCount = 9;
extern const ShopItem kShopItems[kShopItemCount];
// The item selected last; the quantity dialog works on it.
extern int ID_for_Buy11;

// The item shop: pr01, stamina points and weapons for gold. The state string reaches the
// game service when the shop closes.
class StoreZero : public tv::Layer {
public:
  static StoreZero *create();
  StoreZero();

  void selectCallback(tv::ui::Widget *entry, tv::ui::Widget::TouchEventType type);
  void BuyCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);
  void CloseCallback(tv::ui::Widget *button, tv::ui::Widget::TouchEventType type);
  void ScrollViewBarCallback(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType type);
  void SetSCBar(tv::ui::ScrollView *list);

  // The "W:" digit of weapon k: 0 not owned, 1 owned, 2 owned and equipped.
  static int WeaponDigit(int k);

  tv::ui::Widget *m_pRoot = nullptr;

protected:
  ~StoreZero() override;

private:
  // Shows item `id`'s pictures, price and buy state.
  void ShowItem(int id);
};

extern StoreZero *g_pstore;
