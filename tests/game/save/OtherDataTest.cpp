/*
 * Checks how OtherData carries the player's state between its fields and the save. Every test
 * starts from a first-run save; loader tests change the file through a second connection and then
 * load, while writer tests set a field, call its writer and read the file back. A writer stores
 * its value at once, or, when passed true, mostly adds a statement to a batch. A batch runs from
 * MyInit through the writers to MyModModifyData, which applies it, and MyClose. Loaders and
 * immediate writers leave the save closed.
 */
#include "game/save/SaveSchema.h"
#include "protocol/MD5.h"
#include "tests/game/save/SaveFixture.h"

#include <cstring>
#include <functional>

namespace {

class OtherDataTest : public SaveFixture {
protected:
  // The base class has to run first: it sets the writable directory, the host and the clock that a
  // new save is made from.
  void SetUp() override {
    SaveFixture::SetUp();
    CreateDataBase();
  }

  // Answers the row with the lowest ID, or an empty vector for a table without rows. It suits the
  // tables that hold a single row.
  std::vector<std::string> row(const std::string &table) const {
    auto rows = query("select * from " + table + " order by ID");
    return rows.empty() ? std::vector<std::string>() : rows[0];
  }

  int columnIndex(const std::string &table, const std::string &column) const {
    auto columns = query("pragma table_info(" + table + ")");
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i][1] == column)
        return static_cast<int>(i);
    return -1;
  }
};

// A value put in the file and what the field must hold after loading. The two differ only where a
// cap applies.
struct CapCase {
  const char *column;
  int stored;
  int OtherData::*member;
  int loaded;
};

TEST_F(OtherDataTest, LoadingOtherdataAppliesTheCapsButLeavesTheFileAsItIs) {
  // The caps work downwards only: 99 for the item counts and pr01, 5 for both Hp columns and 1 for
  // the weapon flags. Hp 7 loads as 5 while Hp -3 stays -3, and Gold and Fruit pass through
  // whatever their size. 99 itself is included to show that the limit is allowed.
  const CapCase cases[] = {
      {"Timer", 250, &OtherData::m_iTimer, 99},
      {"Arrangement", 100, &OtherData::m_iArrangement, 99},
      {"SmallBomb", 99, &OtherData::m_iSmallBomb, 99},
      {"BigBomb", 1000, &OtherData::m_iBigBomb, 99},
      {"pr01", 120, &OtherData::m_iPr01, 99},
      {"Hp", 7, &OtherData::m_iHp, 5},
      {"HpOnLine", 6, &OtherData::m_iHpOnLine, 5},
      {"Hp", -3, &OtherData::m_iHp, -3},
      {"weapon03", 7, &OtherData::m_iWeapon03, 1},
      {"weapon03", -2, &OtherData::m_iWeapon03, -2},
      {"weapon07", 0, &OtherData::m_iWeapon07, 0},
      {"Gold", 123456, &OtherData::m_iGold, 123456},
      {"Fruit", 5000, &OtherData::m_iFruit, 5000},
      {"curMapPageIndex", 3, &OtherData::m_iCurMapPageIndex, 3},
      {"avatarID", 4, &OtherData::m_iAvatarID, 4},
  };
  // All cases share one save, so a column keeps its last value until a later case sets it again,
  // as Hp goes from 7 to -3.
  for (const CapCase &c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + std::to_string(c.stored));
    exec("update Otherdata set " + std::string(c.column) + " = " + std::to_string(c.stored));
    data_.LoadOtherDataToSql();
    EXPECT_EQ(data_.*c.member, c.loaded);
    // The cap applies to the field alone; loading must not write the lowered value back.
    EXPECT_EQ(value("select " + std::string(c.column) + " from Otherdata"), std::to_string(c.stored));
  }
}

TEST_F(OtherDataTest, LoadOtherDataToSqlReadsTheTextsAndTheCareerCounters) {
  exec("update CareerPage set rounds = 9");
  data_.LoadOtherDataToSql();
  EXPECT_EQ(data_.m_strAccountID, md5Hex("test-device"));
  EXPECT_EQ(data_.m_strPlayName, "user" + md5Hex("test-device").substr(0, 6));
  // rounds is the eighth column after ID, hence index 7. The same load call fills this global
  // array as well as the fields.
  EXPECT_EQ(careerdata[7], 9);
}

// Gives the columns different values, so two that were swapped while loading would show. Quest
// gets 1 to 20 in column order.
TEST_F(OtherDataTest, OtherLoadersReadTheirTablesInColumnOrder) {
  std::string quest = "update Quest set ";
  const char *const names[] = {"L",  "V",  "T",  "K1", "K2", "C1", "C2",  "P1",  "P2",  "P3",
                               "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12", "P13"};
  // Builds "L = 1,V = 2" and so on up to "P13 = 20", with a comma before each name but the first.
  for (int i = 0; i < 20; ++i)
    quest += std::string(i ? "," : "") + names[i] + " = " + std::to_string(i + 1);
  exec(quest + "; update LocaTime set dataLastTime = 11, dataUseTime = 22, onLineTime = 33;"
               "update Weapon set typeWeapon = 3, lockWeapon = 1211111, lockPeople = 120;"
               "update UERLOCK set strData = 'H:4;'");
  data_.LoadQuestToSql();
  data_.LoadTimeDataToSql();
  data_.LoadPeopleToSql();
  data_.LoadDataStrData();

  const OtherData &d = data_;
  EXPECT_EQ(std::vector<int>({d.m_iL,  d.m_iV,  d.m_iT,   d.m_iK1,  d.m_iK2,  d.m_iC1, d.m_iC2,
                              d.m_iP1, d.m_iP2, d.m_iP3,  d.m_iP4,  d.m_iP5,  d.m_iP6, d.m_iP7,
                              d.m_iP8, d.m_iP9, d.m_iP10, d.m_iP11, d.m_iP12, d.m_iP13}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(std::vector<int>({d.m_iDataLastTime, d.m_iDataUseTime, d.m_iOnLineTime}),
            (std::vector<int>{11, 22, 33}));
  EXPECT_EQ(d.m_iTypeWeapon, 3);
  // The weapon lock is loaded into a global, not into a field of OtherData.
  EXPECT_EQ(curLockWeapon, 1211111);
  EXPECT_EQ(d.m_iLockPeople, 120);
  EXPECT_EQ(d.m_strData, "H:4;");
  EXPECT_FALSE(Database::isOpen());
}

// Ties a column to the field it is stored from and to the writer that stores it. The call is
// wrapped in a function because some writers take the batch flag and others take nothing.
struct WriterCase {
  const char *table;
  const char *column;
  int OtherData::*member;
  std::function<void(OtherData &)> write;
};

// Takes each writer in turn and compares the table's whole row, so a writer that touches a second
// column fails as surely as one that misses its own. Passing false asks for an immediate write.
TEST_F(OtherDataTest, EachWriterStoresItsOneValueAtOnce) {
  const WriterCase cases[] = {
      {"Otherdata", "Hp", &OtherData::m_iHp, [](OtherData &d) { d.UpDateHpData(); }},
      {"Otherdata", "curMapPageIndex", &OtherData::m_iCurMapPageIndex,
       [](OtherData &d) { d.UpDateCurMapPageIndexData(); }},
      {"Otherdata", "Gold", &OtherData::m_iGold, [](OtherData &d) { d.UpDateGoleData(false); }},
      {"Otherdata", "pr01", &OtherData::m_iPr01, [](OtherData &d) { d.UpDatePr01Data(false); }},
      {"Otherdata", "weapon01", &OtherData::m_iWeapon01, [](OtherData &d) { d.UpDateWeapon01Data(false); }},
      {"Otherdata", "weapon02", &OtherData::m_iWeapon02, [](OtherData &d) { d.UpDateWeapon02Data(false); }},
      {"Otherdata", "weapon03", &OtherData::m_iWeapon03, [](OtherData &d) { d.UpDateWeapon03Data(false); }},
      {"Otherdata", "weapon04", &OtherData::m_iWeapon04, [](OtherData &d) { d.UpDateWeapon04Data(false); }},
      {"Otherdata", "weapon05", &OtherData::m_iWeapon05, [](OtherData &d) { d.UpDateWeapon05Data(false); }},
      {"Otherdata", "weapon06", &OtherData::m_iWeapon06, [](OtherData &d) { d.UpDateWeapon06Data(false); }},
      {"Otherdata", "weapon07", &OtherData::m_iWeapon07, [](OtherData &d) { d.UpDateWeapon07Data(false); }},
      {"Otherdata", "avatarID", &OtherData::m_iAvatarID, [](OtherData &d) { d.UpDateAvatarIDData(false); }},
      {"Weapon", "typeWeapon", &OtherData::m_iTypeWeapon,
       [](OtherData &d) { d.UpDateTypeWeaponData(false); }},
      {"Weapon", "lockPeople", &OtherData::m_iLockPeople,
       [](OtherData &d) { d.UpDateLockPeopleData(false); }},
      {"LocaTime", "dataLastTime", &OtherData::m_iDataLastTime, [](OtherData &d) { d.UpDateLastTime(); }},
      {"LocaTime", "onLineTime", &OtherData::m_iOnLineTime, [](OtherData &d) { d.UpDateLineTime(); }},
      {"Quest", "L", &OtherData::m_iL, [](OtherData &d) { d.UpDateLData(); }},
      {"Quest", "V", &OtherData::m_iV, [](OtherData &d) { d.UpDateVData(); }},
      {"Quest", "T", &OtherData::m_iT, [](OtherData &d) { d.UpDateTData(); }},
      {"Quest", "K1", &OtherData::m_iK1, [](OtherData &d) { d.UpDateK1Data(); }},
      {"Quest", "K2", &OtherData::m_iK2, [](OtherData &d) { d.UpDateK2Data(); }},
      {"Quest", "C1", &OtherData::m_iC1, [](OtherData &d) { d.UpDateC1Data(); }},
      {"Quest", "C2", &OtherData::m_iC2, [](OtherData &d) { d.UpDateC2Data(); }},
      {"Quest", "P1", &OtherData::m_iP1, [](OtherData &d) { d.UpDateP1Data(); }},
      {"Quest", "P2", &OtherData::m_iP2, [](OtherData &d) { d.UpDateP2Data(); }},
      {"Quest", "P3", &OtherData::m_iP3, [](OtherData &d) { d.UpDateP3Data(); }},
      {"Quest", "P4", &OtherData::m_iP4, [](OtherData &d) { d.UpDateP4Data(); }},
      {"Quest", "P5", &OtherData::m_iP5, [](OtherData &d) { d.UpDateP5Data(); }},
      {"Quest", "P6", &OtherData::m_iP6, [](OtherData &d) { d.UpDateP6Data(); }},
      {"Quest", "P7", &OtherData::m_iP7, [](OtherData &d) { d.UpDateP7Data(); }},
      {"Quest", "P8", &OtherData::m_iP8, [](OtherData &d) { d.UpDateP8Data(); }},
      {"Quest", "P9", &OtherData::m_iP9, [](OtherData &d) { d.UpDateP9Data(); }},
      {"Quest", "P10", &OtherData::m_iP10, [](OtherData &d) { d.UpDateP10Data(); }},
      {"Quest", "P11", &OtherData::m_iP11, [](OtherData &d) { d.UpDateP11Data(); }},
      {"Quest", "P12", &OtherData::m_iP12, [](OtherData &d) { d.UpDateP12Data(); }},
      {"Quest", "P13", &OtherData::m_iP13, [](OtherData &d) { d.UpDateP13Data(); }},
  };
  // Each case gets the next number, so a writer that stored a neighbour's field would show. Hp is
  // stored as 41 and weapon01 as 45: the caps belong to loading and writers do not apply them.
  int next = 41;
  for (const WriterCase &c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    // Taken before the write, then altered in the one place that may change. Earlier cases have
    // already changed this row, so first-run values would not do.
    std::vector<std::string> expected = row(c.table);
    int column = columnIndex(c.table, c.column);
    // Asserted because -1 would index outside the row on the next line.
    ASSERT_GE(column, 0);
    expected[column] = std::to_string(next);
    data_.*c.member = next++;
    c.write(data_);
    EXPECT_EQ(row(c.table), expected) << "only that column changes";
    EXPECT_FALSE(Database::isOpen());
  }
}

TEST_F(OtherDataTest, UpDateOtherDataStoresTheSixCounts) {
  data_.m_iGold = 1;
  data_.m_iFruit = 2;
  data_.m_iTimer = 3;
  data_.m_iArrangement = 4;
  data_.m_iSmallBomb = 5;
  data_.m_iBigBomb = 6;
  data_.m_iHp = 3; // not part of this writer
  data_.UpDateOtherData();
  // The last value stays at the first-run 5 although the field holds 3.
  EXPECT_EQ(query("select Gold, Fruit, Timer, Arrangement, SmallBomb, BigBomb, Hp from Otherdata"),
            (std::vector<std::vector<std::string>>{{"1", "2", "3", "4", "5", "6", "5"}}));
}

TEST_F(OtherDataTest, TextWritersStoreNamesWithApostrophesUnchanged) {
  // Placed in a statement unescaped, the first name would end its literal early and the second
  // would go on to drop the table. The third mixes the apostrophe with multi-byte characters.
  const std::string names[] = {"D'Artagnan", "'; drop table Otherdata; --", "玩家'一"};
  for (const std::string &name : names) {
    data_.m_strPlayName = name;
    data_.UpDatePlayNameData();
    EXPECT_EQ(value("select PlayName from Otherdata"), name);
    // Emptied so that the comparison below can only succeed through the load.
    data_.m_strPlayName.clear();
    data_.LoadOtherDataToSql();
    EXPECT_EQ(data_.m_strPlayName, name);
  }
  data_.m_strAccountID = "it's-an-id";
  data_.UpDateAccountIDData();
  EXPECT_EQ(value("select accountID from Otherdata"), "it's-an-id");
  data_.UpDataStrData("H:5;G:1'2;");
  EXPECT_EQ(value("select strData from UERLOCK"), "H:5;G:1'2;");
}

TEST_F(OtherDataTest, TextWithAnEmbeddedNulIsRefusedRatherThanStoredCut) {
  data_.m_strPlayName = "Mira";
  data_.UpDatePlayNameData();
  // The length has to be given, or the string would end at the NUL and the case would test plain
  // "Mi".
  data_.m_strPlayName = std::string("Mi\0ra", 5);
  data_.UpDatePlayNameData();
  data_.UpDataStrData(std::string("H:5;\0G:1;", 10));
  EXPECT_EQ(value("select PlayName from Otherdata"), "Mira");
  // The first-run text must still be there. SQLite's length() stops at a NUL, so a stored or cut
  // value would count only the 4 characters of "H:5;".
  EXPECT_EQ(value("select length(strData) from UERLOCK"), std::to_string(std::strlen(kFirstRunStateString)));
  EXPECT_TRUE(logged("holds a NUL"));
}

TEST_F(OtherDataTest, StageActivationIsWrittenAndLoadedPerRow) {
  data_.UpDateActivate("MapShanMai", 3);
  // Joins the flags in ID order, one digit per stage: only the third row is switched on.
  EXPECT_EQ(value("select group_concat(jihuo, '') from (select jihuo from MapShanMai order by ID)"),
            "0010000");
  data_.LoadDateActivate("MapShanMai");
  EXPECT_EQ(data_.m_iSmallActivate, (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
  // The first stage is open with no stars and gives 0; the closed ones give -1, which keeps "not
  // open" apart from "no stars yet".
  EXPECT_EQ(data_.m_iSmallMapStr, (std::vector<int>{0, -1, -1, -1, -1, -1, -1}));
  // Loading also fills this global list, with one entry for each of the seven stages.
  EXPECT_EQ(vSmallcheckpointStruct.size(), 7u);
}

// Collects a value from every writer that has a batch form and applies them in one run. The write
// in the middle uses the save by itself, and the statements gathered before it must survive that.
TEST_F(OtherDataTest, ABatchIsAppliedWholeByOneRunEvenAfterAStateStringWrite) {
  data_.MyInit();
  // Has to come before the first collecting writer, since it empties the batch.
  data_.m_iGold = 0;
  data_.UpDateGoleData(true);
  data_.m_iPr01 = 0;
  data_.UpDatePr01Data(true);
  // Writes at once, opening and closing the save inside the batch.
  data_.m_iHpOnLine = 3;
  data_.UpDateHpOnLineData(true);
  data_.m_iWeapon01 = 1;
  data_.UpDateWeapon01Data(true);
  data_.m_iWeapon02 = 1;
  data_.UpDateWeapon02Data(true);
  data_.m_iWeapon03 = 1;
  data_.UpDateWeapon03Data(true);
  data_.m_iWeapon04 = 1;
  data_.UpDateWeapon04Data(true);
  data_.m_iWeapon05 = 1;
  data_.UpDateWeapon05Data(true);
  data_.m_iWeapon06 = 1;
  data_.UpDateWeapon06Data(true);
  data_.m_iWeapon07 = 1;
  data_.UpDateWeapon07Data(true);
  data_.m_iAvatarID = 3;
  data_.UpDateAvatarIDData(true);
  data_.m_iTypeWeapon = 2;
  data_.UpDateTypeWeaponData(true);
  data_.m_iLockPeople = 200;
  data_.UpDateLockPeopleData(true);
  // Read through the second connection while the batch is still only text, so the file shows the
  // first-run 500 and not 0.
  EXPECT_EQ(value("select Gold from Otherdata"), "500") << "collected, not yet run";
  data_.MyModModifyData();
  data_.MyClose();

  EXPECT_EQ(query("select Gold, pr01, weapon01, weapon02, weapon03, weapon04, weapon05, weapon06, weapon07, "
                  "avatarID from Otherdata"),
            (std::vector<std::vector<std::string>>{{"0", "0", "1", "1", "1", "1", "1", "1", "1", "3"}}));
  EXPECT_EQ(query("select typeWeapon, lockPeople from Weapon"),
            (std::vector<std::vector<std::string>>{{"2", "200"}}));
  // The leading semicolon makes H a whole key, not the end of a longer one.
  EXPECT_NE(value("select strData from UERLOCK").find(";H:3;"), std::string::npos);
  EXPECT_FALSE(Database::isOpen());
}

// A batch is all or nothing. The bad statement stands between two good ones, so Gold shows that
// earlier work is undone and pr01 that nothing after it is kept.
TEST_F(OtherDataTest, ABatchWithAFailingStatementChangesNothing) {
  data_.MyInit();
  data_.m_iGold = 1;
  data_.UpDateGoleData(true);
  // Added to the batch text by hand, as no writer produces a failing statement.
  data_.m_strSql += "update Otherdata set NoSuchColumn = 1;";
  data_.m_iPr01 = 9;
  data_.UpDatePr01Data(true);
  data_.MyModModifyData();
  data_.MyClose();
  EXPECT_EQ(query("select Gold, pr01 from Otherdata"), (std::vector<std::vector<std::string>>{{"500", "0"}}));
}

TEST_F(OtherDataTest, MyInitStartsAnEmptyBatch) {
  // Stands for statements left over from a batch that was never run. If MyInit kept them, Gold
  // would become 1.
  data_.m_strSql = "update Otherdata set Gold = 1;";
  data_.MyInit();
  data_.MyModModifyData();
  data_.MyClose();
  EXPECT_EQ(value("select Gold from Otherdata"), "500");
}

} // namespace
