/*
 * Checks the shape of a player's state string and the range of stage numbers. isStateString walks
 * the text along kFields, consuming one tag, value and semicolon at a time and leaving each value
 * to valueHolds. The stage functions work from kStages, whose counts must agree with the Stages
 * lengths in kFields.
 */
#include "service/StateStringFormat.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace {

// The stages of each big map, as the first-run state string lays them out.
constexpr int kStages[] = {10, 5, 5, 10, 10, 10, 5, 5, 11, 10, 5, 6, 9};

enum class Kind { Digits, Stages, Number };
struct Field {
  const char *tag;
  Kind kind;
  int length; // digits or stage items
};

// The order here is the order required in the text; no field may be missing, repeated or moved.
constexpr Field kFields[] = {
    {"M:", Kind::Digits, 13},  {"S:1:", Kind::Stages, 10}, {"2:", Kind::Stages, 5},
    {"3:", Kind::Stages, 5},   {"4:", Kind::Stages, 10},   {"5:", Kind::Stages, 10},
    {"6:", Kind::Stages, 10},  {"7:", Kind::Stages, 5},    {"8:", Kind::Stages, 5},
    {"9:", Kind::Stages, 11},  {"10:", Kind::Stages, 10},  {"11:", Kind::Stages, 5},
    {"12:", Kind::Stages, 6},  {"13:", Kind::Stages, 9},   {"H:", Kind::Number, 0},
    {"W:", Kind::Digits, 7},   {"G:", Kind::Number, 0},    {"B:", Kind::Number, 0},
    {"R:", Kind::Digits, 3},   {"C:", Kind::Number, 0},    {"L:", Kind::Number, 0},
    {"V:", Kind::Number, 0},   {"T:", Kind::Number, 0},    {"K1:", Kind::Number, 0},
    {"K2:", Kind::Number, 0},  {"C1:", Kind::Number, 0},   {"C2:", Kind::Number, 0},
    {"P1:", Kind::Number, 0},  {"P2:", Kind::Number, 0},   {"P3:", Kind::Number, 0},
    {"P4:", Kind::Number, 0},  {"P5:", Kind::Number, 0},   {"P6:", Kind::Number, 0},
    {"P7:", Kind::Number, 0},  {"P8:", Kind::Number, 0},   {"P9:", Kind::Number, 0},
    {"P10:", Kind::Number, 0}, {"P11:", Kind::Number, 0},  {"P12:", Kind::Number, 0},
    {"P13:", Kind::Number, 0},
};

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool valueHolds(std::string_view value, const Field &field) {
  switch (field.kind) {
  case Kind::Digits:
    return int(value.size()) == field.length && std::all_of(value.begin(), value.end(), isDigit);
  // Each pass consumes one item, with its optional minus: "0-12" counts as three items, 0, -1 and
  // 2. A minus without a digit after it fails.
  case Kind::Stages: {
    int items = 0;
    for (size_t i = 0; i < value.size(); ++i, ++items) {
      if (value[i] == '-')
        ++i;
      if (i >= value.size() || !isDigit(value[i]))
        return false;
    }
    return items == field.length;
  }
  case Kind::Number: {
    // Counts the game keeps in an int: an optional "-" and at most nine digits.
    std::string_view digits = value.substr(!value.empty() && value[0] == '-');
    return !digits.empty() && digits.size() <= 9 && std::all_of(digits.begin(), digits.end(), isDigit);
  }
  }
  return false;
}

} // namespace

// The size limit comes first, so an overlong text is refused before any parsing.
bool isStateString(std::string_view text) {
  if (text.size() > kMaxStateString)
    return false;
  for (const Field &field : kFields) {
    std::string_view tag = field.tag;
    if (text.substr(0, tag.size()) != tag)
      return false;
    text.remove_prefix(tag.size());
    size_t end = text.find(';');
    if (end == std::string_view::npos || !valueHolds(text.substr(0, end), field))
      return false;
    text.remove_prefix(end + 1);
  }
  // Anything left after the last field makes the text invalid.
  return text.empty();
}

int stagesOfMap(int map) {
  return map >= 0 && map < int(std::size(kStages)) ? kStages[map] : 0;
}

// Number 305 has offset 204: map 2, stage 4, which exists because that map has 5 stages. 306 gives
// stage 5 and is refused. The check for a negative offset must come first, as its remainder could
// otherwise pass as a small stage.
bool isStageNumber(long number) {
  long offset = number - 101;
  return offset >= 0 && offset < 100 * long(std::size(kStages)) &&
         offset % 100 < stagesOfMap(int(offset / 100));
}
