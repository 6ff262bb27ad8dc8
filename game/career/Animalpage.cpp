// The career's beasts page: one row a beast with its picture.
#include "game/career/Animalpage.h"

#include <string>

#include "engine/scene/Sprite.h"

// Builds the beast rows once, in the constructor, and leaves dragging, snapping and the scroll
// thumb to CareerListPage.
Animalpage *Animalpage::create(const tv::Rect &window) {
  return tv::createAutoreleased<Animalpage>(window);
}

Animalpage::Animalpage(const tv::Rect &window) : CareerListPage(window, 30, 5, 30, {0, 0, 0}) {
  for (int i = 0; i < 8; ++i) {
    tv::Sprite *row = tv::Sprite::create("career/animal/" + std::to_string(i) + ".png");
    if (!row)
      return;
    AddRow(row);
    float y = row->getContentSize().height / 2;
    tv::Sprite *beast = tv::Sprite::create("career/animal/" + std::to_string(i) + "-0.png");
    // Without its beast picture the row stays in the list, bare of marks too.
    if (!beast)
      continue;
    beast->setPosition(200, y);
    beast->setScale(0.87f);
    row->addChild(beast);
    // The width is the unscaled one: a beast picture 200 wide puts the marks at 200 + 150 + 12 =
    // 362 and at 484.
    float x = beast->getPositionX() + beast->getContentSize().width * 0.75f + 12;
    for (float at : {x, x + 122})
      if (tv::Sprite *mark = tv::Sprite::create("career/animal/21.png")) {
        mark->setPosition(at, y);
        row->addChild(mark);
      }
  }
}
