// The career's achievements page: a row each, dark, sparkling while its gold waits, or plain;
// tapping a sparkling row pays its gold once.
#include "game/career/Successpage.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "game/common/DrawFunction.h"
#include "game/common/PlayMode.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/Language.h"
#include "game/save/OtherData.h"

namespace {

constexpr int kCoverTag = 10, kSparkTag = 11;
constexpr float kNoticeSeconds = 5;

// The sparkle of an achievement whose gold waits, looping; the row holds it.
tv::Sprite *sparkle() {
  tv::Ptr<DrawFunction> draw(DrawFunction::create());
  tv::Sprite *sprite =
      draw->LoadAnimationSpriteToPlist("career/success/chengjiu.plist", "career/success/chengjiu.png",
                                       "comp_", 1, 30, 0, nullptr, nullptr, nullptr, 0.2f);
  if (sprite)
    sprite->autorelease(); // the loader's reference goes to the row that takes it
  return sprite;
}

} // namespace

// The entries stand in display order, not slot order, and entry i goes with picture i.png, so both
// must be moved together. Each slot from 14 to 31 appears once; row 0, for example, shows slot 23
// and pays 20.
const Successpage::Achievement Successpage::kAchievements[kRows] = {
    {23, 20}, {28, 300}, {18, 40},   {20, 60},  {24, 60}, {14, 25}, {19, 50},  {21, 400}, {25, 100},
    {15, 25}, {29, 40},  {22, 1800}, {27, 150}, {16, 50}, {30, 40}, {26, 200}, {17, 10},  {31, 30},
};

Successpage *Successpage::create(const tv::Rect &window) {
  return tv::createAutoreleased<Successpage>(window);
}

Successpage::Successpage(const tv::Rect &window) : CareerListPage(window, -2, 25, 18, {-20, 15, 0}) {
  for (int i = 0; i < kRows; ++i) {
    tv::Sprite *row = tv::Sprite::create("career/success/" + std::to_string(i) + ".png");
    if (!row)
      return;
    row->setName("achievement" + std::to_string(i + 1));
    AddRow(row);
    m_pButton[i] = row;
    m_iState[i] = careerdata[kAchievements[i].slot];
    tv::Sprite *overlay = nullptr;
    // State 2 gets no overlay, and a picture that fails to load leaves the row plain without
    // changing its state.
    if (m_iState[i] == 0 && (overlay = tv::Sprite::create("career/success/zhezhao.png"))) {
      overlay->setAnchorPoint({0, 0});
      overlay->setPosition(0, 0);
      row->addChild(overlay, 1, kCoverTag);
    } else if (m_iState[i] == 1 && (overlay = sparkle())) {
      overlay->setAnchorPoint({0, 0});
      overlay->setPosition(-40, -56);
      row->addChild(overlay, 1, kSparkTag);
    }
  }
}

void Successpage::OnTap(tv::Vec2 world) {
  // The rows' boxes are in the container's space, so the point is converted first. The base has
  // already checked that the tap lies in the window, which keeps rows clipped from view from being
  // hit.
  for (int i = 0; i < kRows; ++i)
    if (m_pButton[i] && m_pButton[i]->getBoundingBox().contains(m_pContainer->convertToNodeSpace(world)))
      MyTouc(i);
}

void Successpage::MyTouc(int row) {
  if (row < 0 || row >= kRows || m_iState[row] != 1 || !g_pOtherData)
    return;
  const Achievement &achievement = kAchievements[row];
  // The gold goes to the save; a networked player holds it in the state string as well.
  g_pOtherData->LoadOtherDataToSql();
  g_pOtherData->m_iGold += achievement.reward;
  int gold = g_pOtherData->m_iGold;
  careerdata[achievement.slot] = 2;
  m_iState[row] = 2;
  m_pButton[row]->removeChildByTag(kSparkTag);

  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  if (tv::Sprite *tip = tv::Sprite::create("game/tip.png")) {
    tip->setPosition(director.getVisibleOrigin() + tv::Vec2(visible.width / 2, visible.height / 2));
    // Says what the tap gave: the row's gold, now the player's.
    tv::Label *text =
        tv::Label::create(tv::format(CurrentLanguage() == "en" ? "Collected: +%d gold" : "领取成功 +%d金币",
                                     achievement.reward),
                          "Arial", 24);
    text->setColor({255, 232, 160});
    text->setPosition(tip->getContentSize().width / 2, tip->getContentSize().height / 2);
    tip->addChild(text);
    tip->setName("notice");
    addChild(tip, 200);
    tip->runAction(tv::Sequence::create({tv::FadeOut::create(kNoticeSeconds), tv::RemoveSelf::create()}));
    text->runAction(tv::FadeOut::create(kNoticeSeconds));
  }

  {
    SaveTransaction collect; // the collected mark and the gold it gives, together
    Database::ModifyData(sqlFormat("update CareerUnlock set %s = %d", CareerColumn(achievement.slot), 2));
    Database::ModifyData(sqlFormat("update Otherdata set Gold = %d", gold));
  }
  if (m_iConOrLockMode == 1) {
    g_pOtherData->LoadGoldOnline("G");
    g_pOtherData->m_iGold += achievement.reward;
    g_pOtherData->UpDataGoldOnline("G");
    g_pOtherData->m_iGold = gold;
  }
}
