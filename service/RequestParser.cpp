#include "service/RequestParser.h"

#include "protocol/GameNumbers.h"
#include "protocol/StateStringFormat.h"

#include <set>

namespace {

constexpr size_t kMaxName = 32; // bytes, as the game's save keeps it

// A whole decimal number of at most nine digits, optionally negative.
std::optional<long> wholeNumber(const std::string &text) {
  std::string_view digits(text);
  bool negative = !digits.empty() && digits[0] == '-';
  digits.remove_prefix(negative);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  long value = std::stol(std::string(digits));
  return negative ? -value : value;
}

bool isDeviceId(const std::string &text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

const std::map<std::string, std::set<std::string>> kActions = {
    {"save", {"sn", "name", "stage", "score", "avatar", "userdata"}},
    {"avatar", {"sn", "name", "avatar"}},
    {"getUserData", {"sn"}},
    {"setUserData", {"sn", "userdata", "avatar"}},
    {"useHP", {"sn", "v"}},
};
const std::map<std::string, std::set<std::string>> kRequired = {
    {"save", {"sn", "name", "stage", "score", "avatar"}},
    {"avatar", {"sn", "name", "avatar"}},
    {"getUserData", {"sn"}},
    {"setUserData", {"sn", "userdata"}},
    {"useHP", {"sn", "v"}},
};

} // namespace

// A name the game can show and send back: not empty, bounded, no control characters, and
// no ";", which the game's player-data reply uses to separate the name from the data.
bool isName(const std::string &name) {
  if (name.empty() || name.size() > kMaxName)
    return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == ';')
      return false;
  return true;
}

// "r=ACTION&key=value&...". The game inserts names as they are, so a piece that is not a
// parameter of the action continues the name before it; anything else that is not a known
// parameter given once (an empty piece, a repeated or unknown key) is refused, as is a
// missing required one.
ParsedRequest parseRequest(const std::string &text) {
  ParsedRequest parsed;
  auto refuse = [&parsed](const std::string &key, const char *why) {
    parsed.refused = key;
    parsed.why = why;
    return parsed;
  };
  size_t start = 0;
  std::string last;
  bool first = true;
  while (start <= text.size()) {
    size_t end = std::min(text.find('&', start), text.size());
    std::string piece = text.substr(start, end - start);
    bool final = end == text.size();
    start = end + 1;
    size_t equals = piece.find('=');
    std::string key = equals == std::string::npos ? std::string() : piece.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : piece.substr(equals + 1);
    if (first) {
      first = false;
      if (key != "r" || !kActions.count(value))
        return refuse("r", "unknown action");
      parsed.action = value;
      continue;
    }
    bool known = kActions.at(parsed.action).count(key) || key == "platform";
    if (known && !parsed.params.count(key)) {
      parsed.params[key] = value;
      last = key;
    } else if (last == "name" && !(piece.empty() && final)) {
      parsed.params["name"] += "&" + piece;
    } else if (piece.empty()) {
      return refuse(last.empty() ? "r" : last, "empty parameter after");
    } else {
      return refuse(key.empty() ? piece.substr(0, 16) : key,
                    parsed.params.count(key) ? "repeated parameter" : "unknown parameter");
    }
  }
  for (const std::string &key : kRequired.at(parsed.action))
    if (!parsed.params.count(key))
      return refuse(key, "missing parameter");
  return parsed;
}

// Checks every parameter but the avatar request's name (refused with its own answer).
std::optional<std::string> refusedParameter(const ParsedRequest &request, std::string &why) {
  for (const auto &[key, value] : request.params) {
    bool holds = true;
    why = "bad parameter";
    if (key == "sn") {
      holds = isDeviceId(value);
    } else if (key == "name") {
      holds = request.action == "avatar" || value.size() <= kMaxName;
    } else if (key == "stage") {
      std::optional<long> stage = wholeNumber(value);
      holds = stage && isStageNumber(*stage);
    } else if (key == "score") {
      std::optional<long> score = wholeNumber(value);
      holds = score && *score >= 0 && *score <= kMaxScore;
    } else if (key == "avatar") {
      std::optional<long> avatar = wholeNumber(value);
      holds = avatar && *avatar >= 0 && *avatar <= 3;
    } else if (key == "userdata") {
      const char *field = stateStringProblem(value);
      holds = !field;
      if (field) {
        why = std::string("state string out of bounds at ") + field;
        if (!isStateString(value))
          why = "not a state string";
      }
    } else if (key == "v") {
      std::optional<long> change = wholeNumber(value);
      holds = change && *change >= -kMaxStamina && *change <= kMaxStamina;
    } else if (key == "platform") {
      holds = value == "ios";
    }
    if (!holds)
      return key;
  }
  return std::nullopt;
}
