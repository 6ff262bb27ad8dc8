// The stage's left-hand HUD: stage number, limit bar, the character with the equipped weapon,
// bullets and reload, the pause button, and in step stages the goal numbers and the goal test.
#include "game/stage/GameMenu.h"

#include <algorithm>
#include <cstdlib>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/common/SoundSwitches.h"
#include "game/save/OtherData.h"
#include "game/stage/GamePlot.h"
#include "game/stage/GameTimer.h"
#include "game/stagedata/StageRecords.h"

GameMenu *g_pGameMenu = nullptr;

namespace {

using TouchType = tv::ui::Widget::TouchEventType;

constexpr int kLayoutZ = 2, kTimeBarZ = 10;
constexpr int kTimePanelTag = 1296, kPauseButtonTag = 1310, kTimeBarMarkTag = 1317;
constexpr int kGoalPanelFrameTag = 148, kGoalPanelTag = 192;
// One shot is loaded at the start and three reloads add three each, so 1 + 3 * 3 = 10 shots is the
// most that can be loaded, which matches the ten icons.
constexpr int kMaxReloads = 3, kShotsPerReload = 3, kBulletIcons = 10;
const tv::Color3B kBarTint{17, 255, 255};
const tv::Vec2 kStepBarAt{60, 60}, kPeopleAt{100, 15};

// The number of the first stage of each map page.
constexpr int kFirstStageOfPage[] = {1, 11, 16, 21, 31, 41, 51, 56, 61, 72, 82, 87, 93};

// The goal slots of the board's right-hand panel: picture and number label.
struct GoalSlot {
  int picture, label;
};
// Indexed by slot - 1, so slot 1 is the first row.
constexpr GoalSlot kGoalSlots[] = {{1631, 1632}, {1627, 1628}, {319, 1612}};

// In this mode the weapon and the bullet stock are read from the online rows of the player data
// instead of the local ones.
bool isNetworked() {
  return m_iConOrLockMode == 1;
}

// Kinds 23 to 27 index kEnemies from 0, so kind 25 gives kEnemies[2]. A kind without a picture
// here gives null, and the caller then draws no icon.
const char *goalPicture(int kind) {
  static const char *const kEnemies[] = {"UI/main/gem/pr10.png", "UI/main/gem/pr12.png",
                                         "UI/main/gem/pr14.png", "UI/main/gem/pr16.png",
                                         "UI/main/gem/pr18.png"};
  switch (kind) {
  case 20:
    return "UI/main/roadblock.png";
  case 21:
    return "UI/main/grid.png";
  case 22:
    return "UI/main/poison.png";
  default:
    return kind >= 23 && kind <= 27 ? kEnemies[kind - 23] : nullptr;
  }
}

// Looked up again on each call through the board, which may not exist yet or any more; null when
// the board, the frame or the panel is missing.
tv::Node *goalPanel() {
  tv::Node *root = g_pGameLogic ? tv::ui::seekWidgetByTag(g_pGameLogic, kGoalPanelFrameTag) : nullptr;
  return root ? tv::ui::seekWidgetByTag(root, kGoalPanelTag) : nullptr;
}

} // namespace

// Gives 1 to 7, or 0 for no weapon or no player data. Code that picks displays or movements by
// weapon number relies on that range.
int EquippedWeapon() {
  if (!g_pOtherData)
    return 0;
  OtherData &player = *g_pOtherData;
  if (isNetworked()) {
    int weapon = 0;
    // The last equipped one wins, should the state string mark several.
    for (int i = 0; i < 7; ++i) {
      // The result is read from m_iWeaponOnLine straight after the load. The value 2 counts as
      // equipped, and row i stands for weapon i + 1, so row 4 is weapon 5.
      player.LoadWeaponOnline(i);
      if (player.m_iWeaponOnLine == 2)
        weapon = i + 1;
    }
    return weapon;
  }
  player.LoadPeopleToSql();
  return player.m_iTypeWeapon >= 1 && player.m_iTypeWeapon <= 7 ? player.m_iTypeWeapon : 0;
}

GameMenu *GameMenu::create() {
  return tv::createAutoreleased<GameMenu>();
}

GameMenu::GameMenu() {
  g_pGameMenu = this;
  LoadMenu();
}

GameMenu::~GameMenu() {
  // The board may outlive the HUD, so it must stop reporting to it before the HUD is gone.
  if (g_pGameLogic)
    g_pGameLogic->RemoveListener(this);
  // Cleared only while it still points here: a newer HUD may have registered itself before this
  // one is destroyed.
  if (g_pGameMenu == this)
    g_pGameMenu = nullptr;
}

// A time limit of 0 makes it a step stage; the ring's place, the goal test and the way the stage
// ends all branch on this.
bool GameMenu::IsTimeStage() const {
  return gCurrentcheckpoint.iTime != 0;
}

void GameMenu::GoalCounted() {
  UpDateTask();
}

void GameMenu::ScoreChanged(int score) {
  if (!IsTimeStage())
    StateTimer(static_cast<float>(gCurrentcheckpoint.iThreeStarScore - score), nullptr);
}

// The panel stays untouchable while the shot plays; WeaponGemClickCallBack enables it again when a
// movement completes.
void GameMenu::WeaponFired(bool gun) {
  if (m_pPeople) {
    m_pPeople->stopAllActions();
    m_pPeople->getAnimation()->play(gun ? "smg_attack3" : "attack3");
  }
  if (m_pPeoplePanel)
    m_pPeoplePanel->setTouchEnabled(false);
}

// A defeat normally closes the stage when its movement ends. If PlayDefeat reports that none is
// running, that end would not come, so the stage is ended here.
void GameMenu::StageDecided(bool won, int weapon) {
  if (won) {
    // A win already being played is decided.
    if (!IsPlaying({"smg_win", "win"}))
      PlayWin(weapon, kGoalsWon);
  } else if (!PlayDefeat(weapon) && g_pGameLogic)
    g_pGameLogic->EndStage(false, false);
}

tv::ui::Widget *GameMenu::ShowPanelChild(const char *name) const {
  tv::ui::Widget *show = m_pLayout ? tv::ui::seekWidgetByName(m_pLayout, "show_Panel") : nullptr;
  return show ? tv::ui::seekWidgetByName(show, name) : nullptr;
}

// Weapons from 5 up use the movements with the smg_ prefix: "wait" becomes "smg_wait" for weapon 6
// and stays "wait" for weapon 2.
std::string GameMenu::Move(const char *plain) const {
  return m_iWeapon >= 5 ? std::string("smg_") + plain : std::string(plain);
}

// Reads the stock afresh on each call and leaves it in m_iCommonQuest or m_iPr01. BulletCallBack
// depends on that: it subtracts from the same field right after this check.
int GameMenu::BulletStock() const {
  if (!g_pOtherData)
    return 0;
  OtherData &player = *g_pOtherData;
  if (isNetworked()) {
    player.LoadCommonQuestOnLine("B");
    return player.m_iCommonQuest;
  }
  player.LoadOtherDataToSql();
  return player.m_iPr01;
}

void GameMenu::LoadMenu() {
  // A new stage starts unpaused, whatever the last one left behind.
  isPuase = false;
  isGemDownPuase = false;
  tv::Director &director = tv::Director::shared();

  if (!(m_pLayout = tv::ui::LayoutReader::load("UI/gameLeft.json"))) {
    tv::log("GameMenu: UI/gameLeft.json cannot be loaded; the stage has no HUD");
    return;
  }
  addChild(m_pLayout, kLayoutZ);
  if (tv::Sprite *ring = tv::Sprite::create("UI/main/main_time_icon.png")) {
    m_pTimeBar = tv::ProgressTimer::create(ring);
    m_pTimeBar->setColor(kBarTint);
    m_pTimeBar->setType(tv::ProgressTimer::Type::Radial);
    m_pTimeBar->setReverseDirection(true);
    m_pTimeBar->setPercentage(100);
    // In a time stage the ring is a child of the HUD itself and StateTimer places it by the mark;
    // in a step stage it sits at a fixed point inside step_Panel.
    if (IsTimeStage()) {
      addChild(m_pTimeBar, kTimeBarZ);
    } else if (tv::ui::Widget *step = ShowPanelChild("step_Panel")) {
      m_pTimeBar->setPosition(kStepBarAt);
      step->addChild(m_pTimeBar);
    }
  }

  // Has to be known before the first use of Move below, which picks the movement set by weapon
  // number.
  m_iWeapon = EquippedWeapon();
  // The character of the stage; anything but 1 and 2 plays the first one.
  int people = gCurrStepMessage.iPeople;
  // People 1 gives CH02, 2 gives CH03, and any other value gives CH01.
  m_iPeople = people == 1 || people == 2 ? people + 1 : 1;
  std::string name = tv::format("CH%02d", m_iPeople);
  m_pPeoplePanel = ShowPanelChild("people_Panel");
  // The armature's data must be registered under its name before an armature of that name can be
  // created.
  if (tv::ArmatureDataManager::shared().addArmatureFileInfo("motion/" + name + "/" + name + ".json"))
    m_pPeople = tv::Armature::create(name);
  if (m_pPeople) {
    m_pPeople->setName("people");
    m_pPeople->setAmbient(true); // its idle move; what it plays for the game runs at once
    // These events drive the weapon: a touch starts a movement, and its start or end decides the
    // next movement and state in WeaponGemClickCallBack.
    m_pPeople->getAnimation()->setMovementEventCallFunc(
        [this](tv::Armature *armature, tv::MovementEventType type, const std::string &movement) {
          WeaponGemClickCallBack(armature, type, movement);
        });
  }

  if (tv::ui::TextAtlas *number = dynamic_cast<tv::ui::TextAtlas *>(ShowPanelChild("stage_AtlasLabel"))) {
    // The small index counts from the page's first stage: g_Index 3 and g_smallIndex 4 give 21 + 4
    // = 25. A page outside the table shows 0.
    int first = g_Index >= 0 && g_Index < 13 ? kFirstStageOfPage[g_Index] : 0;
    number->setString(std::to_string(first ? first + g_smallIndex : 0));
  }

  m_iLoadedBullet = 1;
  // Entry 0 raises the weapon and entry 1 is the aiming movement that follows it.
  m_vAttackName = {Move("attack1"), Move("attack2")};
  if (m_pPeople) {
    m_pPeople->getAnimation()->play(Move("wait"), 1);
    if (tv::Bone *weapon = m_pPeople->getBone("partA"))
      weapon->changeDisplayByIndex(m_iWeapon, true);
    if (m_pPeoplePanel) {
      m_pPeople->setPosition(kPeopleAt);
      m_pPeoplePanel->addChild(m_pPeople);
    }
  }

  // A stock of 20 still allows only three reloads in this stage, and a stock of 2 allows two. The
  // stock itself is reduced when a reload is used.
  m_iBulletPack = std::min(BulletStock(), kMaxReloads);
  m_pBulletButton = ShowPanelChild("prep_Image");
  m_pBulletLabel =
      m_pBulletButton
          ? dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByName(m_pBulletButton, "num_AtlasLabel"))
          : nullptr;
  if (m_pBulletLabel)
    m_pBulletLabel->setString(std::to_string(m_iBulletPack));
  if (m_pPeoplePanel) {
    m_pPeoplePanel->setTouchEnabled(true);
    m_pPeoplePanel->addTouchEventListener(
        [this](tv::ui::Widget *sender, TouchType type) { PeopleTouchCallBack(sender, type); });
  }
  if (m_pBulletButton) {
    m_pBulletButton->setTouchEnabled(true);
    m_pBulletButton->addTouchEventListener(
        [this](tv::ui::Widget *sender, TouchType type) { BulletCallBack(sender, type); });
  }
  SetBullet(m_iLoadedBullet);

  tv::Size visible = director.getVisibleSize();
  tv::Vec2 origin = director.getVisibleOrigin();
  // A visible width of 1234 gives (1234 - 934) / 3 = 100 from the visible left edge. Vertically
  // the layout is centred in the window and then moved down by 20.
  m_pLayout->setPosition((visible.width - 350 - 584) / 3 + origin.x,
                         director.getWinSize().height / 2 - m_pLayout->getContentSize().height / 2 - 20);

  if (tv::ui::Widget *timePanel = tv::ui::seekWidgetByTag(m_pLayout, kTimePanelTag)) {
    if (tv::ui::Widget *pause = tv::ui::seekWidgetByTag(timePanel, kPauseButtonTag)) {
      pause->setTouchEnabled(true);
      pause->addTouchEventListener(
          [this](tv::ui::Widget *sender, TouchType type) { MenuCallback(sender, type); });
    }
    // The mark is never shown by this code; in a time stage it tells StateTimer where the ring
    // goes.
    if ((m_pTimeBarMark = tv::ui::seekWidgetByTag(timePanel, kTimeBarMarkTag))) {
      m_pTimeBarMark->setVisible(false);
      if (!IsTimeStage())
        m_pTimeBarMark->setColor(kBarTint);
    }
  }
  // The amount equals the limit here, so a stage with a limit starts with a full ring. This comes
  // after the layout is placed, because the ring's position is computed from the mark and its
  // ancestors.
  StateTimer(static_cast<float>(IsTimeStage() ? gCurrentcheckpoint.iTime : gCurrStepMessage.iStep),
             m_pTimeBarMark);
}

// Turns what is left into a share of the limit: 45 of 60 seconds sets the ring to 75 percent. The
// mark may be null, and then the ring stays where it is.
void GameMenu::StateTimer(float amount, tv::Node *mark) {
  if (m_pTimeBar) {
    int limit = IsTimeStage() ? gCurrentcheckpoint.iTime : gCurrStepMessage.iStep;
    // A stage without a limit shows an empty bar rather than dividing by zero.
    m_pTimeBar->setPercentage(limit > 0 ? 100.f / static_cast<float>(limit) * amount : 0);
    // The ring is not a child of the mark's panel, so the position of the mark's grandparent is
    // added to the mark's own. Both ancestors are checked because both are dereferenced.
    if (IsTimeStage() && mark && mark->getParent() && mark->getParent()->getParent())
      m_pTimeBar->setPosition(mark->getPosition() + mark->getParent()->getParent()->getPosition());
  }
  if (mark)
    mark->setVisible(false);
}

// Fills one goal slot, numbered from 1 to 3, with its icon and count. Nothing is shown unless both
// the picture and the label exist, so a slot does not appear half filled.
void GameMenu::GetStepTaskGameMenu(int kind, int count, tv::Node *, int slot) {
  // An empty goal slot (kind -1) stays hidden.
  if (slot < 1 || slot > 3 || kind < 0)
    return;
  tv::Node *panel = goalPanel();
  tv::ui::Widget *picture = panel ? tv::ui::seekWidgetByTag(panel, kGoalSlots[slot - 1].picture) : nullptr;
  tv::ui::Widget *label = panel ? tv::ui::seekWidgetByTag(panel, kGoalSlots[slot - 1].label) : nullptr;
  if (!picture || !label)
    return;
  panel->setVisible(true);
  picture->setVisible(true);
  label->setVisible(true);
  tv::Sprite *icon = nullptr;
  // Kinds up to 19 carry their number in the file name, so kind 7 loads UI/main/a7.png; higher
  // kinds go through goalPicture.
  if (kind <= 19)
    icon = tv::Sprite::create(tv::format("UI/main/a%d.png", kind));
  else if (const char *file = goalPicture(kind))
    icon = tv::Sprite::create(file);
  if (icon) {
    icon->setName("goal_icon");
    // The earlier icon goes before the new one is added under the same name, so filling a slot
    // again does not stack icons.
    picture->removeChildByName("goal_icon");
    icon->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    picture->addChild(icon, -1);
  }
  if (kind == 21) {
    picture->setPositionY(picture->getPositionY() + 3);
    label->setPositionY(label->getPositionY() + 6);
  }
  // A negative count is a limit to stay under, not a target to reach: -5 means the stage is lost
  // at the fifth. Red and the warning icon set it apart.
  if (count < 0) {
    label->setColor({255, 0, 0});
    if (tv::Sprite *warning = tv::Sprite::create("UI/main/main_attention_icon.png")) {
      warning->setAnchorPoint({0, 0});
      picture->addChild(warning);
    }
  }
  if (auto *number = dynamic_cast<tv::ui::TextAtlas *>(label))
    number->setString(tv::format("%d", count));
}

// Works out what is left of the three goals, refreshes their labels and ends a step stage that is
// won or lost. Time stages are decided in TimerCallback instead.
void GameMenu::UpDateTask() {
  if (IsTimeStage() || !g_pGameLogic)
    return;
  for (int tag : {6, 7, 8, 11, 12, 13})
    removeChildByTag(tag);
  const int counts[3] = {gCurrStepMessage.iTaskNum1, gCurrStepMessage.iTaskNum2, gCurrStepMessage.iTaskNum3};
  const int kinds[3] = {gCurrStepMessage.iTaskType1, gCurrStepMessage.iTaskType2,
                        gCurrStepMessage.iTaskType3};
  const int done[3] = {g_pGameLogic->m_iTaskCount1, g_pGameLogic->m_iTaskCount2, g_pGameLogic->m_iTaskCount3};
  int left[3];
  bool broken = false, allMet = true;
  for (int k = 0; k < 3; ++k) {
    // A target of 10 with 4 done leaves 6; a limit of -5 with 5 done leaves 0. Going past the
    // count also leaves 0 rather than a negative number.
    left[k] = counts[k] == 0 ? 0 : std::max(std::abs(counts[k]) - done[k], 0);
    if (counts[k] < 0 && left[k] == 0)
      broken = true;
    // A limit counts as met while something is left of it, a target once nothing is left. A count
    // of 0 is met from the start, so an unused slot does not hold up the win.
    if (counts[k] < 0 ? left[k] == 0 : left[k] != 0)
      allMet = false;
  }
  tv::Node *panel = goalPanel();
  for (int k = 0; k < 3; ++k) {
    if (kinds[k] == -1 || !panel)
      continue;
    if (auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(panel, kGoalSlots[k].label)))
      label->setString(tv::format("%d", left[k]));
  }
  // The two cannot hold together, since a limit that is used up also clears allMet.
  if (broken)
    StepLost();
  else if (allMet)
    StepWon();
}

// If a closing dialogue opens, the stage is ended later, in initPassCondition; otherwise it is
// ended here at once.
void GameMenu::BonusDone() {
  if (ClosingDialogue() || !g_pGameLogic)
    return;
  g_pGameLogic->EndStage(false, false);
  LimitReached();
}

// State changes have to go through here so that the board's aiming flag stays in step; writing
// m_iPeopleState directly would leave the board with the old one.
void GameMenu::SetPeopleState(int state) {
  m_iPeopleState = state;
  if (g_pGameLogic)
    g_pGameLogic->SetAiming(state == kAiming);
}

// Without a character nothing counts as playing, so callers go on to their own fallback.
bool GameMenu::IsPlaying(std::initializer_list<const char *> movements) const {
  if (!m_pPeople)
    return false;
  const std::string &current = m_pPeople->getAnimation()->getCurrentMovementID();
  return std::any_of(movements.begin(), movements.end(), [&](const char *m) { return current == m; });
}

// Clears the way for a final movement. The kEnding state keeps a late movement event from enabling
// the panel or readying the weapon again; the caller then starts its movement and sets the final
// state.
void GameMenu::StopForEnd() {
  if (m_pPeople)
    m_pPeople->getAnimation()->stop();
  SetPeopleState(kEnding);
  isPlayerMoving = false;
  if (m_pBulletButton)
    m_pBulletButton->setTouchEnabled(false);
  if (m_pPeoplePanel)
    m_pPeoplePanel->setTouchEnabled(false);
}

void GameMenu::PlayWin(int weapon, int state) {
  StopForEnd();
  if (m_pPeople)
    m_pPeople->getAnimation()->play(weapon >= 5 ? "smg_win" : "win");
  SetPeopleState(state);
}

// Returns true only when the defeat movement is really running, because its completion event is
// what calls DefeatEnded. On false the caller has to end the stage itself. The weapon must be 0 to
// 7, and 0 changes no bone.
bool GameMenu::PlayDefeat(int weapon) {
  StopForEnd();
  if (!m_pPeople)
    return false;
  auto show = [this](const char *bone, int display) {
    if (tv::Bone *b = m_pPeople->getBone(bone))
      b->changeDisplayByIndex(display, true);
  };
  bool smg = weapon >= 5 && weapon <= 7;
  if (m_iPeople == 1) {
    // Indexed by weapon - 1 for weapons 1 to 4, so weapon 2 shows display 5.
    static constexpr int kDropped[] = {7, 5, 6, 8};
    if (!smg && weapon >= 1)
      show("partA2", kDropped[weapon - 1]);
  } else if (m_iPeople == 2) {
    if (smg)
      show("partA_1", weapon + 7); // 12, 13, 14
    else if (weapon >= 1)
      show("partA2", weapon - 1);
  } else if (smg) {
    show("partA2", 11 - weapon); // 6, 5, 4
  }
  m_pPeople->getAnimation()->play(smg ? "smg_die" : "die");
  SetPeopleState(kTimeLost);
  // Checked after play, as the armature may lack the movement. The board is told only of a defeat
  // that is being played.
  if (!IsPlaying({"die", "smg_die"}))
    return false;
  if (g_pGameLogic)
    g_pGameLogic->DefeatPlaying();
  return true;
}

// Reached from the end of the defeat movement, or directly from TimerCallback when none can play.
// Both callers have checked g_pGameLogic, which is not checked here.
void GameMenu::DefeatEnded() {
  g_pGameLogic->EndStage(true, true);
  isCleaRance = false;
}

// Runs when the limit is used up. A time stage is decided by its score: no star is a defeat, one
// or more a win. A step stage goes to its closing dialogue or back to the board.
void GameMenu::TimerCallback(tv::Node *node) {
  if (node && node->getParent() == this)
    removeChild(node);
  if (!g_pGameLogic)
    return;
  if (IsTimeStage()) {
    if (rules::StarsFor(gCurrentcheckpoint, g_pGameLogic->m_iStageScore) == 0) {
      // A second call during the defeat must not start it again. If it cannot be played, the stage
      // is ended at once instead of waiting for an event.
      if (!IsPlaying({"die", "smg_die"}) && !PlayDefeat(m_iWeapon))
        DefeatEnded();
    } else if (!IsPlaying({"win", "smg_win"})) {
      PlayWin(m_iWeapon, kTimeWon);
      g_pGameLogic->EndStage(true, false);
      if (m_pPeople) {
        tv::Armature *people = m_pPeople;
        scheduleOnce([people](float) { people->stopAllActions(); }, 1.0f, "win_pose");
      }
    }
    return;
  }
  // Once the strikes of the end have begun (or steps were bought) a cleared stage closes
  // with its dialogue; any other run-out is the board's, which offers extra steps.
  if (g_pGameLogic->m_bStepsBought && isCleaRance)
    ClosingDialogue();
  else
    LimitReached();
}

// The board plays the end sequence; the HUD only decides when.
void GameMenu::StepWon() {
  g_pGameLogic->StepWinAnimation();
}

void GameMenu::StepLost() {
  g_pGameLogic->StepDieAnimation();
}

// Uses the board without a check, so callers must make sure it exists first.
void GameMenu::LimitReached() {
  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  g_pGameLogic->TimesUpAnimation(this, {origin.x + visible.width / 2 + 180, origin.y + visible.height / 2});
}

bool GameMenu::ClosingDialogue() {
  // Without lines the dialogue ends as it is made, and the stage goes to the results.
  GamePlot *plot = GamePlot::create(g_iMapIndex + 1, this, 1);
  // A dialogue without lines is not added to the HUD; false lets BonusDone finish the stage at
  // once.
  if (plot->getPlotNum() == 0)
    return false;
  addChild(plot, 100, GamePlot::kTag);
  return true;
}

// Finishes the stage after a closing dialogue: the dialogue is taken off first, then the board is
// told to end, and a time stage also gets the board's time-up sequence.
void GameMenu::initPassCondition() {
  removeChildByTag(GamePlot::kTag);
  if (!g_pGameLogic)
    return;
  g_pGameLogic->EndStage(!IsTimeStage(), !IsTimeStage());
  if (IsTimeStage())
    LimitReached();
}

// With n = 4 the icons 0 to 3 are visible. An n of 0 or less hides them all and one above ten
// shows them all, so callers need not clamp it.
void GameMenu::SetBullet(int n) {
  tv::ui::Widget *panel = ShowPanelChild("stageBullt_Panel");
  if (!panel)
    return;
  for (int i = 0; i < kBulletIcons; ++i)
    if (tv::ui::Widget *icon = tv::ui::seekWidgetByName(panel, "bullet_Image_" + std::to_string(i)))
      icon->setVisible(i < n);
}

// Draws only the last two digits: 42 gives 4 and 2, while 7 hides the tens picture and shows just
// 7.
void GameMenu::DrawScoreImage(tv::Sprite *pair[2], int value) {
  if (!pair[0] || !pair[1])
    return;
  GameTimer::NumImageTexttrue(pair[0], value / 10 % 10);
  GameTimer::NumImageTexttrue(pair[1], value % 10);
  pair[0]->setVisible(value / 10 % 10 != 0);
}

// Each node is removed only while it is still attached where expected, so one that has already
// been taken off is left alone.
void GameMenu::SpiritAndTimeDissipateCallback(tv::Node *node, tv::Node *parent) {
  if (parent && node && node->getParent() == parent)
    parent->removeChild(node);
  if (parent && parent->getParent() == this)
    removeChild(parent);
}

// The pointer is cleared with the removal, so a repeated call does nothing and later touches do
// not reach a removed effect.
void GameMenu::RemoveFireEffect() {
  if (!m_pFireEffect)
    return;
  if (auto *effect = dynamic_cast<tv::Armature *>(m_pFireEffect))
    effect->getAnimation()->stop();
  m_pFireEffect->removeFromParent();
  m_pFireEffect = nullptr;
}

// A released touch on the character toggles between raising and lowering the weapon; with no shots
// and no charge left it can only be lowered.
void GameMenu::PeopleTouchCallBack(tv::ui::Widget *, TouchType type) {
  // A paused stage keeps its weapon as it is.
  if (type != TouchType::Ended || !m_pPeople || !g_pGameLogic || isPuase)
    return;
  tv::ArmatureAnimation *animation = m_pPeople->getAnimation();
  if (m_iLoadedBullet == 0 && g_pGameLogic->m_iWeaponCharge == 0) {
    // Marked not ready on purpose: WeaponGemClickCallBack brings the character back to idle only
    // when a movement completes while the weapon is not ready.
    g_pGameLogic->SetWeaponReady(false);
    SetPeopleState(kLowering);
    m_pPeoplePanel->setTouchEnabled(false);
    animation->stop();
    if (m_iWeapon <= 4) {
      animation->play("Relax");
    } else if (m_iPeople != 1) {
      animation->play("smg_Relax");
    } else {
      static const char *const kRelax[] = {"smg_Relax_2", "smg_Relax_1", "smg_Relax_3"};
      // Weapons 5, 6 and 7 map to entries 0, 1 and 2, so weapon 5 plays smg_Relax_2.
      animation->play(kRelax[m_iWeapon - 5]);
      // The weapon's own display is put back when the lowering ends, or at the next touch that
      // raises it.
      if (tv::Bone *weapon = m_pPeople->getBone("partA"))
        weapon->changeDisplayByIndex(-1, true);
    }
    return;
  }
  if (tv::Bone *weapon = m_pPeople->getBone("partA"))
    weapon->changeDisplayByIndex(m_iWeapon, true);
  // Steps 0 to 1, 1 to 2, and anything higher back to 1. A result of 1 raises the weapon and 2
  // lowers it; both are replaced below by kRaising or kLowering.
  SetPeopleState(m_iPeopleState + 1 > 2 ? 1 : m_iPeopleState + 1);
  if (m_iPeopleState == 1) {
    m_pPeoplePanel->setTouchEnabled(false);
    animation->stop();
    if (auto *effect = dynamic_cast<tv::Armature *>(m_pFireEffect)) {
      effect->getAnimation()->stop();
      effect->getAnimation()->play("fx_main_cancel");
    }
    animation->play(m_vAttackName[0]);
    SetPeopleState(kRaising);
  } else if (m_iPeopleState == 2) {
    m_pPeoplePanel->setTouchEnabled(false);
    animation->stop();
    RemoveFireEffect();
    animation->play(Move("attack4"));
    SetPeopleState(kLowering);
    g_pGameLogic->SetWeaponReady(false);
  }
}

// Takes one loaded shot and arms the board with the weapon's multiplier. Going from 4 to 3 only
// updates the icons; going from 1 to 0 also empties the board's weapon and removes the fire
// effect.
void GameMenu::UseShot() {
  --m_iLoadedBullet;
  if (m_iLoadedBullet < 0)
    return;
  g_pGameLogic->ArmWeapon(GameLogic::WeaponMultiplier(m_iWeapon));
  SetBullet(m_iLoadedBullet);
  if (m_iLoadedBullet == 0) {
    g_pGameLogic->EmptyWeapon();
    RemoveFireEffect();
  }
}

// The weapon's state machine: kRaising becomes kAiming as its movement gets under way, and
// kLowering becomes kIdle when its movement completes. Completions also decide whether the next
// shot is loaded.
void GameMenu::WeaponGemClickCallBack(tv::Armature *, tv::MovementEventType type,
                                      const std::string &movement) {
  if (!g_pGameLogic || !m_pPeople)
    return;
  tv::ArmatureAnimation *animation = m_pPeople->getAnimation();
  // While the gun fires its burst the weapon is busy; the burst's end readies it again,
  // as a pistol shot's end does.
  if (movement == "smg_attack3" && type != tv::MovementEventType::Complete) {
    g_pGameLogic->SetWeaponReady(false);
    return;
  }
  if (type == tv::MovementEventType::Complete) {
    // A finished movement gives the panel back, except once the stage is ending or decided.
    if (m_pPeoplePanel && m_iPeopleState != kEnding && m_iPeopleState < kTimeLost)
      m_pPeoplePanel->setTouchEnabled(true);
    if (!g_pGameLogic->m_bWeaponReady) {
      if (m_iPeopleState == kAiming) {
        g_pGameLogic->SetWeaponReady(true);
        // Power is still armed, or no shot is left to load, so the character just keeps aiming and
        // no shot is taken.
        if (g_pGameLogic->m_iWeaponPower > 0 || m_iLoadedBullet <= 0) {
          animation->play(m_vAttackName[1]);
        } else if (g_pGameLogic->m_iWeaponCharge > 0) {
          animation->play(m_vAttackName[1]);
          UseShot();
        } else {
          // The charge is used up while a shot is still loaded: the weapon is lowered, and that
          // shot is taken and armed on the board.
          m_pPeoplePanel->setTouchEnabled(false);
          g_pGameLogic->SetWeaponReady(false);
          animation->play(Move("attack4"));
          SetPeopleState(kLowering);
          UseShot();
        }
      } else if (m_iPeopleState == kLowering) {
        // Restores the display that the empty-weapon movement may have hidden, before the idle
        // movement starts.
        if (tv::Bone *weapon = m_pPeople->getBone("partA"))
          weapon->changeDisplayByIndex(m_iWeapon, true);
        animation->play(Move("wait"), 1);
        SetPeopleState(kIdle);
        g_pGameLogic->SetWeaponReady(true);
      }
    }
  } else if (m_iPeopleState == kRaising) {
    animation->stop();
    animation->play(m_vAttackName[1]);
    SetPeopleState(kAiming);
  }
  // The results wait until the defeat has been played to its end.
  if (m_iPeopleState == kTimeLost && type == tv::MovementEventType::Complete &&
      (movement == "die" || movement == "smg_die"))
    DefeatEnded();
  // Comes last so that it overrides any enabling above: once the stage is decided the character no
  // longer takes touches.
  if (m_pPeoplePanel &&
      (m_iPeopleState == kTimeLost || m_iPeopleState == kTimeWon || m_iPeopleState == kGoalsWon))
    m_pPeoplePanel->setTouchEnabled(false);
}

void GameMenu::BulletCallBack(tv::ui::Widget *, TouchType type) {
  // BulletStock comes last: it reloads the field reduced below, and it gives 0 without player
  // data, so g_pOtherData can be dereferenced afterwards.
  if (type != TouchType::Ended || !g_pGameLogic || isPuase || m_iBulletPack <= 0 || BulletStock() < 1)
    return;
  OtherData &player = *g_pOtherData;
  --m_iBulletPack;
  if (m_pBulletLabel)
    m_pBulletLabel->setString(std::to_string(m_iBulletPack));
  if (isNetworked()) {
    player.m_iCommonQuest -= 1;
    player.UpDataCommonQuestOnLine("B");
  } else {
    // One is taken first and the result is then capped at 99: 50 becomes 49, and 120 becomes 99.
    player.m_iPr01 = std::min(player.m_iPr01 - 1, 99);
    player.UpDatePr01Data(false);
  }
  m_iLoadedBullet += kShotsPerReload;
  int power = GameLogic::WeaponMultiplier(m_iWeapon);
  g_pGameLogic->ArmWeapon(power);
  // With no charge left, all loaded shots are charged, including one from before: 1 + 3 = 4 times
  // the multiplier. With charge left, the earlier shots are already counted, so only the three new
  // ones are added.
  g_pGameLogic->AddWeaponCharge((g_pGameLogic->m_iWeaponCharge <= 0 ? m_iLoadedBullet : kShotsPerReload) *
                                power);
  SetBullet(m_iLoadedBullet);
}

void GameMenu::MenuCallback(tv::ui::Widget *, TouchType type) {
  // The isPuase check keeps a second release from opening another pause screen over the first.
  if (type != TouchType::Ended || !g_pGameLogic || !g_pGameLogic->m_bStageRunning || isPuase)
    return;
  if (isMusicOpen == 0)
    tv::AudioEngine::shared().pauseBackgroundMusic();
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  // Board, HUD and timer are paused one by one, since each runs on its own; the timer may be
  // absent.
  g_pGameLogic->pause();
  pause();
  if (g_pGameTimer) {
    g_pGameTimer->pause();
    g_pGameTimer->unscheduleUpdate();
  }
  // From here on touches on the character, the reload button and the pause button are ignored
  // until the flag is cleared.
  isPuase = true;
  SceneSwitch::GameSwitchScene(kPauseScreen);
}
