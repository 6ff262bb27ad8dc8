// Stamina: the refill over time, buying, spending and giving points in the mode played, and
// the service told of each change.
#include "game/progress/Stamina.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "game/online/MyHttpLink.h"
#include "game/save/MapProgress.h"

// Changes stamina by loading the saved points, adjusting them and saving them capped at
// kMaxStamina, while g_Hp keeps the uncapped value. Spending and giving also report the change
// when networked. The refill and the purchase work only on the values passed in and save nothing.
int g_Hp = 0;

void ReportStamina(const std::string &change) {
  if (IsOnlineMode())
    MyHttpLink::getInstanceHttpLink()->SetDelHP(change);
}

StaminaRefill RefillStamina(int points, int reference, int now, bool serviceClock) {
  int elapsed = now - reference;
  if (elapsed < kStaminaInterval) {
    // A local clock 100 seconds behind the reference gives 1500 + 100 = 1600.
    int remain = kStaminaInterval - elapsed;
    if (serviceClock && elapsed < 0)
      remain = kStaminaInterval;
    return {points, reference, remain, false};
  }
  // After 3200 seconds, 3200 / 1500 adds 2 points; the remaining 200 seconds are dropped because
  // the new interval starts at now.
  return {std::min(points + elapsed / kStaminaInterval, kMaxStamina), now, kStaminaInterval, true};
}

bool BuyStamina(int &gold, int &points, bool five) {
  int price = five ? kFivePointsPrice : kOnePointPrice;
  if (gold < price)
    return false;
  gold -= price;
  if (!five)
    points = std::min(points + 1, kMaxStamina);
  else
    points = points > 0 ? kMaxStamina : points + kMaxStamina;
  return true;
}

bool SpendStaminaPoint() {
  int points = LoadStamina();
  if (points < 1)
    return false;
  g_Hp = points - 1;
  SaveStamina(std::min(g_Hp, kMaxStamina));
  ReportStamina("-1");
  return true;
}

void GiveStamina(int points) {
  g_Hp = LoadStamina() + points;
  SaveStamina(std::min(g_Hp, kMaxStamina));
  ReportStamina(std::to_string(points));
}

std::string TwoDigits(int value) {
  return (value > 9 ? "" : "0") + std::to_string(value);
}

int GetTime() {
  return static_cast<int>(tv::Clock::epochSeconds());
}
