// Readers of the game service's JSON replies: the service time, the player's record, the name
// answer and the leaderboard.
#include "game/online/RankingList.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/save/OtherData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

std::vector<PlayerTimeStruct> AllTimeDate;
PlayerTimeStruct a_PlayerTimeStruct;
TotalRankStruct a_PlayerRankStruct;
std::vector<TotalRankStruct> AllRankDate;
// Keeps the last player name read from the save, for replies parsed while no save data is loaded.
std::string p_name;

RankingList *RankingList::rk = nullptr;

namespace {

using rapidjson::Value;

int clampToInt(long long number) {
  // 3000000000 becomes 2147483647 instead of wrapping to a negative number.
  return static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
}

int numberOf(const Value &value) {
  // Whole numbers are tried first so that they do not pass through a double. A fraction is cut
  // towards zero: 12.7 gives 12.
  if (value.IsInt64())
    return clampToInt(value.GetInt64());
  if (value.IsNumber()) // clamped as a double: one beyond long long cannot be converted
    return static_cast<int>(std::clamp(value.GetDouble(), double(INT_MIN), double(INT_MAX)));
  if (value.IsString()) {
    const char *text = value.GetString();
    char *end = nullptr;
    long long number = std::strtoll(text, &end, 10);
    // The whole string has to be a number: "250" gives 250, while "12a" and an empty string give
    // 0.
    return end != text && *end == '\0' ? clampToInt(number) : 0;
  }
  return 0;
}

// The member `key` of an object as a number; 0 when it is missing.
int memberNumber(const Value &object, const char *key) {
  auto member = object.FindMember(key);
  return member == object.MemberEnd() ? 0 : numberOf(member->value);
}

// Parses `text`; false (with the log line) when it is not JSON or its root is no object.
bool parseObject(const std::string &text, rapidjson::Document &document) {
  std::string problem;
  if (!tv::parseJson(document, text, problem) || !document.IsObject()) {
    tv::debug("get json data err!");
    return false;
  }
  return true;
}

// Whether the root "code" is `code`, given as a number or a decimal string.
bool codeIs(const Value &root, int code) {
  auto member = root.FindMember("code");
  // The type test matters because numberOf gives 0 for other types, so a null code would otherwise
  // pass for 0.
  return member != root.MemberEnd() && (member->value.IsNumber() || member->value.IsString()) &&
         numberOf(member->value) == code;
}

std::string nameOf(const Value &object) {
  auto member = object.FindMember("name");
  return member != object.MemberEnd() && member->value.IsString()
             ? std::string(member->value.GetString(), member->value.GetStringLength())
             : "???";
}

} // namespace

RankingList *RankingList::creat(const std::string &text) {
  return new RankingList(text);
}

RankingList *RankingList::getMyInstance(const std::string &text) {
  // Deletes the previous instance, so pointers to it or into it are invalid afterwards; what must
  // last has to be copied out first.
  del();
  rk = creat(text);
  return rk;
}

void RankingList::del() {
  delete rk;
  rk = nullptr;
}

bool RankingList::readJsonTime() {
  rapidjson::Document root;
  if (!parseObject(m_strReply, root))
    return false;
  // Created as soon as the body is an object, so a non-null m_pTime means a readable reply. If one
  // of the seven keys is missing, none is taken and the record keeps its defaults.
  m_pTime = std::make_unique<PlayerTimeStruct>();
  const char *const keys[] = {"t", "year", "month", "day", "hour", "minute", "second"};
  for (const char *key : keys)
    if (!root.HasMember(key))
      return true;
  PlayerTimeStruct &time = *m_pTime;
  // Paired with the keys by position, so both lists must stay in the same order.
  int *fields[] = {&time.t, &time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second};
  for (size_t i = 0; i < std::size(keys); ++i)
    *fields[i] = memberNumber(root, keys[i]);
  return true;
}

std::string RankingList::readJsonPlayerInfo() {
  rapidjson::Document root;
  if (!parseObject(m_strReply, root))
    return {};
  auto data = root.FindMember("data");
  if (!codeIs(root, 200) || data == root.MemberEnd() || !data->value.IsObject())
    return {};
  // A reply without the stored data as text holds no player data: taking it for an empty
  // state string would wipe the player's progress.
  auto stored = data->value.FindMember("data");
  if (stored == data->value.MemberEnd() || !stored->value.IsString())
    return {};
  // The semicolon is there even when the state is empty, so a good reply cannot be mistaken for
  // the empty string that means failure.
  return nameOf(data->value) + ";" + std::string(stored->value.GetString(), stored->value.GetStringLength());
}

int RankingList::writeNameCallback() {
  rapidjson::Document root;
  if (!parseObject(m_strReply, root))
    return -1;
  auto code = root.FindMember("code");
  return code != root.MemberEnd() && (code->value.IsNumber() || code->value.IsString())
             ? numberOf(code->value)
             : -1;
}

std::vector<TotalRankStruct> RankingList::readJsonDte() {
  // Created before any check, since the caller may dereference it after an early return too.
  m_pOwnRank = std::make_unique<TotalRankStruct>();
  rapidjson::Document root;
  if (!parseObject(m_strReply, root) || !codeIs(root, 200))
    return {TotalRankStruct{}};
  auto data = root.FindMember("data");
  // A good code without board data yields an empty list, which the caller treats as success with
  // no rows. Rows are appended to m_vTop, so a second call on the same instance would double them.
  if (data == root.MemberEnd() || !data->value.IsObject())
    return m_vTop;
  const Value &board = data->value;
  m_pOwnRank->iRank = memberNumber(board, "myRank");
  m_pOwnRank->lScore = memberNumber(board, "myScore");
  m_pOwnRank->iAvatar = memberNumber(board, "myAvatarID");
  // The player's own name comes from the save, not from the reply.
  if (g_pOtherData) {
    g_pOtherData->LoadOtherDataToSql();
    p_name = g_pOtherData->m_strPlayName;
  }
  m_pOwnRank->strName = p_name;
  m_pOwnRank->iType = 1;
  auto top = board.FindMember("top");
  if (top != board.MemberEnd() && top->value.IsArray())
    for (const Value &entry : top->value.GetArray()) {
      if (!entry.IsObject()) {
        m_vTop.push_back({"???", 0, 0, 1, 0});
        continue;
      }
      m_vTop.push_back({nameOf(entry), memberNumber(entry, "score"), memberNumber(entry, "avatar"), 1, 0});
    }
  return m_vTop;
}
