// The stage popup on the world map: the stamina check, then the stage's leaderboard and the
// start in the networked mode, or the start at once in the local mode.
#include "game/progress/MyRank.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"
#include "game/common/HostBridge.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/StageStart.h"
#include "game/progress/Stamina.h"
#include "game/save/Language.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stage/PassCondition.h"
#include "game/stagedata/StageRecords.h"
#include "protocol/GameNumbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using TouchType = tv::ui::Widget::TouchEventType;

// Decides at construction whether the chosen stage can be played and by which path. Without
// stamina it opens the purchase dialog and builds nothing more. Networked, MyConnect sends the
// request through m_wait, the answer comes to MyRankUpDate, and InitDate builds the panel whose
// button leads to startInit. Locally the panel is built at once and startInit runs on the next
// frame. The rows come from the shared list AllRankDate, which lives only as long as the popup,
// and the goals from vStepMessageXml, which is loaded for the chosen map just before use.
constexpr int kPanelZOrder = 10000;
// Tags in two layouts: the row values are looked up inside each player row, and the avatar tag
// serves both the rows and the player's own entry. kFirstRow is no layout tag but the one given to
// the first row added, so twenty rows take 500 to 519.
enum RankWidget {
  kRankList = 4,
  kOwnRow = 26,
  kOwnName = 30,
  kOwnScore = 31,
  kStart = 32,
  kRankClose = 35,
  kBar = 38,
  kRankThumb = 41,
  kRowRank = 8,
  kAvatar = 11,
  kRowName = 13,
  kRowScore = 20,
  kFirstRow = 500,
};
constexpr float kRowGap = 5, kTopMargin = 54, kRowIndent = 31;
const char *const kCrowns[] = {"UI/map/map_crown_gold_icon.png", "UI/map/map_crown_silver_icon.png",
                               "UI/map/map_crown_copper_icon.png"};
const char *const kCrownNames[] = {"crown_Gold", "crown_Silver", "crown_Copper"};

// The stage number the service knows the stage by.
int stageNumber(const StageChoice &stage) {
  // The choice counts from 1 and the service's function from 0: map 3, stage 5 is passed as 2 and
  // 4.
  return static_cast<int>(serviceStageNumber(stage.map - 1, stage.stage - 1));
}

void setText(tv::Node *root, int tag, const std::string &text) {
  if (auto *label = dynamic_cast<tv::ui::Text *>(tv::ui::seekWidgetByTag(root, tag)))
    label->setString(text);
}

void setAvatar(tv::Node *root, int avatar) {
  if (auto *image = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(root, kAvatar)))
    image->loadTexture(AvatarPicture(avatar));
}

// The widget's centre in the visible area, for the layouts placed at its centre.
void centreInVisibleArea(tv::Node *node) {
  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  tv::Size size = node->getContentSize();
  // Half the space left over on each axis. A panel of 500 by 700 in a visible area of 640 by 960
  // goes 70 right of and 130 above the origin.
  node->setPosition(director.getVisibleOrigin() +
                    tv::Vec2((visible.width - size.width) / 2, (visible.height - size.height) / 2));
}

} // namespace

// The picture numbers do not follow the avatar numbers: avatar 1 shows CH03 and avatar 2 shows
// CH02.
const char *AvatarPicture(int avatar) {
  switch (avatar) {
  case 1:
    return "UI/common/c_head_CH03_icon.png";
  case 2:
    return "UI/common/c_head_CH02_icon.png";
  case 3:
    return "UI/common/c_head_CH04_icon.png";
  default:
    return "UI/common/c_head_CH01_icon.png";
  }
}

MyRank *MyRank::create(const StageChoice &stage) {
  return tv::createAutoreleased<MyRank>(stage);
}

MyRank::MyRank(const StageChoice &stage) : m_stage(stage) {
  setName("rank_Popup");
  // The request below reads the name and avatar through this pointer, so without it the popup
  // stays empty.
  if (!g_pOtherData)
    return;
  g_Hp = LoadStamina();
  if (g_Hp < 1) {
    // No point left: the buy dialog on the map instead, and this popup stays empty.
    SceneSwitch::GameSwitchScene(kBuyStaminaOnMapScreen);
    // Leaving before MakeModal matters: the empty popup must not take the touches meant for the
    // purchase dialog.
    return;
  }
  if (!IsOnlineMode())
    InitDate();
  // In the local mode the panel is already there, but its high z-order keeps it above this dim
  // layer.
  tv::LayerColor *dim = tv::LayerColor::create({0, 0, 0, 150});
  dim->setName("rank_Dim");
  addChild(dim);
  isLink = isLink2 = 0;
  g_iMapIndex = m_stage.map - 1;
  if (IsOnlineMode()) {
    MyConnect();
  } else {
    // The stage starts without waiting for the player, on the first frame: the popup is
    // being added to the map, which the start removes.
    scheduleOnce([this](float) { startInit(); }, 0, "startInit");
  }
  MakeModal(this);
}

MyRank::~MyRank() {
  // The list is shared, so rows left in it could show up under the next stage's popup.
  AllRankDate.clear();
}

// The request is given to the wait as a function, so the reconnect dialog can send it again
// through this same method. The saved data is loaded first because the name and avatar sent come
// from it.
void MyRank::MyConnect() {
  m_wait.start([this](MyHttpLink::Done done) {
    g_pOtherData->LoadOtherDataToSql();
    hlink = MyHttpLink::getInstanceHttpLink();
    hlink->initDate(hashedDeviceID(), g_pOtherData->m_strPlayName, stageNumber(m_stage), 0,
                    g_pOtherData->m_iAvatarID, "", std::move(done));
  });
}

// Only status 1 counts as an answer. Any other value builds no panel and reports the failure to
// the wait.
ServiceWait::Next MyRank::MyRankUpDate(int status) {
  if (status != 1)
    return ServiceWait::Next::Failed;
  InitDate();
  return ServiceWait::Next::Done;
}

void MyRank::InitDate() {
  m_wait.removeOverlay();
  m_pPanel = tv::ui::LayoutReader::load("UI/rankingList.json");
  if (!m_pPanel)
    return;
  centreInVisibleArea(m_pPanel);
  addChild(m_pPanel, kPanelZOrder);
  showStage();

  auto *list = dynamic_cast<tv::ui::ScrollView *>(tv::ui::seekWidgetByTag(m_pPanel, kRankList));
  tv::Vec2 start;
  if (list) {
    list->setBounceEnabled(true);
    // Rows are placed downwards from just under the top of the scrolled content. Without a list
    // this stays at zero and the row loop does not run.
    start = {0, list->getInnerContainerSize().height - kTopMargin};
  }
  if (tv::ui::Widget *own = tv::ui::seekWidgetByTag(m_pPanel, kOwnRow)) {
    setText(own, kOwnName, IsOnlineMode() ? a_PlayerRankStruct.strName : "user");
    SetAtlasText(own, kOwnScore, IsOnlineMode() ? std::to_string(a_PlayerRankStruct.lScore) : "0");
    setAvatar(own, a_PlayerRankStruct.iAvatar);
  }
  // Stops at the twentieth row or at the end of the list, whichever comes first; an empty list
  // gives no rows.
  for (int i = 0; list && i < kRows && i < int(AllRankDate.size()); ++i) {
    tv::ui::Widget *row = tv::ui::LayoutReader::load("UI/playerInfo.json");
    if (!row)
      break;
    const TotalRankStruct &entry = AllRankDate[i];
    row->setName("rank_Row" + std::to_string(i + 1));
    // Each row lies its own height plus the gap below the one before. With content 1000 high and
    // rows 80 high they stand at 946, 861 and 776.
    row->setPosition(start.x + kRowIndent, start.y - (row->getContentSize().height + kRowGap) * i);
    list->addChild(row, 0, kFirstRow + i);
    SetAtlasText(row, kRowRank, std::to_string(i + 1));
    if (i < 3)
      if (tv::Sprite *crown = tv::Sprite::create(kCrowns[i])) {
        crown->setName(kCrownNames[i]);
        crown->setPosition(-10, 30);
        row->addChild(crown);
      }
    SetAtlasText(row, kRowScore, std::to_string(entry.lScore));
    setText(row, kRowName, entry.strName);
    setAvatar(row, entry.iAvatar);
  }
  if (list)
    list->addEventListener([this](tv::ui::ScrollView *view, tv::ui::ScrollView::EventType type) {
      onUIScrollViewEvent(view, type);
    });
  if (tv::ui::Widget *close = tv::ui::seekWidgetByTag(m_pPanel, kRankClose))
    close->addTouchEventListener([this](tv::ui::Widget *w, TouchType t) { ButtonCloseTouchEvent(w, t); });
  if (tv::ui::Widget *startButton = tv::ui::seekWidgetByTag(m_pPanel, kStart))
    startButton->addTouchEventListener(
        [this](tv::ui::Widget *w, TouchType t) { ButtonStartTouchEvent(w, t); });
}

void MyRank::showStage() {
  LoadMapMessage(m_stage.map); // the page shown, which need not be the map the lists were read for
  // Stages count from 1, the list from 0. A stage the list does not hold shows no goals, but the
  // rest of the panel is still built.
  const int index = m_stage.stage - 1;
  if (index < 0 || index >= static_cast<int>(vStepMessageXml.size()))
    return;
  const STEPMESSAGE &stage = vStepMessageXml[index];
  tv::Node *row = tv::Node::create();
  row->setName("stage_Goals");
  row->setPosition(44, 438);
  m_pPanel->addChild(row, 5);
  const tv::Color3B brown{90, 54, 32};
  tv::Label *number = tv::Label::create(
      tv::format(CurrentLanguage() == "en" ? "Stage %d" : "第%d关", m_stage.stage), "Arial", 24);
  number->setName("stage_Number");
  number->setColor(brown);
  number->setAnchorPoint({0, 0.5f});
  row->addChild(number);
  // x is the left edge of the next item and grows by what each item takes up. After a number 90
  // wide the first goal starts at 118. Its picture, 60 by 68, is scaled by half to 30 wide, so the
  // count stands at 152. A count 36 wide puts the next goal at 206.
  float x = number->getContentSize().width + 28;
  const std::pair<int, int> goals[] = {{stage.iTaskType1, stage.iTaskNum1},
                                       {stage.iTaskType2, stage.iTaskNum2},
                                       {stage.iTaskType3, stage.iTaskNum3}};
  for (auto [kind, count] : goals) {
    // Kind -1 means no goal. It is skipped before x moves, so it leaves no gap in the row.
    tv::Sprite *picture = kind == -1 ? nullptr : tv::Sprite::create(PassCondition::GoalPicture(kind));
    if (!picture)
      continue;
    // Every picture is brought to a height of 34. The lower bound of 1 prevents a division by zero
    // for an empty picture.
    float scale = 34 / std::max(picture->getContentSize().height, 1.0f);
    picture->setScale(scale);
    picture->setAnchorPoint({0, 0.5f});
    picture->setPosition(x, 0);
    row->addChild(picture);
    x += picture->getContentSize().width * scale + 4;
    // A limit (a negative count) is what must not be reached: in red, as on the goal panel.
    tv::Label *times = tv::Label::create(tv::format("×%d", std::abs(count)), "Arial", 22);
    times->setName("goal_Count");
    times->setColor(count < 0 ? tv::Color3B{220, 30, 30} : brown);
    times->setAnchorPoint({0, 0.5f});
    times->setPosition(x, 0);
    row->addChild(times);
    x += times->getContentSize().width + 18;
  }
}

void MyRank::onUIScrollViewEvent(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType type) {
  if (type != tv::ui::ScrollView::EventType::Scrolling || !m_pPanel)
    return;
  tv::ui::Widget *bar = tv::ui::seekWidgetByTag(m_pPanel, kBar);
  tv::ui::Widget *thumb = bar ? tv::ui::seekWidgetByTag(bar, kRankThumb) : nullptr;
  float inner = list->getInnerContainerSize().height;
  // A thumb is only looked for inside a bar, so testing the thumb covers both. The height test
  // protects the division below.
  if (!thumb || inner <= 0)
    return;
  // The scrolled distance less the thumb's height, as a share of the content, is scaled to the
  // bar's position plus half its height. With 400 scrolled, a thumb of 40, content of 1000 and a
  // bar at 200 that is 300 high, it is 0.36 times 350, or 126.
  float y = (std::abs(list->getInnerContainerPosition().y) - thumb->getContentSize().height) / inner *
            (bar->getPositionY() + bar->getContentSize().height / 2);
  thumb->setPositionY(y);
}

void MyRank::MyCloyr() {
  // The calls after this one must not use members; they take only constants.
  SceneSwitch::GameLeaveScene(kRankScreen); // this popup is gone from here on
  SceneSwitch::GameLeaveScene(kMapScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void MyRank::ButtonStartTouchEvent(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  startInit();
}

void MyRank::ButtonCloseTouchEvent(tv::ui::Widget *, TouchType type) {
  if (type != TouchType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  SceneSwitch::GameLeaveScene(kRankScreen);
}

// Reached from the start button or from the scheduled first frame. A successful start removes the
// map and this popup with it, so nothing may follow the call that uses a member. A failure is only
// logged, and nothing here closes the popup.
void MyRank::startInit() {
  std::string error;
  if (!StartStageFromMap(m_stage, error))
    tv::log("stage popup: the stage cannot start: %s", error.c_str());
}
