/*
 * Fixes the on-disk format of a new save and what CreateDataBase does with one that already
 * exists. expectedSave spells out each table, its columns and its first-run rows, and expectTable
 * compares them with the file through the test's own connection. The other tests change the file,
 * the host or the clock and call CreateDataBase again: it may add missing tables with their first
 * rows but must leave existing ones as they are. Identifier and time come from the fixture's host
 * and virtual clock, which makes the rows predictable.
 */
#include "game/save/SaveSchema.h"
#include "protocol/MD5.h"
#include "tests/game/save/SaveFixture.h"

#include <map>

namespace {

// The ID column is left out of both columns and rows, because expectTable checks it separately.
struct ExpectedTable {
  std::string name;
  std::string columns;           // "name type" pairs after ID, joined by ","
  std::vector<std::string> rows; // every column after ID, joined by ","
};

// Shared by the thirteen stage tables, which differ only in name and number of rows.
const char kStageColumns[] =
    "Easy integer,Normal integer,Hard integer,EasyStarsNum integer,NormalStarsNum integer,"
    "HardStarsNum integer,jihuo integer";

// Rows of a stage table, all zero. With firstOpen the first row gets Easy = 1, the one stage a new
// player can enter; the count is checked so that an empty table has no first row to change.
std::vector<std::string> stageRows(int count, bool firstOpen) {
  std::vector<std::string> rows(count, "0,0,0,0,0,0,0");
  if (firstOpen && count > 0)
    rows[0] = "1,0,0,0,0,0,0";
  return rows;
}

// The on-disk format of a new save, as the fixture stage files make it.
std::vector<ExpectedTable> expectedSave(const std::string &accountID, const std::string &now) {
  // The number of stages per map comes from the fixture stage files, so a stage added there has to
  // be counted here too.
  const std::map<std::string, int> stages = {
      {"MapShanMai", 7}, {"MapPingYuan", 3}, {"MapHaiAn", 2}, {"MapShaMo", 1}, {"MapHuoShan", 2},
      {"Map6", 1},       {"Map7", 1},        {"Map8", 1},     {"Map9", 1},     {"Map10", 1},
      {"Map11", 1},      {"Map12", 1},       {"Map13", 2}};
  std::vector<ExpectedTable> tables;
  for (const auto &[name, count] : stages)
    tables.push_back({name, kStageColumns, stageRows(count, name == "MapShanMai")});
  // The eight rows differ only in their last column, Color.
  tables.push_back(
      {"MagicBeast",
       "Activation integer,War integer,Posid integer,Level integer,Advanced1 integer,Advanced2 integer,"
       "Color integer",
       {"1,0,-1,0,1,1,1", "1,0,-1,0,1,1,2", "1,0,-1,0,1,1,2", "1,0,-1,0,1,1,3", "1,0,-1,0,1,1,4",
        "1,0,-1,0,1,1,4", "1,0,-1,0,1,1,5", "1,0,-1,0,1,1,6"}});
  // The account is the hashed identifier, and the name is "user" with the first six characters of
  // that hash.
  tables.push_back(
      {"Otherdata",
       "Gold integer,Fruit integer,Timer integer,Arrangement integer,SmallBomb integer,BigBomb integer,"
       "curMapPageIndex integer,Hp integer,HpOnLine integer,pr01 integer,weapon01 integer,"
       "weapon02 integer,weapon03 integer,weapon04 integer,weapon05 integer,weapon06 integer,"
       "weapon07 integer,accountID varchar(64),PlayName varchar(32),avatarID integer",
       {"500,30,50,50,50,50,0,5,5,0,0,0,0,0,0,0,0," + accountID + ",user" + accountID.substr(0, 6) + ",0"}});
  tables.push_back(
      {"MapUnlock",
       "map1 integer,map2 integer,map3 integer,map4 integer,map5 integer,map6 integer,map7 integer,"
       "map8 integer,map9 integer,map10 integer,map11 integer,map12 integer,map13 integer",
       {"1,0,0,0,0,0,0,0,0,0,0,0,0"}});
  tables.push_back({"CareerPage",
                    "points integer,money integer,stone integer,wood integer,golds integer,chain integer,"
                    "time integer,rounds integer,usingitems integer,usinggems integer,Achievement integer,"
                    "AcquireChests integer",
                    {"0,0,0,0,0,0,0,0,0,0,0,0"}});
  tables.push_back({"CareerUnlock",
                    "isGetOneMagicBeast integer,isGetThreeMagicBeast integer,isGetSevenMagicBeast integer,"
                    "isPointsEasy integer,isPointsNormal integer,isPointsHard integer,isMoney6 integer,"
                    "isMoney100 integer,isMoney600 integer,isNovice integer,isOverShanMai integer,"
                    "isOverPingYuan integer,isOverShaMo integer,isOverHaiAn integer,isOverHuoShan integer,"
                    "isGetStones integer,isGetWoods integer,isGetChains integer",
                    {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}});
  // dataLastTime starts as the time the save is made; the other two start at 0.
  tables.push_back({"LocaTime", "dataLastTime long,dataUseTime long,onLineTime long", {now + ",0,0"}});
  tables.push_back({"Music", "isOpenMusic integer,isOpenSound integer,isOpenPlot integer", {"0,0,0"}});
  tables.push_back({"IntroPlot", "isStartPlot integer", {"0"}});
  tables.push_back({"Language", "lang varchar(8)", {""}});
  tables.push_back({"StageScore",
                    "StageScore1 integer,StageScore2 integer,StageScore3 integer,StageScore4 integer,"
                    "StageScore5 integer",
                    std::vector<std::string>(10, "0,0,0,0,0")});
  tables.push_back({"Weapon", "typeWeapon integer,lockWeapon integer,lockPeople integer", {"1,1111111,211"}});
  tables.push_back({"Quest",
                    "L integer,V integer,T integer,K1 integer,K2 integer,C1 integer,C2 integer,P1 integer,"
                    "P2 integer,P3 integer,P4 integer,P5 integer,P6 integer,P7 integer,P8 integer,P9 integer,"
                    "P10 integer,P11 integer,P12 integer,P13 integer",
                    {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}});
  // Uses the header's own constant, so this checks that the text is stored in full and not what it
  // says.
  tables.push_back({"UERLOCK", "strData varchar(5000)", {kFirstRunStateString}});
  return tables;
}

// Joins the parts from index "from" onwards with commas: {"1", "0", "5"} from 1 gives "0,5".
// Passing 1 drops the ID. A start past the end gives an empty text.
std::string joined(const std::vector<std::string> &parts, size_t from = 0) {
  std::string text;
  for (size_t i = from; i < parts.size(); ++i)
    text += (i > from ? "," : "") + parts[i];
  return text;
}

class SaveSchemaTest : public SaveFixture {
protected:
  // SQLite keeps its own sqlite_sequence table for autoincrement columns, so names with the
  // sqlite_ prefix are left out.
  std::vector<std::string> tableNames() const {
    std::vector<std::string> names;
    for (auto &row : query("select name from sqlite_master where type='table' and name not like 'sqlite_%' "
                           "order by name"))
      names.push_back(row[0]);
    return names;
  }

  // Every table's columns and rows, to compare two states of the file.
  std::string dump() const {
    // Holds the declarations as well as the rows, so a table that was dropped and made again with
    // other columns would also show.
    std::string text;
    for (const std::string &name : tableNames()) {
      text += name + ":" + value("select sql from sqlite_master where name='" + name + "'") + "\n";
      for (auto &row : query("select * from " + name + " order by ID"))
        text += joined(row) + "\n";
    }
    return text;
  }

  void expectTable(const ExpectedTable &table) const {
    SCOPED_TRACE(table.name);
    std::vector<std::string> columns;
    for (auto &row : query("pragma table_info(" + table.name + ")")) {
      std::string type = row[2]; // as declared, in the case SQLite reports it
      std::transform(type.begin(), type.end(), type.begin(), ::tolower);
      columns.push_back(row[1] + " " + type);
    }
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0], "ID integer");
    // table_info does not report autoincrement, so it is looked for in the stored declaration.
    EXPECT_EQ(value("select count(*) from sqlite_master where name='" + table.name +
                    "' and sql like '%ID integer primary key autoincrement%'"),
              "1");
    EXPECT_EQ(joined(columns, 1), table.columns);
    auto rows = query("select * from " + table.name + " order by ID");
    // Has to stop the check here on a mismatch, since the loop indexes both lists by the same
    // number.
    ASSERT_EQ(rows.size(), table.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      // IDs run from 1 without gaps, so a stage's number can serve as its row's ID.
      EXPECT_EQ(rows[i][0], std::to_string(i + 1));
      EXPECT_EQ(joined(rows[i], 1), table.rows[i]) << "row " << i + 1;
    }
  }
};

TEST_F(SaveSchemaTest, FreshSaveHoldsExactlyTheTablesColumnsAndFirstRunRows) {
  CreateDataBase();
  EXPECT_FALSE(Database::isOpen()) << "the save is left closed";

  std::string accountID = md5Hex("test-device");
  std::vector<ExpectedTable> expected = expectedSave(accountID, "1767225600");
  std::vector<std::string> expectedNames;
  for (auto &table : expected)
    expectedNames.push_back(table.name);
  // Byte order, the same as SQLite's default for "order by name", so the two lists can be compared
  // directly.
  std::sort(expectedNames.begin(), expectedNames.end());
  // Thirteen stage tables and thirteen others.
  EXPECT_EQ(expectedNames.size(), 26u);
  EXPECT_EQ(tableNames(), expectedNames);
  for (auto &table : expected)
    expectTable(table);
}

TEST_F(SaveSchemaTest, PlayNameIsUserAndTheFirstSixCharactersOfTheHashedIdentifier) {
  // The MD5 of "abc" begins with 900150.
  bridge_.deviceID = "abc";
  CreateDataBase();
  EXPECT_EQ(value("select accountID from Otherdata"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(value("select PlayName from Otherdata"), "user900150");
}

TEST_F(SaveSchemaTest, PreparingAgainChangesNothing) {
  CreateDataBase();
  // Values no first run would write, so rows that were reset would differ from the dump.
  exec("update Otherdata set Gold = 77; update MapShanMai set Easy = 1, EasyStarsNum = 3 where ID = 2");
  std::string before = dump();
  // Another device and another time would show in any row written again.
  bridge_.deviceID = "another-device";
  tv::Clock::advance(5000);
  CreateDataBase();
  EXPECT_EQ(dump(), before);
}

TEST_F(SaveSchemaTest, ADroppedTableIsRecreatedAloneWithItsFirstRunRows) {
  CreateDataBase();
  // Changes one of the tables to be dropped and two that stay: the first must return to its
  // first-run values, while the others keep theirs.
  exec("update Music set isOpenMusic = 1; update Otherdata set Gold = 77; update MapShanMai set Easy = 1 "
       "where ID = 3; drop table MapHaiAn; drop table Music");
  CreateDataBase();
  EXPECT_EQ(query("select isOpenMusic, isOpenSound, isOpenPlot from Music"),
            (std::vector<std::vector<std::string>>{{"0", "0", "0"}}));
  EXPECT_EQ(value("select count(*) from MapHaiAn where Easy = 0"), "2");
  // Together with the line above: both stages are back, both closed, and no row was added twice.
  EXPECT_EQ(value("select count(*) from MapHaiAn"), "2");
  EXPECT_EQ(value("select Gold from Otherdata"), "77");
  EXPECT_EQ(value("select Easy from MapShanMai where ID = 3"), "1");
}

TEST_F(SaveSchemaTest, ADroppedOtherdataAsksTheHostAgainForTheIdentifier) {
  CreateDataBase();
  exec("drop table Otherdata");
  // The account is hashed from what the host says when the table is made, so the recreated row
  // follows the new identifier.
  bridge_.deviceID = "abc";
  CreateDataBase();
  EXPECT_EQ(value("select accountID from Otherdata"), md5Hex("abc"));
}

TEST_F(SaveSchemaTest, AHostWithoutAnIdentifierGivesTheHashOfNothing) {
  // The host now answers no identifier at all. The save must still be made, and the log must name
  // the call that gave nothing.
  bridge_.deviceID.reset();
  CreateDataBase();
  EXPECT_EQ(value("select accountID from Otherdata"), md5Hex(""));
  EXPECT_TRUE(logged("getDeviceID"));
}

TEST_F(SaveSchemaTest, AnUnwritableDirectoryMakesNoSaveAndDoesNotCrash) {
  // Directories cannot be created under /proc, even by root, so opening the save fails whoever
  // runs the test.
  tv::FileUtils::shared().setWritablePath("/proc/tavrin-no-such-dir/");
  CreateDataBase();
  // Loading without a save must also return normally and leave the fields at their starting
  // values.
  data_.LoadOtherDataToSql();
  EXPECT_EQ(data_.m_iGold, 0);
  EXPECT_TRUE(logged("cannot open"));
}

} // namespace
