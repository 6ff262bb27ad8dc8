#pragma once

#include "protocol/StateStringFormat.h" // kMaxStamina, which the service holds to as well

#include <string>

// Stamina: at most kMaxStamina points, one back every kStaminaInterval seconds, one spent on
// each stage start, replay and retry, bought with gold.
// The tag of the low-stamina notice a screen shows over itself.
constexpr int kLowStaminaTag = 100;
constexpr int kStaminaInterval = 1500;
constexpr int kOnePointPrice = 10;
constexpr int kFivePointsPrice = 50;

// The points earned while the map was not shown, added in one step when it opens.
struct StaminaRefill {
  int points;    // stamina after the refill
  int reference; // the moment the running interval began
  int remain;    // seconds until the next point
  bool changed;  // a whole interval had passed: points and reference are to be saved
};
// `now` and `reference` in seconds. A clock set back before the reference adds nothing; the
// countdown then runs from more than one interval locally and from one interval when the
// time comes from the service (`serviceClock`).
StaminaRefill RefillStamina(int points, int reference, int now, bool serviceClock);

// One purchase: false, nothing changed, when the gold does not reach the price. One point
// adds one up to the cap; five fill up to 5 (a player at 0 gets 5).
bool BuyStamina(int &gold, int &points, bool five);

// Spends one point in the save of the mode played and reports it to the game service when
// networked; false, nothing spent, when no point is left. g_Hp takes the new value.
bool SpendStaminaPoint();
// Adds points (capped) in the save of the mode played, as a reward or a purchase; g_Hp takes
// the uncapped value.
void GiveStamina(int points);

// Tells the game service of a stamina change ("-1", "1", "5") when networked.
void ReportStamina(const std::string &change);

// "MM" or "SS" of a countdown: two digits.
std::string TwoDigits(int value);

// Seconds since the epoch on the engine clock, which tests move by hours.
int GetTime();

extern int g_Hp; // the stamina value last read or spent
