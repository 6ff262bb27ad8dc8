#pragma once

#include <string>

// The quest items a stage's first three-star result can give: counters, never spent.
// Codes are those of "strb" in "xml/check_point.xml": 30 L, 31 V, 32 T, 33 K1, 34 C1,
// 35..47 P1..P13, 48 K2, 49 C2.
struct QuestItem {
  int code;
  const char *name;    // the save column and the state-string field
  const char *icon;    // the reward's picture
  const char *caption; // its caption; "%d" takes the count after the gain
  const char *box;     // the picture shown when the box contents are shown unopened
  int captionCounts;   // counts up to this have a caption of their own; 0 for none
  float x, y;          // offset inside the reward box
};

// The item of `code`, or null for a code that is no quest item.
const QuestItem *QuestItemOf(int code);
// The item named `name` ("L", "P7", ...), or null.
const QuestItem *QuestItemNamed(const std::string &name);

// The player's count of the item, in the mode played: the state string when networked,
// the Quest row otherwise. 0 for a code that is no quest item.
int GetQuestNumber(int code);
int GetQuestNumber(const std::string &name);
// Adds one to the item's count and saves it at once; nothing for other codes.
void AddQuestItem(int code);
