#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "game/common/StageChoice.h"
#include "game/progress/ServiceWait.h"

namespace tv {
class Armature;
class Sprite;
enum class MovementEventType;
} // namespace tv

// One reward slot of the results: empty strings are an empty slot.
struct REAWARD {
  std::string icon; // the reward's picture
  std::string word; // its caption
  int count = 0;
  float position[2] = {0, 0}; // offset inside the opened box
  std::string boxIcon;        // shown when the box contents are shown unopened
};

// The results of a stage (tag 18): the panel drops, the score counts up, zero to three stars
// are awarded and saved when better, the map's unlocking rules run, three stars hand out the
// rewards of the box, and next, replay and main menu lead on.
class Settlement : public tv::Layer {
public:
  static Settlement *create(const StageChoice &stage);
  explicit Settlement(const StageChoice &stage);

  void SettlementInit();
  void SetSettlementPosition();
  void BgDropCallback();
  void update(float dt) override; // the counting
  void SettlementLevel();
  void SartsSacleCallback(tv::Armature *armature, tv::MovementEventType type, const std::string &movement);
  void DataUpdate();

  // Networked: the score report's answer and its reconnect dialog's buttons.
  ServiceWait::Next MySettlementUpDate(int status);
  void MyConnect();
  void MyCloyr();

  void NextCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ContinueCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void MonsterCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void NextButtonCallBack();
  void ContinueButtonCallBack();
  void MonsterButtonCallback();

  // Rewards.
  int GetQuestMessage(int mapIndex) const;
  void InitQuestData(int code);
  void ClickBox(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ClickReward(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ClickReward2(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ClickReward3(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void PlayQuestShow(void (Settlement::*action)());
  // What one box reward code gives, saved at once.
  static void SaveBoxReward(int code);

  int m_iStageScore = 0;
  int m_iShownScore = 0;
  int m_iBeastScore = 0;
  int m_iShownBeastScore = 0;
  int m_iTotalScore = 0;
  int m_iStarNum = 0;
  int m_iStarShown = 0;
  bool m_bCounting = false;
  unsigned m_iCountSound = 0;

  REAWARD m_tReward1, m_tReward2, m_tReward3; // quest item; gold or bullets; stamina
  int m_iRewardSlot = 0;
  int m_iBoxReward = 0;
  int m_iBoxReward2 = 0;
  bool m_bBoxOffered = false;
  bool m_bBoxOpened = false;
  bool m_bThreeStarRewards = false;
  bool m_bResultUnsaved = false; // the result waits to be written again
  // Networked: the wait for the score report; the overlay goes before the dialog shows.
  ServiceWait m_wait{this,
                     {1.0f, ServiceWait::kGivingUpPoll, false, 100001},
                     [this](int status) { return MySettlementUpDate(status); },
                     [this] { MyConnect(); },
                     [this] { MyCloyr(); }};

protected:
  ~Settlement() override;

private:
  tv::ui::Widget *find(const char *name) const;
  tv::ui::Widget *button(int tag) const;
  void enableButtons(bool enabled);
  void drawDigits(int value);
  // The star effect on star picture `index` (0..2).
  void playStar(int index);
  // The rewards of a three-star result, saved; the reward slots filled.
  void giveThreeStarRewards();
  // The result, saved in one transaction: the three-star rewards, the stamina point of three
  // stars, the stars and the unlocking.
  // False when the save could not take it (a full disk): the player is told, nothing of it is
  // saved, and it is written again as the player goes on.
  bool SaveResult();
  void rollBox();
  void shakeBox();
  // A button leads on: the reward box contents are shown first while the box is still closed.
  void leadOn(void (Settlement::*action)());
  // Places slot `slot` (1..3) in the opened box; `animate` plays the box effect on it.
  void placeReward(int slot, bool animate);
  void rewardTouched(tv::ui::Widget *picture, int slot);
  void playBoxEffect(tv::Node *panel, const REAWARD &reward);
  tv::Vec2 rewardCentre(const REAWARD &reward) const;
  void showLowStamina();
  // The buttons and the box take touches.
  void letPlayerOn();
  void reportScore();

  StageChoice m_stage; // the stage played: reported to the service, played again by replay
  tv::ui::Widget *m_pPanel = nullptr;
  tv::ui::Widget *m_pStar[3] = {};
  tv::Sprite *m_pDigit[8] = {};
  tv::ui::Widget *m_pBox = nullptr;
  tv::ui::Widget *m_pBoxButton = nullptr;
  tv::ui::Widget *m_pBoxOpen = nullptr;
  tv::Sprite *m_pOpenHint = nullptr;
};

extern Settlement *g_pSettlement;

// Stars of a finished stage of gCurrentcheckpoint: none unless cleared, then by the three
// score thresholds.
int SettlementStars(int score, bool cleared);
