#pragma once

#include "game/career/CareerListPage.h"

// The beasts of the career: one row a beast with its picture.
class Animalpage : public CareerListPage {
public:
  static Animalpage *create(const tv::Rect &window);
  explicit Animalpage(const tv::Rect &window);
};
