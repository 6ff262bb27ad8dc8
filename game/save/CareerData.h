#pragma once

// The career record: slots 0..11 the CareerPage counters, 12 the activated beasts,
// 13 the stars of the first five maps, 14..31 the CareerUnlock achievement flags
// (0 not achieved, 1 achieved and its reward waiting, 2 reward collected).
extern int careerdata[32];

enum CareerSlot {
  kCareerPoints = 0,
  kCareerMoney = 1, // gold spent in the shop
  kCareerStone = 2,
  kCareerWood = 3,
  kCareerGolds = 4,
  kCareerChain = 5,
  kCareerTime = 6, // minutes played
  kCareerRounds = 7,
  kCareerUsingItems = 8,
  kCareerUsingGems = 9, // beast upgrades
  kCareerAchievement = 10,
  kCareerChests = 11,
  kCareerBeasts = 12,
  kCareerStars = 13,
  kCareerFlags = 14,
  kCareerNovice = 23, // the first stage won
};
constexpr int kCareerCounters = 12, kAchievements = 18;

// The save column of a counter slot (0..11, CareerPage) or a flag slot (14..31, CareerUnlock);
// null for the others.
const char *CareerColumn(int slot);
// Adds `amount` to a counter slot and writes it to the save at once.
void CareerAdd(int slot, int amount);
// What a stage adds as it is played, kept in memory until the stage ends: a stone, wooden
// block or chain cleared.
void CareerCountCleared(int goalKind);
// The stage has ended after `seconds` of play: its minutes are added, to the nearest, and what
// it counted is saved.
void CareerStagePlayed(double seconds);
// Loads the whole record from the save (opening it when it is not open).
void LoadCareer();
// Raises from 0 to 1, and saves, every achievement flag whose condition the record now meets.
void CheckAchievements();
