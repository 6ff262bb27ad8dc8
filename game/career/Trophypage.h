#pragma once

#include "game/career/CareerListPage.h"

// The trophies of the career, pictures only.
class Trophypage : public CareerListPage {
public:
  static Trophypage *create(const tv::Rect &window);
  explicit Trophypage(const tv::Rect &window);
};
