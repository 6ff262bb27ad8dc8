// The goal panel a stage opens with: the goals shown and filled into the board's panel, then
// the flight away and the start of play.
#include "game/stage/PassCondition.h"

#include <array>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GamePlot.h"
#include "game/stagedata/StageRecords.h"

namespace {

constexpr int kScoreBox = 53652, kScoreLabel = 53653;
// The panel's goal slots: picture and number label.
constexpr std::array<std::array<int, 2>, 3> kSlots = {{{1648, 1649}, {1646, 1647}, {1607, 1642}}};

// A positive count is an amount to reach, a negative one a limit: GameTimer treats -3 as lost once
// 3 are done.
struct Goal {
  int kind, count;
};

// The goals of the stage that are present, in slot order.
std::vector<Goal> stageGoals() {
  const STEPMESSAGE &s = gCurrStepMessage;
  std::vector<Goal> goals;
  // Type -1 marks an unused goal. Skipping it closes the gap, so types 4, -1, 21 fill slots 1 and
  // 2. At most three goals come out, which keeps every index into kSlots in range.
  for (Goal g :
       {Goal{s.iTaskType1, s.iTaskNum1}, Goal{s.iTaskType2, s.iTaskNum2}, Goal{s.iTaskType3, s.iTaskNum3}})
    if (g.kind != -1)
      goals.push_back(g);
  return goals;
}

void fillBoardGoals(const std::vector<Goal> &goals) {
  // The HUD numbers its slots from 1, the list from 0.
  for (std::size_t i = 0; i < goals.size(); ++i)
    if (g_pGameMenu)
      g_pGameMenu->GetStepTaskGameMenu(goals[i].kind, goals[i].count, nullptr, static_cast<int>(i) + 1);
}

} // namespace

PassCondition *PassCondition::create() {
  return tv::createAutoreleased<PassCondition>();
}

PassCondition::PassCondition() {
  setName("PassCondition");
  // Dialogue groups count from 1, so map index 0 reads group 1. Without opening lines the dialogue
  // ends inside create, which means the tutorial or initPassCondition has already run on this
  // panel when the call returns. The empty dialogue is then not added to the HUD and is left to
  // its autorelease.
  GamePlot *plot = GamePlot::create(g_iMapIndex + 1, this, 0);
  if (plot->getPlotNum() > 0 && g_pGameMenu)
    g_pGameMenu->addChild(plot, 100, GamePlot::kTag);
}

void PassCondition::StartWithoutIntro() {
  // A time stage has no goal numbers to show. In a step stage they have to be filled in here,
  // since initPassCondition, which otherwise does it, is not run.
  if (gCurrentcheckpoint.iTime == 0)
    fillBoardGoals(stageGoals());
  if (g_pGameLogic)
    g_pGameLogic->CountdownAnimation(nullptr, {});
}

void PassCondition::initPassCondition() {
  if (g_pGameMenu)
    g_pGameMenu->removeChildByTag(GamePlot::kTag);
  // A second call would otherwise add another schedule and another touch listener.
  if (m_pLayout) // shown already
    return;
  // Scheduled ahead of loading the layout, so that a failed load still leads to PassSchedule and
  // the start of play.
  scheduleOnce([this](float dt) { PassSchedule(dt); }, 1.5f, "PassSchedule");
  // The board waits under the panel: every touch stops here.
  auto *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

  if (!(m_pLayout = tv::ui::LayoutReader::load("UI/task.json")))
    return; // logged by the reader; the stage still starts when the panel would have flown
  tv::Size win = tv::Director::shared().getWinSize();
  m_pLayout->setAnchorPoint({0.5f, 0.5f});
  m_pLayout->setPosition(win.width / 2, win.height / 2);
  addChild(m_pLayout);
  auto *background = dynamic_cast<tv::ui::Layout *>(m_pLayout);
  auto widget = [this](int tag) { return tv::ui::seekWidgetByTag(m_pLayout, tag); };
  auto show = [&](int tag, bool visible) {
    if (tv::ui::Widget *w = widget(tag))
      w->setVisible(visible);
  };

  if (gCurrentcheckpoint.iTime != 0) {
    if (background)
      background->setBackGroundImage("UI/main/main_time_frame.png");
    // A time stage has a single goal, the one-star score, so the goal slots make way for the score
    // box.
    for (const auto &slot : kSlots)
      show(slot[0], false);
    show(kScoreBox, true);
    if (auto *label = dynamic_cast<tv::ui::TextAtlas *>(widget(kScoreLabel)))
      label->setString(tv::format("%d", gCurrentcheckpoint.iOneStarScore));
  } else {
    if (background)
      background->setBackGroundImage("UI/main/main_step_frame.png");
    std::vector<Goal> goals = stageGoals();
    for (std::size_t i = 0; i < goals.size(); ++i)
      GetStepTask(goals[i].kind, goals[i].count, widget(kSlots[i][1]));
    // The board's own panel is filled now, while this one covers the stage, so the numbers are in
    // place when play starts.
    fillBoardGoals(goals);
    // Slot 1 always shows; slots 2 and 3 as far as there are goals.
    show(kSlots[0][0], !goals.empty());
    show(kSlots[1][0], goals.size() >= 2);
    show(kSlots[2][0], goals.size() >= 3);
    tv::ui::Widget *first = widget(kSlots[0][0]), *second = widget(kSlots[1][0]);
    if (first && second) {
      // Read before anything moves, as both slots are placed around it. With the second slot at
      // 200, a single goal moves to 200, while two goals go to 250 and 150, the first on the
      // right. Three goals keep the places of the layout.
      float centre = second->getPositionX();
      if (goals.size() == 1) {
        first->setPositionX(centre);
      } else if (goals.size() == 2) {
        first->setPositionX(centre + 50);
        second->setPositionX(centre - 50);
      }
    }
  }
  // The growth takes 0.43 seconds in all, which leaves the panel at full size for about a second
  // before the 1.5 seconds of PassSchedule are over.
  m_pLayout->setScale(0.1f);
  m_pLayout->runAction(
      tv::Sequence::create({tv::ScaleTo::create(0.3f, 1.01f), tv::ScaleTo::create(0.08f, 0.95f),
                            tv::ScaleTo::create(0.05f, 1.0f)}));
  PlayEffectSound("sound/effect/SE_UIIn.wav");
}

// Kinds 0 to 10 have their own numbered picture, and 11 to 19 borrow the one of their last digit:
// 13 shows "a3.png". Kinds 23 to 27 index the enemy list, so 25 gives "pr14.png". A negative kind
// or one above 27 returns an empty string, and GetStepTask then leaves the layout's picture in
// place.
std::string PassCondition::GoalPicture(int kind) {
  static const char *const kEnemies[] = {"UI/main/gem/pr10.png", "UI/main/gem/pr12.png",
                                         "UI/main/gem/pr14.png", "UI/main/gem/pr16.png",
                                         "UI/main/gem/pr18.png"};
  if (kind < 0)
    return {};
  if (kind <= 10)
    return tv::format("UI/main/a%d.png", kind);
  if (kind <= 19)
    return tv::format("UI/main/a%d.png", kind % 10); // the plain colour
  if (kind == 20)
    return "UI/main/roadblock.png";
  if (kind == 21)
    return "UI/main/grid.png";
  if (kind == 22)
    return "UI/main/poison.png";
  if (kind <= 27)
    return kEnemies[kind - 23];
  return {};
}

void PassCondition::GetStepTask(int kind, int count, tv::ui::Widget *label) {
  // The picture is found as the label's parent; if that is not an ImageView the slot stays as the
  // layout drew it.
  auto *picture = label ? dynamic_cast<tv::ui::ImageView *>(label->getParent()) : nullptr;
  if (!picture)
    return;
  if (std::string shown = GoalPicture(kind); !shown.empty())
    picture->loadTexture(shown);
  if (kind == 21) {
    // The number is a child and moves up with its picture, then gets 5 more of its own. Both
    // shifts are relative, so a second call for the same slot would add them again.
    picture->setPositionY(picture->getPositionY() + 7);
    if (tv::Node *number = picture->getChildByName("AtlasLabel"))
      number->setPositionY(number->getPositionY() + 5);
  }
  if (count < 0) {
    label->setColor({255, 0, 0});
    if (tv::Sprite *attention = tv::Sprite::create("UI/main/main_attention_icon.png")) {
      attention->setAnchorPoint({0, 0});
      picture->addChild(attention);
    }
  }
  if (auto *number = dynamic_cast<tv::ui::TextAtlas *>(label))
    number->setString(tv::format("%d", count));
}

void PassCondition::PassSchedule(float) {
  PlayEffectSound("sound/effect/SE_UIOut.wav");
  // Without a layout there is no flight to wait for, so play starts at once.
  if (!m_pLayout) {
    Scalecallback();
    return;
  }
  // The callback comes last in the sequence, so the panel is removed only after its 0.8 seconds of
  // flight.
  m_pLayout->runAction(
      tv::Sequence::create({tv::EaseElasticIn::create(tv::MoveBy::create(0.8f, {500, 0}), 0.6f),
                            tv::CallFunc::create([this] { Scalecallback(); })}));
}

// The panel must have been added to its parent under kGoalPanelScreen, because it is removed by
// that tag; under another tag it would stay above the board. The countdown comes after the
// removal, so it starts with the panel gone.
void PassCondition::Scalecallback() {
  GameLogic *board = g_pGameLogic;
  // This panel goes with its removal: nothing of it is used after.
  if (tv::Node *stage = getParent())
    stage->removeChildByTag(kGoalPanelScreen);
  if (board)
    board->CountdownAnimation(nullptr, {});
}
