// The world map's notices: what the next, closed map needs (from the right arrow) and what a
// quest point's gated stage needs, told with the item's picture and the needed and owned
// counts; the quest points finished and switched off.
#include "game/progress/MyMap.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/progress/QuestItems.h"
#include "game/progress/UnlockRules.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stagedata/StageRecords.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

namespace {

// A notice stays long enough to be read; the arrow or quest points wait for it.
constexpr float kNoticeFadeIn = 0.3f, kNoticeHold = 2.5f, kNoticeFadeOut = 0.5f;
const int kQuestPages[4] = {0, 9, 11, 12};

// How a quest item is told in the notice: its picture and where the two numbers stand.
struct NoticeLook {
  const char *picture;
  float needX, nowX;
};

NoticeLook noticeLook(const std::string &item) {
  switch (item[0]) {
  case 'L':
    return {"UI/count/count_card_icon.png", 217, 431};
  case 'V':
    return {"UI/count/count_video_icon.png", 217, 431};
  case 'T':
    return {"UI/count/count_clue_icon.png", 162, 474};
  case 'K':
    return {"UI/count/count_key_icon.png", 222, 426};
  case 'C':
    return {"UI/count/count_phone_icon.png", 217, 428};
  default:
    return {"UI/count/count_badge_icon.png", 197, 451};
  }
}

// The requirement the notice tells for a closed next map: the first item still missing, the
// single items (key, clue) before the badges; the first need when all are collected.
QuestNeed nextMapNeed(const NextMapRule &rule) {
  std::vector<QuestNeed> needs = rule.needs;
  std::stable_partition(needs.begin(), needs.end(), [](const QuestNeed &n) { return n.item[0] != 'P'; });
  for (const QuestNeed &need : needs)
    if (GetQuestNumber(need.item) < need.count)
      return need;
  return needs.front();
}

} // namespace

int MyMap::questSlot(int page) const {
  for (int i = 0; i < 4; ++i)
    if (kQuestPages[i] == page)
      return i;
  return -1;
}

std::vector<Widget *> MyMap::questPanels(int page) const {
  std::vector<Widget *> panels;
  tv::ui::PageView *view = pageView();
  for (const QuestPoint &point : kQuestPoints)
    if (point.page == page)
      if (Widget *panel = child(view ? view->getPage(page) : nullptr, point.panel))
        panels.push_back(panel);
  return panels;
}

void MyMap::MapRightCALLBACK(Widget *sender, TouchType type) {
  // A quest point's notice is showing: its panels are off while the quest is not finished.
  int slot = questSlot(m_iCurPageIndex);
  if (slot >= 0 && !m_bQuestDone[slot]) {
    std::vector<Widget *> panels = questPanels(m_iCurPageIndex);
    if (!panels.empty() &&
        std::none_of(panels.begin(), panels.end(), [](Widget *p) { return p->isTouchEnabled(); }))
      return;
  }
  if (type != TouchType::Ended)
    return;
  sender->setTouchEnabled(false);
  if (g_pOtherData)
    g_pOtherData->LoadOtherDataToSql();
  if (m_iCurPageIndex >= kLastPage) {
    setArrow(m_pRightArrow, false);
    showSidePicture("UI/map/map_next_icon.png", sender);
    return;
  }
  if (g_pMapUnlock[m_iCurPageIndex + 1] > 0) {
    if (tv::ui::PageView *view = pageView())
      view->scrollToPage(m_iCurPageIndex + 1);
    sender->setTouchEnabled(true);
    return;
  }
  const MapUnlockRules &rules = UnlockRulesOf(m_iCurPageIndex + 1);
  if (!rules.nextMap) {
    sender->setTouchEnabled(true);
    return;
  }
  QuestNeed need = nextMapNeed(*rules.nextMap);
  NoticeLook look = noticeLook(need.item);
  showNotice(look.picture, need.count, GetQuestNumber(need.item), look.needX, look.nowX,
             &MyMap::MapRightQuestWordCALLBACK);
}

void MyMap::MapRightQuestWordCALLBACK(tv::Node *) {
  if (Widget *right = rightPanel())
    if (right->isEnabled())
      right->setTouchEnabled(true);
}

void MyMap::showNotice(const std::string &picture, int need, int now, float needX, float nowX,
                       void (MyMap::*done)(tv::Node *)) {
  if (!m_pNotice)
    return;
  auto *bg = dynamic_cast<tv::ui::ImageView *>(child(m_pNotice, "bg_Image"));
  if (!bg)
    return;
  bg->loadTexture(picture);
  struct Number {
    const char *name;
    int value;
    float x;
  };
  for (Number number : {Number{"need_AtlasLabel", need, needX}, Number{"now_AtlasLabel", now, nowX}}) {
    auto *label = dynamic_cast<tv::ui::TextAtlas *>(child(bg, number.name));
    if (!label)
      continue;
    bool shown = need >= 0;
    label->setVisible(shown);
    if (!shown)
      continue;
    label->setString(std::to_string(number.value));
    label->setOpacity(0);
    label->setPositionX(number.x);
    label->runAction(
        tv::Sequence::create({tv::FadeIn::create(kNoticeFadeIn), tv::DelayTime::create(kNoticeHold),
                              tv::FadeOut::create(kNoticeFadeOut)}));
  }
  m_pNotice->setVisible(true);
  bg->stopAllActions();
  bg->setOpacity(0);
  bg->runAction(tv::Sequence::create({tv::FadeIn::create(kNoticeFadeIn), tv::DelayTime::create(kNoticeHold),
                                      tv::FadeOut::create(kNoticeFadeOut),
                                      tv::CallFuncN::create([this, done](tv::Node *n) {
                                        if (done)
                                          (this->*done)(n);
                                      })}));
}

void MyMap::showQuestWord(Widget *sender, TouchType type) {
  Widget *right = rightPanel();
  if (type != TouchType::Ended || !right || !right->isTouchEnabled())
    return;
  for (Widget *panel : questPanels(m_iCurPageIndex))
    panel->setTouchEnabled(false);
  for (const QuestPoint &point : kQuestPoints) {
    if (point.page != m_iCurPageIndex || sender->getName() != point.panel)
      continue;
    for (const GatedStage &gated : UnlockRulesOf(point.page + 1).gatedStages)
      if (gated.stage == point.stage) {
        NoticeLook look = noticeLook(gated.need.item);
        showNotice(look.picture, gated.need.count, GetQuestNumber(gated.need.item), look.needX, look.nowX,
                   &MyMap::MapQuestWordCALLBACK);
        return;
      }
  }
  MapQuestWordCALLBACK(sender);
}

void MyMap::MapQuestWordCALLBACK(tv::Node *) {
  // Every page's points, not only the page shown: the player may have turned away while the
  // notice showed, and a page left with its points off would ignore its right arrow.
  const std::vector<int> none;
  for (const QuestPoint &point : kQuestPoints) {
    // A finished quest point stays off.
    LoadStageProgress(MapTableName(point.page + 1));
    const std::vector<int> &stars = g_pOtherData ? g_pOtherData->m_iSmallMapStr : none;
    bool done = point.stage - 1 < static_cast<int>(stars.size()) && stars[point.stage - 1] > 0;
    if (Widget *panel = child(pageView() ? pageView()->getPage(point.page) : nullptr, point.panel))
      panel->setTouchEnabled(!done);
  }
  LoadStageProgress(g_sMapID);
}
