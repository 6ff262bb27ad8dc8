#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/common/StageChoice.h"
#include "game/progress/ServiceWait.h"

// The stage popup on the world map (layer 26): the stamina check, then in the networked
// mode the stage's leaderboard (the best twenty, crowns for the first three, the player's
// own score) with a start and a close button; in the local mode the stage starts at once.
class MyRank : public tv::Layer {
public:
  static constexpr int kRows = 20;

  static MyRank *create(const StageChoice &stage);
  explicit MyRank(const StageChoice &stage);

  void InitDate();
  void onUIScrollViewEvent(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType type);
  // Networked: asks for the leaderboard (again, from the reconnect dialog), takes its
  // answer, or leaves for the main menu.
  void MyConnect();
  ServiceWait::Next MyRankUpDate(int status);
  void MyCloyr();
  void ButtonStartTouchEvent(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ButtonCloseTouchEvent(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // Spends a stamina point, saves the map page and opens the stage.
  void startInit();

  // The leaderboard's wait: its count has always started with the second poll, so it gives up
  // one poll later than the other screens, 15.1 s after sending; the overlay goes before the
  // dialog shows.
  ServiceWait m_wait{this,
                     {0.1f, ServiceWait::kGivingUpPoll + 1, false, 100001},
                     [this](int status) { return MyRankUpDate(status); },
                     [this] { MyConnect(); },
                     [this] { MyCloyr(); }};
  tv::ui::Widget *m_pPanel = nullptr; // the leaderboard panel, once built

protected:
  ~MyRank() override;

private:
  StageChoice m_stage; // the stage chosen on the map
  // The stage's number and its goals above the list, so the player sees what the start starts.
  void showStage();
};

// The avatar picture of avatar number `avatar` (0..3; any other shows the first).
const char *AvatarPicture(int avatar);
