#pragma once

#include <string>
#include <vector>

// The player state: the single-row save tables (Otherdata, Weapon, Quest, LocaTime, UERLOCK)
// and the per-stage progress of the big map shown. Screens read and change the members
// directly, then call the matching UpDate writer, which stores that one value at once;
// they call a Load operation before reading, since other screens may have written the save.
// The OnLine / Online operations read or rewrite one field of the state string.
class OtherData {
public:
  // --- Loaders: each opens "tav.db", runs its reader, closes.
  void LoadOtherDataToSql();                       // Otherdata (with the load caps), then careerdata 0..11
  void LoadPeopleToSql();                          // Weapon: m_iTypeWeapon, curLockWeapon, m_iLockPeople
  void LoadQuestToSql();                           // Quest: the twenty quest-item counts
  void LoadTimeDataToSql();                        // LocaTime: the three clock values
  void LoadDataStrData();                          // UERLOCK: m_strData
  void LoadDateActivate(const std::string &table); // a stage table, through getDataInfo

  // --- Immediate writers: each opens "tav.db", runs one UPDATE, closes.
  void UpDateOtherData(); // Gold, Fruit, Timer, Arrangement, SmallBomb, BigBomb
  void UpDateHpData();
  void UpDateCurMapPageIndexData();
  void UpDateLastTime();
  void UpDateLineTime();
  void UpDateP1Data();
  void UpDateP2Data();
  void UpDateP3Data();
  void UpDateP4Data();
  void UpDateP5Data();
  void UpDateP6Data();
  void UpDateP7Data();
  void UpDateP8Data();
  void UpDateP9Data();
  void UpDateP10Data();
  void UpDateP11Data();
  void UpDateP12Data();
  void UpDateP13Data();
  void UpDateLData();
  void UpDateVData();
  void UpDateTData();
  void UpDateK1Data();
  void UpDateK2Data();
  void UpDateC1Data();
  void UpDateC2Data();
  void UpDateAccountIDData();
  void UpDatePlayNameData();
  void UpDateActivate(const std::string &table, int id); // jihuo = 1 for stage row `id`
  void UpDataStrData(const std::string &text);           // strData of every UERLOCK row

  // --- Batchable writers: with `batch` false they write at once; with `batch` true they
  // append their statement to m_strSql for MyModModifyData.
  void UpDateGoleData(bool batch);
  void UpDatePr01Data(bool batch);
  void UpDateWeapon01Data(bool batch);
  void UpDateWeapon02Data(bool batch);
  void UpDateWeapon03Data(bool batch);
  void UpDateWeapon04Data(bool batch);
  void UpDateWeapon05Data(bool batch);
  void UpDateWeapon06Data(bool batch);
  void UpDateWeapon07Data(bool batch);
  void UpDateAvatarIDData(bool batch);
  void UpDateTypeWeaponData(bool batch);
  void UpDateLockPeopleData(bool batch);

  // --- The batch: MyInit opens the save and empties m_strSql; MyModModifyData applies all
  // collected statements, whole or not at all (reopening the save when an operation in
  // between closed it); MyClose closes the save.
  void MyInit();
  void MyModModifyData();
  void MyClose();

  void AddSmallActivate(int flag) { m_iSmallActivate.push_back(flag); }
  void clearSmallMapStr() { m_iSmallMapStr.clear(); }

  // --- The state string: fields of tag, value and ";" in a fixed order. A tag is matched
  // only where a field starts (at the start, after ";", or the map 1 entry after "S:"), so
  // a missing field never hits a longer tag ("2:" inside "12:").
  // The value of the field `tag`; empty when the field is missing.
  std::string ReadStrData(const std::string &text, const std::string &tag);
  // Sets m_strData to `text` with the value of field `tag` replaced by `value`. A missing
  // field is inserted where the fixed order puts it, so that nothing written is lost. A value
  // holding ";", ":" or NUL is refused (m_strData = `text`): it would make fields of its own.
  void WriteStrData(std::string text, const std::string &tag, const std::string &value);

  // Every online operation first reloads m_strData; writers store the whole string back.
  // Numbers read from a damaged field are 0; a digit or stage item beyond the field's end
  // reads as 0 and, when written, the field grows with 0 items up to it.
  void LoadHPOnLine();
  void UpDateHpOnLineData(bool batch); // always writes at once
  void LoadBigMapOnLine();
  void UpDateBigMapOnLine(int index, int digit);
  void LoadSmallMapOnLine(const std::string &mapName);
  void LoadDateActivateOnLine(const std::string &mapName);
  void UpDateSmallMapOnLine(const std::string &mapName, int value, int stage);
  void UpDateActivateOnLine(const std::string &mapName, int stage);
  void LoadCurMapOnLine();
  void UpDataCurMapOnLine();
  void LoadCommonQuestOnLine(const std::string &tag);
  void UpDataCommonQuestOnLine(const std::string &tag);
  void LoadGoldOnline(const std::string &tag);
  void UpDataGoldOnline(const std::string &tag);
  void LoadWeaponOnline(int index);
  void UpDataWeaponOnline(int index, int digit);
  void LoadPeopleOnline();

  // Progress the service has not acknowledged yet: every change of the state string marks
  // it (a file beside the save, so a restart keeps it); an acknowledged upload of the string
  // as it still is clears it. While marked, Play uploads before it downloads.
  bool HasUnsentProgress() const;
  void MarkDelivered(const std::string &sent);
  void ForgetUnsent(); // the service refused the string for good: its copy is the one to take

  int GetWeaponOnLine() const { return m_iWeaponOnLine; }
  const std::vector<int> &GetSmallMapStr2() const { return m_iSmallMapStr2; }
  const std::string &GetStrData() const { return m_strData; }
  const std::string &GetBigMapOnLine() const { return m_strBigMapOnLine; }

  std::string m_strSql; // the batch waiting to be run

  // Otherdata
  int m_iGold = 0;
  int m_iFruit = 0;
  int m_iTimer = 0; // props are capped at 99 when loaded
  int m_iArrangement = 0;
  int m_iSmallBomb = 0;
  int m_iBigBomb = 0;
  int m_iCurMapPageIndex = 0;
  int m_iHp = 0;       // local stamina, capped at 5 when loaded
  int m_iHpOnLine = 0; // networked stamina ("H:"), capped at 5 when loaded from the table
  int m_iPr01 = 0;
  int m_iWeapon01 = 0; // 1 when bought; a loaded value above 0 reads as 1
  int m_iWeapon02 = 0;
  int m_iWeapon03 = 0;
  int m_iWeapon04 = 0;
  int m_iWeapon05 = 0;
  int m_iWeapon06 = 0;
  int m_iWeapon07 = 0;
  std::string m_strAccountID;
  std::string m_strPlayName;
  int m_iAvatarID = 0;

  // Weapon
  int m_iTypeWeapon = 0;
  int m_iLockPeople = 0;

  // Quest
  int m_iL = 0, m_iV = 0, m_iT = 0, m_iK1 = 0, m_iK2 = 0, m_iC1 = 0, m_iC2 = 0;
  int m_iP1 = 0, m_iP2 = 0, m_iP3 = 0, m_iP4 = 0, m_iP5 = 0, m_iP6 = 0, m_iP7 = 0;
  int m_iP8 = 0, m_iP9 = 0, m_iP10 = 0, m_iP11 = 0, m_iP12 = 0, m_iP13 = 0;

  // LocaTime, in seconds
  int m_iDataLastTime = 0;
  int m_iDataUseTime = 0;
  int m_iOnLineTime = 0;

  // The big map last loaded, one entry per stage.
  std::vector<int> m_iSmallMapStr;   // Easy stars, -1 when the stage is not open
  std::vector<int> m_iSmallMapStr2;  // the signed items of the map's state-string entry
  std::vector<int> m_iSmallActivate; // story activation flags

  // The state string and the values read from it.
  std::string m_strData;
  std::string m_strBigMapOnLine; // "M:"
  int m_iCurMapOnLine = 0;       // "C:"
  int m_iCommonQuest = 0;        // the quest field last read or written
  int m_iWeaponOnLine = 0;       // one digit of "W:"
  std::string m_strPeopleOnLine; // "R:"
};

extern OtherData *g_pOtherData;
