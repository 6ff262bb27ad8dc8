#pragma once

#include <cstddef>
#include <string_view>

// The state string as the game and the service both check it: its fields and their bounds.

constexpr size_t kMaxStateString = 600; // the first-run string is 229 bytes; every field grows little
constexpr int kMaxStamina = 5;

// The state string of a new save.
extern const char kFirstRunStateString[];

// Fields in their fixed order, each tag, value and ";": the 13 map digits, the stage entries
// of the thirteen maps with their exact numbers of items (a digit, optionally after "-"),
// stamina, the seven weapon digits, gold, props, the three character digits, the current map
// and the twenty quest-item counts.
bool isStateString(std::string_view text);

// The tag of the first field whose value the game cannot hold (a stage item other than 0..4,
// stamina other than 0..5, a current map page other than 0..12, a negative count), "format"
// when the text is not a state string at all, or nullptr when it holds throughout. What the
// service stores and what the game takes from a download.
const char *stateStringProblem(std::string_view text);

// The number of stages of big map `map` (counted from 0), 0 for no such map.
int stagesOfMap(int map);
// The service's number (serviceStageNumber) of a stage that exists.
bool isStageNumber(long number);
