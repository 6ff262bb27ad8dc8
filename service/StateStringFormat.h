#pragma once

#include <string_view>

// What the service accepts as a state string and as a stage number.

constexpr size_t kMaxStateString = 600; // the first-run string is 229 bytes; every field grows little

// Fields in their fixed order, each tag, value and ";": the 13 map digits, the stage entries
// of the thirteen maps with their exact numbers of items (a digit, optionally after "-"),
// stamina, the seven weapon digits, gold, props, the three character digits, the current map
// and the twenty quest-item counts.
bool isStateString(std::string_view text);

// The number of stages of big map `map` (counted from 0), 0 for no such map.
int stagesOfMap(int map);
// 101 + 100 x map + stage, both counted from 0, of a stage that exists.
bool isStageNumber(long number);
