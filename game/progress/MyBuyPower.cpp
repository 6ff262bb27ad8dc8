// The dialog that sells stamina for gold, opened on the world map, a stage or the results.
#include "game/progress/MyBuyPower.h"

#include "engine/scene/LayerColor.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/progress/MyMap.h"
#include "game/progress/Sounds.h"
#include "game/progress/Stamina.h"
#include "game/save/Database.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"

using tv::ui::Widget;

MyBuyPower *MyBuyPower::create() {
  return tv::createAutoreleased<MyBuyPower>();
}

MyBuyPower::MyBuyPower() {
  // Added first so that it lies behind the panel; 128 of 255 leaves the screen below half visible.
  addChild(tv::LayerColor::create({0, 0, 0, 128}));
  if (Widget *panel = AddCentredLayout(this, "UI/buyPower.json", 1)) {
    // Ties a button to a member handler by its name in the layout; a name the layout lacks is
    // skipped.
    auto bind = [&](const char *name, void (MyBuyPower::*handler)(Widget *, Widget::TouchEventType)) {
      if (Widget *button = tv::ui::seekWidgetByName(panel, name)) {
        button->setTouchEnabled(true);
        button->addTouchEventListener(
            [this, handler](Widget *w, Widget::TouchEventType t) { (this->*handler)(w, t); });
      }
    };
    bind("left_Button", &MyBuyPower::LeftButton);
    bind("right_Button", &MyBuyPower::RightButton);
    bind("quit_Button", &MyBuyPower::CloseButton);
  }
  MakeModal(this);
}

// The left button buys one point and the right one five. Acting only on Ended keeps one press from
// buying more than once.
void MyBuyPower::LeftButton(Widget *, Widget::TouchEventType type) {
  if (type == Widget::TouchEventType::Ended)
    buy(false);
}

void MyBuyPower::RightButton(Widget *, Widget::TouchEventType type) {
  if (type == Widget::TouchEventType::Ended)
    buy(true);
}

void MyBuyPower::CloseButton(Widget *, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::Ended)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  close();
}

// Loads gold and points, tries the purchase, saves both, and only then reports it and closes the
// dialog. The inner block ends the transaction before the service or the map hears of the
// purchase.
void MyBuyPower::buy(bool five) {
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  OtherData *data = g_pOtherData;
  if (!data)
    return;
  bool online = IsOnlineMode();
  int points = 0;
  {
    SaveTransaction purchase; // the points and the gold paid for them saved together
    if (online)
      data->LoadGoldOnline("G");
    points = LoadStamina(); // the local load also brings the gold
    // A refused purchase leaves here before anything is saved or reported, and the dialog stays
    // open.
    if (!BuyStamina(data->m_iGold, points, five))
      return;
    SaveStamina(points);
    if (online)
      data->UpDataGoldOnline("G");
    else
      data->UpDateGoleData(false);
  }
  ReportStamina(five ? "5" : "1");
  g_Hp = points;
  // Only a dialog opened on the map (index 1) refreshes the map's counter and shows the bought
  // notice there; the other screens get no call from here.
  if (m_ibuyItemIndex == 1 && g_pMyMap)
    g_pMyMap->ShowBoughtStamina(points, five);
  close();
}

// The opener's index picks the screen to leave, so it has to be set before a button is pressed.
// Both the quit button and a completed purchase end here.
void MyBuyPower::close() {
  switch (m_ibuyItemIndex) {
  case 1:
    SceneSwitch::GameLeaveScene(kBuyStaminaOnMapScreen);
    break;
  case 2:
    SceneSwitch::GameLeaveScene(kBuyStaminaOnStageScreen);
    break;
  case 3:
    SceneSwitch::GameLeaveScene(kBuyStaminaOnResultsScreen);
    break;
  default:
    break; // opened from nowhere known: it stays
  }
}
