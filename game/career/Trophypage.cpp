// The career's trophies page, pictures only.
#include "game/career/Trophypage.h"

#include <string>

#include "engine/scene/Sprite.h"

// Stacks up to four picture rows in the shared list; a missing picture is skipped and the next row
// closes the gap.
Trophypage *Trophypage::create(const tv::Rect &window) {
  return tv::createAutoreleased<Trophypage>(window);
}

Trophypage::Trophypage(const tv::Rect &window) : CareerListPage(window, 30, 35, 30, {-30, 0, 20}) {
  for (int i = 0; i < 4; ++i)
    if (tv::Sprite *row = tv::Sprite::create("career/trophy/" + std::to_string(i) + ".png"))
      AddRow(row);
}
