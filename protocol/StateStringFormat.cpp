#include "protocol/StateStringFormat.h"

#include "protocol/GameNumbers.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

const char kFirstRunStateString[] =
    "M:1000000000000;S:1:1000000000;2:00000;3:00000;4:0000000000;5:0000000000;6:0000000000;7:00000;8:00000;"
    "9:00000000000;10:0000000000;11:00000;12:000000;13:000000000;H:5;W:2000000;G:0;B:0;R:200;C:0;L:0;V:0;T:0;"
    "K1:0;K2:0;C1:0;C2:0;P1:0;P2:0;P3:0;P4:0;P5:0;P6:0;P7:0;P8:0;P9:0;P10:0;P11:0;P12:0;P13:0;";

namespace {

// The stages of each big map, as the first-run state string lays them out.
constexpr int kStages[] = {10, 5, 5, 10, 10, 10, 5, 5, 11, 10, 5, 6, 9};

enum class Kind { Digits, Stages, Number };
struct Field {
  const char *tag;
  Kind kind;
  int length; // digits or stage items
  int most;   // the highest number, or stage digit, the game holds
};

constexpr int kCount = 999999999; // nine digits, an int of the game's

// A map digit is closed, opened or revealed (0..2); a stage item is the star count plus one
// (0 locked); the current map is a page, 0..12.
constexpr Field kFields[] = {
    {"M:", Kind::Digits, 13, 2},          {"S:1:", Kind::Stages, 10, 4},
    {"2:", Kind::Stages, 5, 4},           {"3:", Kind::Stages, 5, 4},
    {"4:", Kind::Stages, 10, 4},          {"5:", Kind::Stages, 10, 4},
    {"6:", Kind::Stages, 10, 4},          {"7:", Kind::Stages, 5, 4},
    {"8:", Kind::Stages, 5, 4},           {"9:", Kind::Stages, 11, 4},
    {"10:", Kind::Stages, 10, 4},         {"11:", Kind::Stages, 5, 4},
    {"12:", Kind::Stages, 6, 4},          {"13:", Kind::Stages, 9, 4},
    {"H:", Kind::Number, 0, kMaxStamina}, {"W:", Kind::Digits, 7, 9},
    {"G:", Kind::Number, 0, kCount},      {"B:", Kind::Number, 0, kCount},
    {"R:", Kind::Digits, 3, 9},           {"C:", Kind::Number, 0, 12},
    {"L:", Kind::Number, 0, kCount},      {"V:", Kind::Number, 0, kCount},
    {"T:", Kind::Number, 0, kCount},      {"K1:", Kind::Number, 0, kCount},
    {"K2:", Kind::Number, 0, kCount},     {"C1:", Kind::Number, 0, kCount},
    {"C2:", Kind::Number, 0, kCount},     {"P1:", Kind::Number, 0, kCount},
    {"P2:", Kind::Number, 0, kCount},     {"P3:", Kind::Number, 0, kCount},
    {"P4:", Kind::Number, 0, kCount},     {"P5:", Kind::Number, 0, kCount},
    {"P6:", Kind::Number, 0, kCount},     {"P7:", Kind::Number, 0, kCount},
    {"P8:", Kind::Number, 0, kCount},     {"P9:", Kind::Number, 0, kCount},
    {"P10:", Kind::Number, 0, kCount},    {"P11:", Kind::Number, 0, kCount},
    {"P12:", Kind::Number, 0, kCount},    {"P13:", Kind::Number, 0, kCount},
};

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool valueHolds(std::string_view value, const Field &field) {
  switch (field.kind) {
  case Kind::Digits:
    return int(value.size()) == field.length && std::all_of(value.begin(), value.end(), isDigit);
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

// Within bounds, for a value of the field's format: digits no higher than the field's most,
// numbers from 0 to it.
bool valueInBounds(std::string_view value, const Field &field) {
  // The first map is open from the first run on; a map with it closed would show nothing.
  if (field.tag == kFields[0].tag && value[0] == '0')
    return false;
  if (field.kind != Kind::Number)
    return std::all_of(value.begin(), value.end(),
                       [&field](char c) { return c == '-' || c - '0' <= field.most; });
  return value[0] != '-' && std::stol(std::string(value)) <= field.most;
}

// The field whose value does not hold (its format, or with `bounds` its bounds too); "format"
// for a string that is not laid out as a state string; nullptr when it all holds.
const char *problem(std::string_view text, bool bounds) {
  if (text.size() > kMaxStateString)
    return "format";
  const char *outOfBounds = nullptr;
  for (const Field &field : kFields) {
    std::string_view tag = field.tag;
    if (text.substr(0, tag.size()) != tag)
      return "format";
    text.remove_prefix(tag.size());
    size_t end = text.find(';');
    if (end == std::string_view::npos || !valueHolds(text.substr(0, end), field))
      return "format";
    if (bounds && !outOfBounds && !valueInBounds(text.substr(0, end), field))
      outOfBounds = field.tag;
    text.remove_prefix(end + 1);
  }
  return !text.empty() ? "format" : outOfBounds;
}

} // namespace

bool isStateString(std::string_view text) {
  return problem(text, false) == nullptr;
}

const char *stateStringProblem(std::string_view text) {
  return problem(text, true);
}

int stagesOfMap(int map) {
  return map >= 0 && map < int(std::size(kStages)) ? kStages[map] : 0;
}

bool isStageNumber(long number) {
  long offset = number - serviceStageNumber(0, 0);
  return offset >= 0 && offset < kStageNumbersPerMap * long(std::size(kStages)) &&
         offset % kStageNumbersPerMap < stagesOfMap(int(offset / kStageNumbersPerMap));
}
