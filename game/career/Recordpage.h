#pragma once

#include "engine/scene/LabelAtlas.h"
#include "game/career/CareerListPage.h"

// The career records: time played, upgrades, stages, items used, points, stars, achievements,
// boxes, beasts and gold, one row each.
class Recordpage : public CareerListPage {
public:
  static Recordpage *create(const tv::Rect &window);
  explicit Recordpage(const tv::Rect &window);

  void MtoHM(int minutes);
  // A digit label of `value` on the row's right, moved by (dx, dy).
  tv::LabelAtlas *SpriteNum(tv::Node *row, int value, int dx, int dy);

  int m_iHours = 0, m_iMinutes = 0;
};
