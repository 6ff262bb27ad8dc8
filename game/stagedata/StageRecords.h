#pragma once

#include <string>
#include <vector>

// One stage of "xml/check_point.xml".
struct CHECKPOINTMESSAGE {
  int iID;
  int iColorNum;     // gem colours on the board
  int iRewardSwitch; // non-zero: rewards are rolled at the end
  int iRewardID;     // box reward code; also the stage's quest item code
  int iRewardOdds;   // box reward chance, percent
  int iEnemyType;    // enemy kind placed at start; also the second box roll's code
  int iEnemyNum;     // number of those enemies; also the second roll's chance
  int iStone;        // non-zero: stones present
  int iWood;         // non-zero: wooden blocks present
  int iChain;        // chained gems at start
  int iOneStarScore; // also the score that clears the stage
  int iTwoStarScore;
  int iThreeStarScore; // also the full score bar
  int iTime;           // time limit in seconds; 0 makes a step stage
};

// One stage of "xml/task_set.xml".
struct STEPMESSAGE {
  int iID;
  int iStep;      // step limit of a step stage
  int iTaskType1; // goal kind, -1 for an empty slot
  int iTaskNum1;  // goal count; negative is a limit
  int iTaskType2;
  int iTaskNum2;
  int iTaskType3;
  int iTaskNum3;
  int iStrg, iStrh, iStri, iValue1; // carried, not interpreted
  int iPeople;                      // character of the stage: 0, 1 or 2
  int iThreeStarReward;             // the results screen reads it from the file itself
};

// One row of "xml/set.xml", carried and not interpreted.
struct INITGEMMESSAGE {
  int iID, iStr, iStra, iStrb, iStrc, iStrd, iStre, iStrf;
};

// The saved progress of one stage of the current map: a stage-table row without its ID.
struct SMALLCHECKPOINT {
  int iEasy; // 0 locked, 1 open, 2 opened since the map was last shown
  int iNormal;
  int iHard;
  int iEasyStarsNum; // best star count, 0..3
  int iNormalStarsNum;
  int iHardStarsNum;
  int iJihuo; // the stage's story has been shown
};

// The definitions and progress of the current map, one entry per stage in file order.
extern std::vector<CHECKPOINTMESSAGE> vCheckpointMessageXml;
extern std::vector<STEPMESSAGE> vStepMessageXml;
extern std::vector<INITGEMMESSAGE> vInitGemMessage;
extern std::vector<SMALLCHECKPOINT> vSmallcheckpointStruct;

// The stage being played; kept until another stage is started.
extern CHECKPOINTMESSAGE gCurrentcheckpoint;
extern STEPMESSAGE gCurrStepMessage;

extern int g_Index;            // map page shown on the world map, from 0
extern int g_mID;              // number of the chosen map, 1..13
extern std::string g_sMapID;   // save-table name of the chosen map
extern int g_smallIndex;       // chosen stage within the map, from 0
extern int g_iCheckpointID;    // number of the stage being played, g_smallIndex + 1
extern int g_iMapIndex;        // g_Index when the stage was started
extern int g_iCheckpointLevel; // stars already saved for the stage being played
extern int g_igetSmallMapNum;  // stages of the current map
extern int g_pMapUnlock[13];   // 0 closed, 1 opened but not yet shown, 2 open

constexpr int kMapCount = 13;
// The colour counts a stage may ask for; others are clamped to them when a stage is selected.
constexpr int kMinColors = 3;
constexpr int kMaxColors = 7;

// "MapShanMai", "MapPingYuan", "MapHaiAn", "MapShaMo", "MapHuoShan", "Map6" .. "Map13" for
// the maps 1..13; nullptr for any other number.
const char *MapTableName(int mapNumber);
// The map number of a save-table name, or 0 when it names no map.
int MapNumberOfTable(const std::string &table);

// Fills vStepMessageXml, vInitGemMessage and vCheckpointMessageXml with the rows of one map.
void LoadMapMessage(int mapNumber);

void AddSmallcheckpointStruct(int easy, int normal, int hard, int easyStars, int normalStars, int hardStars,
                              int jihuo);
// Appends the stage of one networked progress value: 0 locked, n > 0 open with n - 1 stars,
// n < 0 open with -n - 1 stars and its story shown.
void AddSmallcheckpointOnLine(int value);
void ClearSmallcheckpointStruct();

// Copies stage `stageIndex` of map g_mID into the current-stage records (the lists are
// loaded first); a record whose list has no such entry is left as it was.
void SelectStage(int stageIndex);
