#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/shell/StageChoice.h"

// The stage popup on the world map (layer 26): the stamina check, then in the networked
// mode the stage's leaderboard (the best twenty, crowns for the first three, the player's
// own score) with a start and a close button; in the local mode the stage starts at once.
class MyRank : public tv::Layer {
public:
  static constexpr int kRows = 20;
  static constexpr int kWaitTicks = 150; // 0.1 s each: 15 s for the leaderboard

  static MyRank *create(const StageChoice &stage);
  explicit MyRank(const StageChoice &stage);

  void InitDate();
  void onUIScrollViewEvent(tv::ui::ScrollView *list, tv::ui::ScrollView::EventType type);
  void MyRankUpDate(float dt);
  void CountTime(float dt);
  void MyConnect(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void MyCloyr(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ButtonStartTouchEvent(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  void ButtonCloseTouchEvent(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);
  // Spends a stamina point, saves the map page and opens the stage.
  void startInit();

  bool m_bWaitStarted = false;
  int m_iWaitTicks = 0;
  tv::ui::Widget *m_pReconnect = nullptr; // the reconnect dialog, while shown
  tv::ui::Widget *m_pPanel = nullptr;     // the leaderboard panel, once built

protected:
  ~MyRank() override;

private:
  StageChoice m_stage; // the stage chosen on the map
  void requestBoard();
  // The stage's number and its goals above the list, so the player sees what the start starts.
  void showStage();
  void addOverlay();
  void removeOverlay();
};

// The avatar picture of avatar number `avatar` (0..3; any other shows the first).
const char *AvatarPicture(int avatar);
