#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "game/progress/MyLayer.h"
#include "game/progress/ServiceWait.h"
#include "game/stagedata/StageRecords.h"

namespace tv {
class Sprite;
class Armature;
enum class MovementEventType;
} // namespace tv

// The world map: one page per opened map with its stage buttons, their stars and locks,
// the page dots and arrows, the notices of what opens a closed map or a locked stage, the
// reveal of a newly opened map, and the stamina counter with its countdown.
// Its code is split by job: MyMap.cpp builds it and holds its buttons, MapPages.cpp draws
// and turns the pages, MapNotices.cpp tells what a closed map or a gated stage needs,
// MapReveal.cpp reveals a newly opened map, MapStamina.cpp keeps the stamina clock.
class MyMap : public tv::Layer {
public:
  static constexpr int kStageSlots = 50;

  static MyMap *create();
  MyMap();

  void MyInit();
  void InitCurStateData(int page);
  void InitSmallStageData();
  void initAllSmallStage();
  void ShowSmallStageDate();

  // Draws page `page` of the paged view under `root` by its map's state.
  void DrawOcclusion(tv::Node *root, int page);
  void ShowStageAtMap(tv::Node *cloud);
  void ScanCallBack(tv::Node *node);
  void ScanMapCallBack(tv::Node *cloud);

  void pageViewEvent(tv::ui::PageView *sender, tv::ui::PageView::EventType type);
  void MapLeftCALLBACK(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void MapRightCALLBACK(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void SideTouchCALLBACK(tv::Node *node);
  void MapRightQuestWordCALLBACK(tv::Node *node);
  void showQuestWord(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void MapQuestWordCALLBACK(tv::Node *node);
  void AnimationRemove(tv::Armature *animation, tv::MovementEventType movementType,
                       const std::string &movementName);

  // Stage popup and the map's buttons.
  void selectStage(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void CloseButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void EquipButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ShopButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void BeastButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void CareerButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);

  // Stamina: the first update adds what came back while away (locally; the networked mode
  // waits for the service's clock instead); the countdown runs every second.
  void MyMapUpDate(float dt);
  void CountDownTime2(float dt); // local
  void CountDownTime(float dt);  // networked
  // The reconnect dialog's buttons: ask the service again, or leave for the main menu.
  void MyConnect();
  void MyCloyr();
  // The counter after a purchase in the buy dialog, and the notice that says what was bought.
  void ShowBoughtStamina(int points, bool five);

  int m_iCurPageIndex = 0;
  int m_iSelectStage = 0;
  int m_iOpenMapNum = 0;
  int m_iDrawnPage = -1;
  int m_iRemainSec = 0;
  int m_iMinute = 0;
  int m_iSecond = 0;
  // Networked: the wait for the service's clock; the dim overlay stays under its dialog.
  ServiceWait m_wait{this,
                     {0.1f, ServiceWait::kGivingUpPoll, true, MyLayer::kZOrder + 1},
                     [this](int status) { return serverTimeAnswered(status); },
                     [this] { MyConnect(); },
                     [this] { MyCloyr(); }};
  bool m_bArrowBob = false;
  bool m_bQuestDone[4] = {}; // pages 0, 9, 11, 12
  tv::ui::Widget *m_pStageButton[kStageSlots] = {};
  tv::ui::Widget *m_pLastRevealStage = nullptr;

protected:
  ~MyMap() override;

private:
  // The widgets of "UI/map.json" found by tag.
  enum MapWidget : int {
    kPageViewTag = 1826,
    kMapMenuTag = 1875,
    kMapCloseTag = 3055,
    kEquipTag = 3059,
    kShopTag = 3060,
    kBeastTag = 3061,
    kCareerTag = 3062,
    kDotStripTag = 20278,
    kCounterTag = 53651,
    kPageCoverTag = 20368,
    kCloudTag = 20021,
    kDotMarkTag = 20341,
    kSidePictureTag = 12138,
  };
  static constexpr int kLastPage = kMapCount - 1;
  // A quest point on a page: the gated stage whose requirement it tells.
  struct QuestPoint {
    int page;
    const char *panel;
    int stage; // from 1
  };
  static constexpr QuestPoint kQuestPoints[] = {
      {0, "quest_Panel", 5},    {9, "quest74_Panel", 3},   {9, "quest75_Panel", 4},
      {11, "quest89_Panel", 3}, {12, "quest101_Panel", 9},
  };

  static tv::ui::Widget *child(tv::Node *root, const std::string &name);
  static void setShown(tv::Node *root, const char *name, bool shown);
  // The three star slots of a stage button, with `lit` of their stars lit (none for any other value).
  static void showStars(tv::ui::Widget *button, bool shown, int lit);
  tv::ui::PageView *pageView() const;
  tv::ui::Widget *frame() const;
  tv::ui::Widget *menu() const;
  tv::ui::Widget *rightPanel() const;
  tv::ui::Widget *leftPanel() const;
  void setArrow(tv::ui::Widget *arrow, bool light);
  void markDot(int page);
  // Stage buttons "m_1".. of a page, in stage order.
  static std::vector<tv::ui::Widget *> stageButtons(tv::Node *page);
  static tv::ui::Widget *segment(tv::Node *page, int number);
  void bobArrow(tv::ui::Widget *arrow);
  // The quest panels of a page, and whether its quest is finished.
  std::vector<tv::ui::Widget *> questPanels(int page) const;
  int questSlot(int page) const;
  // The notice: `picture` in its background, with the needed and the owned counts when given.
  void showNotice(const std::string &picture, int need, int now, float needX, float nowX,
                  void (MyMap::*done)(tv::Node *));
  void showSidePicture(const char *picture, tv::ui::Widget *panel);
  // The counter, the full picture and the time labels.
  void showStamina(int points);
  void showCountdown();
  void askServerTime();
  ServiceWait::Next serverTimeAnswered(int status);
  void startCountdown(int remain, const char *key, void (MyMap::*tick)(float));
  void countDown(bool online);
  void savePage();
  void leaveFor(int tag);

  tv::ui::Widget *m_pRoot = nullptr;
  tv::ui::Widget *m_pNotice = nullptr;
  tv::Sprite *m_pFullWord = nullptr;
  tv::ui::Widget *m_pLeftArrow = nullptr;
  tv::ui::Widget *m_pRightArrow = nullptr;
  std::vector<tv::ui::Widget *> m_vPagePoint;
};

extern MyMap *g_pMyMap;
