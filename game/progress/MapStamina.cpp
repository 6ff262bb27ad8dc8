// The world map's stamina: what came back while away (on the device's clock, or when
// networked on the service's, waited for), the counter, the full picture and the countdown
// to the next point, and the counter after a purchase.
#include "game/progress/MyMap.h"

#include <algorithm>

#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/Stamina.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"

using tv::ui::Widget;

void MyMap::MyMapUpDate(float) {
  unschedule("MyMapUpDate");
  OtherData *data = g_pOtherData;
  if (!data)
    return;
  data->LoadTimeDataToSql();
  StaminaRefill refill = RefillStamina(LoadStamina(), data->m_iDataLastTime, GetTime(), false);
  if (refill.changed) {
    data->m_iDataLastTime = refill.reference;
    data->UpDateLastTime();
    SaveStamina(refill.points);
  }
  startCountdown(refill.remain, "CountDownTime2", &MyMap::CountDownTime2);
}

ServiceWait::Next MyMap::serverTimeAnswered(int status) {
  // Failed or timed out: the overlay stays dim and blocks the map under the dialog.
  if (status != 1 || AllTimeDate.empty())
    return ServiceWait::Next::Failed;
  m_wait.removeOverlay();
  OtherData *data = g_pOtherData;
  if (!data)
    return ServiceWait::Next::Done;
  int serverTime = AllTimeDate.front().t;
  data->LoadTimeDataToSql();
  StaminaRefill refill = RefillStamina(LoadStamina(), data->m_iOnLineTime, serverTime, true);
  if (refill.changed) {
    data->m_iOnLineTime = refill.reference;
    data->UpDateLineTime();
    SaveStamina(refill.points);
  }
  startCountdown(refill.remain, "CountDownTime", &MyMap::CountDownTime);
  return ServiceWait::Next::Done;
}

void MyMap::askServerTime() {
  m_wait.start(
      [](MyHttpLink::Done done) { MyHttpLink::getInstanceHttpLink()->GetServerTime(std::move(done)); });
}

void MyMap::MyConnect() {
  askServerTime();
}

void MyMap::MyCloyr() {
  SceneSwitch::GameLeaveScene(kMapScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void MyMap::startCountdown(int remain, const char *key, void (MyMap::*tick)(float)) {
  m_iRemainSec = remain;
  showCountdown();
  schedule([this, tick](float dt) { (this->*tick)(dt); }, key, 1.0f);
  g_Hp = LoadStamina();
  showStamina(g_Hp);
}

void MyMap::CountDownTime2(float) {
  countDown(false);
}

void MyMap::CountDownTime(float) {
  countDown(true);
}

void MyMap::countDown(bool online) {
  // Each point comes back exactly one interval after the one before.
  if (m_iRemainSec > 0)
    --m_iRemainSec;
  OtherData *data = g_pOtherData;
  if (m_iRemainSec <= 0 && data) {
    data->LoadTimeDataToSql();
    if (online) {
      data->m_iOnLineTime += kStaminaInterval;
      data->UpDateLineTime();
    } else {
      data->m_iDataLastTime += kStaminaInterval;
      data->UpDateLastTime();
    }
    int points = std::min(LoadStamina() + 1, kMaxStamina);
    SaveStamina(points);
    // The service is told of a point that leaves stamina below the cap; the one that fills
    // it up is not reported.
    if (points < kMaxStamina)
      ReportStamina("1");
    g_Hp = points;
    showStamina(points);
    m_iRemainSec = kStaminaInterval;
  }
  showCountdown();
}

void MyMap::showCountdown() {
  m_iMinute = m_iRemainSec / 60;
  m_iSecond = m_iRemainSec % 60;
  Widget *frameP = frame();
  if (auto *minutes = dynamic_cast<tv::ui::TextAtlas *>(child(frameP, "timeMin_AtlasLabel")))
    minutes->setString(TwoDigits(m_iMinute));
  if (auto *seconds = dynamic_cast<tv::ui::TextAtlas *>(child(frameP, "timeSec_AtlasLabel")))
    seconds->setString(TwoDigits(m_iSecond));
}

void MyMap::showStamina(int points) {
  if (auto *counter = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(menu(), kCounterTag)))
    counter->setString(std::to_string(points));
  bool full = points >= kMaxStamina;
  Widget *frameP = frame();
  if (auto *strength = dynamic_cast<tv::ui::ImageView *>(child(frameP, "strength_Image")))
    strength->loadTexture(full ? "UI/map/map_strength_full_icon.png" : "UI/map/map_strength_icon.png");
  for (const char *name : {"timeMin_AtlasLabel", "timeSec_AtlasLabel", "pointD_Image", "pointU_Image"})
    setShown(frameP, name, !full);
  if (m_pFullWord)
    m_pFullWord->setVisible(full);
}

void MyMap::ShowBoughtStamina(int points, bool five) {
  showStamina(points);
  showNotice(five ? "UI/map/map_buyfive_icon.png" : "UI/map/map_buyone_icon.png", -1, 0, 0, 0, nullptr);
}
