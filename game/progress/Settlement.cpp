// The results of a stage: the panel, the counting score, the stars and their saving, the
// unlocking rules, and the ways on (next, replay, main menu). The reward box is in
// SettlementReward.cpp.
#include "game/progress/Settlement.h"

#include <algorithm>
#include <cstdint>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/HostBridge.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/Sounds.h"
#include "game/progress/Stamina.h"
#include "game/progress/UnlockRules.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/MapProgress.h"
#include "game/save/MapStarNum.h"
#include "game/save/OtherData.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "protocol/GameNumbers.h"

using tv::ui::Widget;
using TouchType = tv::ui::Widget::TouchEventType;

// Shows a finished stage's result and saves it. The panel drops in, BgDropCallback starts the
// count, update runs the digits up to the score, and SettlementLevel then fixes the stars, saves
// them and plays them one after another. The buttons stay disabled through all this; when
// networked they also wait until the score report is answered. Each button goes through leadOn,
// which retries a failed save and deals with an unopened reward box before leaving. Without its
// layout the screen skips the show, saves, and moves on to the map.
Settlement *g_pSettlement = nullptr;

namespace {

enum ResultsWidget {
  kClearedStamp = 3040,
  kFailedStamp = 3125,
  kReplayButton = 3093,
  kMenuButton = 3096,
  kNextButton = 3079,
};

// Tied to the clamp in drawDigits: 99999999 is the largest number that fits eight cells, so the
// two change together.
constexpr int kDigitCount = 8;
constexpr float kDigitCell = 25;
const char kScoreDigits[] = "UI/fonts/fonts_figure_number.png";

// One counting step towards `target`: a tenth of a long way, one at a time close by.
int stepTowards(int value, int target) {
  // From 0 towards 95 the values run 9, 17, 24 and so on, as each step takes a tenth of what is
  // left. At a distance of 10 or more that tenth is at least 1, so the value cannot stall, and a
  // distance of 1 lands on the target. A target below the value works the same way downwards.
  int diff = target - value;
  int size = diff < 0 ? -diff : diff;
  if (size >= 10)
    return value + diff / 10;
  if (size >= 2)
    return value + (diff > 0 ? 1 : -1);
  return target;
}

} // namespace

int SettlementStars(int score, bool cleared) {
  return cleared ? rules::StarsFor(gCurrentcheckpoint, score) : 0;
}

Settlement *Settlement::create(const StageChoice &stage) {
  return tv::createAutoreleased<Settlement>(stage);
}

Settlement::Settlement(const StageChoice &stage) : m_stage(stage) {
  g_pSettlement = this;
  m_tReward1 = m_tReward2 = m_tReward3 = REAWARD{};
  SettlementInit();
}

Settlement::~Settlement() {
  // The counting sound loops, so a layer removed in the middle of the count has to stop it here or
  // it would play on.
  if (m_iCountSound)
    tv::AudioEngine::shared().stopEffect(m_iCountSound);
  // A newer results layer may already have put itself in the global; the check keeps this one from
  // clearing it.
  if (g_pSettlement == this)
    g_pSettlement = nullptr;
}

Widget *Settlement::find(const char *name) const {
  // Null stands both for a missing panel and for a missing widget, so callers test the result and
  // pass over what the layout lacks.
  return m_pPanel ? tv::ui::seekWidgetByName(m_pPanel, name) : nullptr;
}

Widget *Settlement::button(int tag) const {
  return m_pPanel ? tv::ui::seekWidgetByTag(m_pPanel, tag) : nullptr;
}

void Settlement::enableButtons(bool enabled) {
  for (int tag : {kReplayButton, kMenuButton, kNextButton})
    if (Widget *b = button(tag)) {
      b->setEnabled(enabled);
      b->setTouchEnabled(enabled);
    }
}

// --- building the panel

void Settlement::SettlementInit() {
  m_pPanel = tv::ui::LayoutReader::load("UI/account.json");
  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Vec2 centre = VisibleCentre();

  // Under the panel: the stage's background, dimmed.
  AddBackground(this, "BG/bg01.jpg", -1);
  tv::LayerColor *dim = tv::LayerColor::create({0, 0, 0, 125}, visible.width, visible.height);
  dim->setPosition(origin);
  addChild(dim, 0);

  MakeModal(this);

  if (!m_pPanel) {
    // The log names the missing layout. The result is still saved, and the player is taken
    // on to the map rather than left on a screen without buttons.
    SetSettlementPosition();
    // No count will run on this path, so the total is set at once; SettlementStars judges the
    // stars by it.
    m_iTotalScore = m_iStageScore;
    m_iStarNum = SettlementStars(m_iTotalScore, isCleaRance);
    SaveResult();
    // Put off to a later frame because the constructor is still running, and leaving now would
    // take away a layer that is not finished.
    scheduleOnce([this](float) { NextButtonCallBack(); }, 0, "NextButtonCallBack");
    return;
  }
  for (int tag : {kClearedStamp, kFailedStamp})
    if (Widget *stamp = button(tag))
      stamp->setVisible(false);
  struct Bind {
    int tag;
    void (Settlement::*handler)(Widget *, TouchType);
  };
  for (Bind bind :
       {Bind{kReplayButton, &Settlement::ContinueCallback}, Bind{kMenuButton, &Settlement::MonsterCallback},
        Bind{kNextButton, &Settlement::NextCallback}})
    if (Widget *b = button(bind.tag)) {
      auto handler = bind.handler;
      b->addTouchEventListener([this, handler](Widget *w, TouchType t) { (this->*handler)(w, t); });
    }
  enableButtons(false);

  // Sets m_iStageScore, which the career points below add, and needs the panel loaded to move its
  // widgets.
  SetSettlementPosition();

  tv::Size size = m_pPanel->getContentSize();
  m_pPanel->setAnchorPoint({0, 0});
  // With the anchor at the lower left corner, this puts the panel's bottom edge on the top of the
  // visible area, just out of sight. A panel 600 wide around a centre of 480 starts at x 180.
  m_pPanel->setPosition(centre.x - size.width / 2, origin.y + visible.height);
  addChild(m_pPanel, 2);

  PlayLoopingMusic(isCleaRance ? "sound/music/count_win.mp3" : "sound/music/count_fail.mp3");

  if (MapNumberOfTable(g_sMapID)) {
    Database::initDB("tav.db");
    // g_sMapID goes into the query as a table name, so the check above admits only names with a
    // map number. The current stage is left out of the sum because its stars are not settled yet.
    Database::getStarNum(
        sqlFormat("select sum(EasyStarsNum) from %s where id<>%d", g_sMapID.c_str(), g_iCheckpointID));
    Database::closeDB();
  }
  if (g_pOtherData)
    g_pOtherData->LoadOtherDataToSql(); // brings the career counters
  // Raised only after the load above, which would otherwise overwrite the new round with the
  // stored number.
  ++careerdata[kCareerRounds];
  // Every result counts towards the total score, in both modes, not only one whose box opens.
  careerdata[kCareerPoints] = static_cast<int>(
      std::min<int64_t>(int64_t(careerdata[kCareerPoints]) + std::max(m_iStageScore, 0), INT32_MAX));
  Database::initDB("tav.db");
  Database::ModifyData(sqlFormat("update CareerPage set rounds = %d ,points = %d where ID = %d ",
                                 careerdata[kCareerRounds], careerdata[kCareerPoints], 1));
  Database::closeDB();

  // The rest point lies 50 above the centre because the elastic move that follows brings the panel
  // down by those 50. Counting starts only when both moves are over.
  tv::Vec2 rest{centre.x - size.width / 2, centre.y - size.height / 2 + 50};
  m_pPanel->runAction(tv::Sequence::create({tv::EaseExponentialIn::create(tv::MoveTo::create(0.5f, rest)),
                                            tv::EaseElasticOut::create(tv::MoveBy::create(1.0f, {0, -50})),
                                            tv::CallFunc::create([this] { BgDropCallback(); })}));

  rollBox();
  static const char *const kStars[] = {"winLeft_Image", "winMiddle_Image", "winRight_Image"};
  for (int i = 0; i < 3; ++i)
    if ((m_pStar[i] = find(kStars[i])))
      m_pStar[i]->setVisible(false);
}

void Settlement::SetSettlementPosition() {
  SceneSwitch::GameLeaveScene(kStageScreen);
  m_iStageScore = iGameCount;
  // A time stage is judged by its score alone.
  bool threeStars =
      m_iStageScore >= gCurrentcheckpoint.iThreeStarScore && (isCleaRance || gCurrentcheckpoint.iTime != 0);
  // Without three stars there is no box, so the buttons and the digits move up into its place. On
  // the path without a panel the lookups give null and only the score and the flag are set.
  if (!threeStars) {
    if (Widget *box = find("box_Panel"))
      box->setVisible(false);
    for (int tag : {kReplayButton, kMenuButton, kNextButton})
      if (Widget *b = button(tag))
        b->setPositionY(b->getPositionY() + 120);
    if (Widget *digits = find("accountString_Panel"))
      digits->setPositionY(digits->getPositionY() + 100);
    return;
  }
  m_bThreeStarRewards = true; // given with the stars, once the score is counted
}

// --- counting the score

void Settlement::BgDropCallback() {
  if (Widget *strip = find("accountString_Panel"))
    for (int i = 0; i < kDigitCount; ++i) {
      // All cells use the same strip of digits, cut to one cell each. They stand 22 apart, from x
      // 242 to 396. If the picture is missing the loop ends and drawDigits skips the empty
      // entries.
      m_pDigit[i] = tv::Sprite::create(kScoreDigits);
      if (!m_pDigit[i])
        break;
      m_pDigit[i]->setTextureRect(
          tv::Rect(0, 0, kDigitCell, m_pDigit[i]->getTexture()->contentSize().height));
      m_pDigit[i]->setPosition(242 + 22.0f * i, 45);
      m_pDigit[i]->setName("digit_" + std::to_string(i + 1));
      strip->addChild(m_pDigit[i], 1);
    }
  drawDigits(0);
  if (Widget *stamp = button(isCleaRance ? kClearedStamp : kFailedStamp)) {
    stamp->setVisible(true);
    stamp->setScale(3);
    stamp->runAction(tv::Sequence::create({tv::ScaleTo::create(0.2f, 1), tv::DelayTime::create(0.35f)}));
  }
  // As with music, 0 means sound is on. The id is kept so that the loop can be stopped, and 0 in
  // m_iCountSound means nothing is playing.
  if (isSoundOpen == 0)
    m_iCountSound = tv::AudioEngine::shared().playEffect("sound/effect/SE_Account.wav", true);
  m_bCounting = true;
  scheduleUpdate();
}

void Settlement::drawDigits(int value) {
  int shown = std::clamp(value, 0, 99999999);
  bool leading = true;
  for (int i = 0; i < kDigitCount; ++i) {
    int power = 1;
    for (int k = i; k < kDigitCount - 1; ++k)
      power *= 10;
    // For 1234 the cell at index 4 has power 1000 and shows 1, while the four before it are hidden
    // as leading zeros. The last cell is exempt from hiding, so a score of 0 still shows one 0.
    int digit = shown / power % 10;
    leading = leading && digit == 0 && i < kDigitCount - 1;
    if (!m_pDigit[i])
      continue;
    m_pDigit[i]->setVisible(!leading);
    tv::Rect rect = m_pDigit[i]->getTextureRect();
    // Only the x of the cut changes: digit 7 starts at 175 in the strip.
    m_pDigit[i]->setTextureRect(tv::Rect(digit * kDigitCell, rect.origin.y, kDigitCell, rect.size.height));
  }
}

void Settlement::update(float) {
  if (!m_bCounting)
    return;
  // Two values chase each other: the shown score heads for the stage score, and the total, which
  // is what the digits display, heads for the shown score. With a score of 50 from 0, the first
  // frame gives 5 and 1, the second 9 and 2.
  m_iShownScore = stepTowards(m_iShownScore, m_iStageScore);
  if (m_iShownScore == m_iStageScore)
    m_iShownBeastScore = stepTowards(m_iShownBeastScore, m_iBeastScore * 10);
  m_iTotalScore = stepTowards(m_iTotalScore, m_iShownScore);
  drawDigits(m_iTotalScore);
  // Done once the shown score has arrived and the total has caught up with it.
  if (m_iShownScore != m_iStageScore || m_iTotalScore != m_iShownScore)
    return;
  m_bCounting = false;
  unscheduleUpdate();
  if (m_iCountSound)
    tv::AudioEngine::shared().stopEffect(m_iCountSound);
  // Cleared so that the destructor does not stop the same id again.
  m_iCountSound = 0;
  SettlementLevel();
}

// --- stars

void Settlement::SettlementLevel() {
  m_iStarNum = SettlementStars(m_iTotalScore, isCleaRance);
  // Saved before the first star plays, so closing the game during the animation does not lose the
  // result.
  SaveResult();
  // With no star there is no animation to wait for, and the score report at its end is skipped as
  // well.
  if (m_iStarNum >= 1)
    playStar(0);
  else
    enableButtons(true);
}

bool Settlement::SaveResult() {
  int savedLevel = g_iCheckpointLevel;
  std::string problem;
  bool saved = false;
  {
    // A game killed meanwhile has saved all of the result or none of it: no reward without
    // its stars, no stars without the stage they open.
    SaveTransaction result;
    if (m_bThreeStarRewards)
      giveThreeStarRewards();
    if (m_iStarNum == 3)
      GiveStamina(1);
    DataUpdate();
    saved = result.Commit(&problem);
  }
  m_bResultUnsaved = !saved;
  if (!saved) {
    g_iCheckpointLevel = savedLevel; // none of it is in the save: all of it is written again
    std::string text = "The result of this stage could not be saved (" + problem +
                       "). It is kept: make room on the device, then go on to save it again.";
    tv::log("Settlement: %s", text.c_str());
    tv::MessageBox::show("Tavrin", text);
  }
  return saved;
}

void Settlement::playStar(int index) {
  PlayEffectSound("sound/effect/SE_Winstar.mp3");
  // Holds a count, not an index: the star now playing is m_iStarShown - 1 and the next one is
  // m_iStarShown. For three stars the indexes are 0, 1 and 2, and the chain ends when the count
  // reaches 3.
  m_iStarShown = index + 1;
  Widget *star = m_pStar[index];
  tv::ArmatureDataManager::shared().addArmatureFileInfo("fx_ued/fx_ued.json");
  tv::Armature *effect = star ? tv::Armature::create("fx_ued") : nullptr;
  if (!effect) {
    // Without the effect the star simply appears.
    if (star)
      star->setVisible(true);
    // Called by hand because no animation will report its end; without this the chain would stop
    // and the buttons stay disabled.
    SartsSacleCallback(nullptr, tv::MovementEventType::Complete, "countstar");
    return;
  }
  if (star)
    star->setVisible(false);
  effect->setPosition(star->getPosition() + tv::Vec2{3, -4});
  m_pPanel->addChild(effect, 10);
  effect->getAnimation()->setSpeedScale(1.2f);
  effect->getAnimation()->setMovementEventCallFunc(
      [this](tv::Armature *a, tv::MovementEventType type, const std::string &movement) {
        SartsSacleCallback(a, type, movement);
      });
  effect->getAnimation()->play("countstar", 0);
}

void Settlement::SartsSacleCallback(tv::Armature *armature, tv::MovementEventType type, const std::string &) {
  // The effect reports other movement events too, and reacting to them would start the next star
  // early.
  if (type != tv::MovementEventType::Complete)
    return;
  if (Widget *star = m_pStar[m_iStarShown - 1]) {
    star->setVisible(true);
    star->setScale(1);
  }
  if (armature) {
    armature->getAnimation()->stop();
    // Removed from a later frame: the armature is delivering this event.
    armature->runAction(tv::Sequence::create({tv::DelayTime::create(0), tv::RemoveSelf::create()}));
  }
  if (m_iStarShown < m_iStarNum) {
    playStar(m_iStarShown);
    return;
  }
  if (m_bBoxOffered && m_iStarNum == 3)
    shakeBox();
  if (IsOnlineMode())
    reportScore(); // the buttons wait for the service's answer
  else
    letPlayerOn();
}

void Settlement::letPlayerOn() {
  // Every path that ends the wait comes here: no network mode, no player data, or a successful
  // report. The box takes touches only if it was offered and is still closed.
  enableButtons(true);
  if (m_pBox && m_bBoxOffered && !m_bBoxOpened)
    m_pBox->setTouchEnabled(true);
}

// --- the score report (networked)

void Settlement::reportScore() {
  OtherData *data = g_pOtherData;
  if (!data) {
    letPlayerOn();
    return;
  }
  // Loaded before the request is built, since the request reads the name, avatar and state string
  // from this object as it is sent.
  data->LoadDataStrData();
  data->LoadOtherDataToSql();
  m_wait.start([this, data](MyHttpLink::Done done) {
    // The stage choice counts from 1 and serviceStageNumber is given numbers from 0, so map 2,
    // stage 5 is passed as 1 and 4.
    const int stage = static_cast<int>(serviceStageNumber(m_stage.map - 1, m_stage.stage - 1));
    MyHttpLink::getInstanceHttpLink()->initDate(hashedDeviceID(), data->m_strPlayName, stage, m_iTotalScore,
                                                data->m_iAvatarID, data->GetStrData(), std::move(done));
  });
}

ServiceWait::Next Settlement::MySettlementUpDate(int status) {
  m_wait.removeOverlay();
  // Any status but 1 leaves the buttons disabled and returns Failed, upon which ServiceWait puts
  // up the reconnect dialog.
  if (status == 1) {
    letPlayerOn();
    Widget *rank = find("rank_Panel");
    if (!rank)
      return ServiceWait::Next::Done;
    tv::Vec2 home = rank->getPosition();
    rank->setVisible(true);
    // Starts 100 above its place in the layout and slides down to it. The place is read first, so
    // the move ends exactly there.
    rank->setPosition(home + tv::Vec2{0, 100});
    rank->runAction(tv::MoveTo::create(0.5f, home));
    if (auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByName(rank, "word_AtlasLabel")))
      label->setString(std::to_string(std::max(a_PlayerRankStruct.iRank, 0)));
    return ServiceWait::Next::Done;
  }
  return ServiceWait::Next::Failed;
}

void Settlement::MyConnect() {
  reportScore();
}

void Settlement::MyCloyr() {
  // Giving up drops only the report; SaveResult has already run by the time a report is sent.
  SceneSwitch::GameLeaveScene(kResultsScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void Settlement::DataUpdate() {
  // An equal result returns as well: with 2 stars saved, only a 3 is written and runs the unlock
  // rules.
  if (m_iStarNum <= g_iCheckpointLevel)
    return;
  SaveStageStars(g_sMapID, g_iCheckpointID, m_iStarNum);
  RunUnlockRules();
  // Both modes remember the saved stars, so a weaker replay never overwrites them.
  g_iCheckpointLevel = m_iStarNum;
}

// --- leading on

void Settlement::NextCallback(Widget *, TouchType type) {
  if (type == TouchType::Ended)
    leadOn(&Settlement::NextButtonCallBack);
}

void Settlement::ContinueCallback(Widget *, TouchType type) {
  if (type == TouchType::Ended)
    leadOn(&Settlement::ContinueButtonCallBack);
}

void Settlement::MonsterCallback(Widget *, TouchType type) {
  if (type == TouchType::Ended)
    leadOn(&Settlement::MonsterButtonCallback);
}

void Settlement::leadOn(void (Settlement::*action)()) {
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  // A result the save could not take is written before the player leaves it behind.
  if (m_bResultUnsaved && !SaveResult())
    return;
  // The chosen way on is handed to PlayQuestShow instead of being run here, so the tap's
  // destination is not lost while the box is still closed.
  if (m_iStarNum == 3 && m_bBoxOffered && !m_bBoxOpened) {
    PlayQuestShow(action);
    return;
  }
  (this->*action)();
}

void Settlement::NextButtonCallBack() {
  PlayLoopingMusic("sound/music/home.mp3");
  SceneSwitch::GameLeaveScene(kResultsScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}

void Settlement::MonsterButtonCallback() {
  PlayLoopingMusic("sound/music/home.mp3");
  SceneSwitch::GameLeaveScene(kResultsScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void Settlement::ContinueButtonCallBack() {
  // The point is spent before anything is left, so a refusal keeps the results on screen and the
  // other buttons usable.
  if (!SpendStaminaPoint()) {
    if (IsOnlineMode())
      SceneSwitch::GameSwitchScene(kBuyStaminaOnResultsScreen);
    else
      showLowStamina();
    return;
  }
  const StageChoice stage = m_stage; // leaving removes this layer
  SceneSwitch::GameLeaveScene(kResultsScreen);
  SceneSwitch::GameSwitchScene(kStageScreen, stage);
}

void Settlement::showLowStamina() {
  // One notice at a time: it removes itself after the five-second fade, and from then on another
  // tap can show it again.
  if (getChildByTag(kLowStaminaTag))
    return;
  tv::Sprite *low = tv::Sprite::create("UI/main/main_low_icon.png");
  if (!low)
    return;
  low->setAnchorPoint({0.5f, 0.5f});
  low->setPosition(VisibleCentre());
  addChild(low, 10001, kLowStaminaTag);
  low->runAction(tv::Sequence::create({tv::FadeOut::create(5.0f), tv::RemoveSelf::create()}));
}
