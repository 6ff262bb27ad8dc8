#pragma once

#include "engine/scene/Sprite.h"
#include "game/career/CareerListPage.h"

// The achievements: one row each, dark while not achieved, sparkling while its gold waits,
// plain once collected. Tapping a sparkling row pays its gold once.
class Successpage : public CareerListPage {
public:
  static constexpr int kRows = 18;
  struct Achievement {
    int slot;   // its flag in the career record
    int reward; // gold
  };
  static const Achievement kAchievements[kRows];

  static Successpage *create(const tv::Rect &window);
  explicit Successpage(const tv::Rect &window);

  // Collects the reward of a row whose flag is 1; any other row does nothing.
  void MyTouc(int row);

  tv::Sprite *m_pButton[kRows] = {};
  int m_iState[kRows] = {};

protected:
  void OnTap(tv::Vec2 world) override;
};
