#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// A beast's attribute panel over the card page: the enlarged card, its description, the
// fruit the next level costs, the fruit the player holds and the upgrade by one level. A touch that ends
// outside the panel and the card closes it; the page is then built again to show new levels.
class MagicBeastAttribute : public tv::Layer {
public:
  static constexpr int kDigitHeight = 28;

  static MagicBeastAttribute *create(tv::Vec2 position, const std::string &pictureName, int cardIndex);
  MagicBeastAttribute(tv::Vec2 position, const std::string &pictureName, int cardIndex);

  void UpgradeCallback();
  // Points a digit sprite at `digit` of the strip "huanshou/upgrade/7.png" (0 at the top).
  void SetFruitIntegralTexttrue(tv::Sprite *sprite, int digit);
  void onTouchEnded(tv::Vec2 world);

  int m_iCardIndex = 0;
  tv::Sprite *m_pCardSprite = nullptr;
  tv::Sprite *m_pPanel = nullptr;
  tv::Sprite *m_pFruitFrame = nullptr;
  // The fruit count, one sprite a digit, most significant first.
  std::vector<tv::Sprite *> m_vFruitDigits;
  // The price of the next level the same way, on the panel beside "升级需要"; none at the top.
  std::vector<tv::Sprite *> m_vPriceDigits;
  tv::Sprite *m_pNeedWord = nullptr;
  int m_iDigitStripHeight = 280;

private:
  void ShowFruit();
  void ShowPrice();
  // `value` in the digit strip on `parent`, its units at `unitsX`, in place of `digits`.
  void ShowNumber(tv::Node *parent, std::vector<tv::Sprite *> &digits, const std::string &text, float unitsX,
                  float y);
};
