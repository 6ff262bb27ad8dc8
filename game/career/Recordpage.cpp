// The career's records page: time played, upgrades, stages, items used, points, stars,
// achievements, boxes, beasts and gold, one row each.
#include "game/career/Recordpage.h"

#include "engine/scene/Sprite.h"
#include "game/save/CareerData.h"

namespace {

// The slot each row after the first shows.
constexpr int kRowSlots[] = {kCareerUsingGems, kCareerRounds, kCareerUsingItems,
                             kCareerPoints,    kCareerStars,  kCareerAchievement,
                             kCareerChests,    kCareerBeasts, kCareerGolds};
constexpr float kMarkHeight = 34;

} // namespace

Recordpage *Recordpage::create(const tv::Rect &window) {
  return tv::createAutoreleased<Recordpage>(window);
}

Recordpage::Recordpage(const tv::Rect &window) : CareerListPage(window, 15, 35, 15, {-30, -30, 23}) {
  for (int i = 0; i < 10; ++i) {
    tv::Sprite *row = tv::Sprite::create("career/record/" + std::to_string(i) + ".png");
    if (!row)
      return;
    AddRow(row);
    tv::Size size = row->getContentSize();
    if (i > 0) {
      // Row 0 is the time played and has no entry in kRowSlots, hence the shift by one.
      SpriteNum(row, careerdata[kRowSlots[i - 1]], 0, 0);
      continue;
    }
    MtoHM(careerdata[kCareerTime]);
    // Both unit marks are cut from one picture: hours from x 0 to 24, minutes from 26 to 52.
    tv::Sprite *minuteMark = tv::Sprite::create("career/record/zimu.png", {26, 0, 26, kMarkHeight});
    tv::Sprite *hourMark = tv::Sprite::create("career/record/zimu.png", {0, 0, 24, kMarkHeight});
    if (!minuteMark || !hourMark)
      continue;
    float markWidth = minuteMark->getContentSize().width;
    minuteMark->setPosition(size.width - 30, size.height / 2 + 5);
    row->addChild(minuteMark);
    // The time is laid out from right to left, because the hours can be placed only once the width
    // of the minutes is known. With a single minute digit 19 wide, the hour mark is centred 30 +
    // 26 + 19 + 10 = 85 from the row's right edge and the hours end 20 + 84 = 104 from it.
    tv::LabelAtlas *minutes = SpriteNum(row, m_iMinutes, -static_cast<int>(markWidth + 5), 0);
    float minutesWidth = minutes ? minutes->getContentSize().width : 0;
    hourMark->setPosition(size.width - 30 - markWidth - minutesWidth - 10, size.height / 2 + 5);
    row->addChild(hourMark);
    SpriteNum(row, m_iHours,
              -static_cast<int>(markWidth + 5 + minutesWidth + 10 + hourMark->getContentSize().width), 0);
  }
}

// Leaves its result in m_iHours and m_iMinutes, which the constructor reads next: 125 minutes give
// 2 and 5.
void Recordpage::MtoHM(int minutes) {
  m_iHours = minutes / 60;
  m_iMinutes = minutes % 60;
}

tv::LabelAtlas *Recordpage::SpriteNum(tv::Node *row, int value, int dx, int dy) {
  tv::LabelAtlas *label =
      tv::LabelAtlas::create(std::to_string(value), "career/record/shuzi.png", 19, 34, '0');
  if (!label)
    return nullptr;
  tv::Size size = row->getContentSize();
  // Anchored at the right edge, a longer number grows leftwards and the rows stay aligned.
  label->setAnchorPoint({1, 0.5f});
  label->setPosition(size.width - 20 + static_cast<float>(dx), size.height / 2 + 5 + static_cast<float>(dy));
  row->addChild(label);
  return label;
}
