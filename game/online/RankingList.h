#pragma once

#include <memory>
#include <string>
#include <vector>

// The service time record.
struct PlayerTimeStruct {
  int t = 0; // seconds since the epoch: what the stamina clock uses
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One leaderboard entry.
struct TotalRankStruct {
  std::string strName;
  int lScore = 0;
  int iAvatar = 0;
  int iType = 0; // 1 a real entry, 0 the reader's failure marker
  int iRank = 0; // the player's own entry only
};

// What the reply handlers keep of the readers' output.
extern std::vector<PlayerTimeStruct> AllTimeDate; // one record after a time reply
extern PlayerTimeStruct a_PlayerTimeStruct;
extern TotalRankStruct a_PlayerRankStruct; // the player's own entry
extern std::vector<TotalRankStruct> AllRankDate;
extern std::string p_name; // the local player name used for the own entry

// The body of the latest service reply and one reader per kind of reply. "Number" fields are
// read from strings holding decimal numbers (as the service sends them) or from JSON numbers;
// anything else reads as 0.
class RankingList {
public:
  // Replaces the current instance with one holding `text`.
  static RankingList *getMyInstance(const std::string &text);
  static void del();

  // Builds m_pTime; false (and no record) when the text is not a JSON object.
  bool readJsonTime();
  // The player's name, ";" and the player's data; empty when the reply holds no player data.
  std::string readJsonPlayerInfo();
  // The root "code", or -1.
  int writeNameCallback();
  // The top entries, or the one-entry failure marker; builds m_pOwnRank.
  std::vector<TotalRankStruct> readJsonDte();

  static RankingList *rk;

  std::string m_strReply;
  std::unique_ptr<TotalRankStruct> m_pOwnRank;
  std::unique_ptr<PlayerTimeStruct> m_pTime;
  std::vector<TotalRankStruct> m_vTop;

private:
  explicit RankingList(const std::string &text) : m_strReply(text) {}
  static RankingList *creat(const std::string &text);
};
