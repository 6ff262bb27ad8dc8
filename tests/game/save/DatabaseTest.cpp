/*
 * Exercises the save layer on a real SQLite file: single statements, texts of several statements,
 * nested transactions and the readers that copy rows into globals and the player state. Tests that
 * use Database directly open the save with initDB first and mostly close it before checking the
 * file. The fixture's query and value helpers read that file over a connection of their own, so
 * they see what was really committed. Reader tests often put marker values into the targets
 * beforehand, to tell a written zero from an untouched variable.
 */
#include "game/save/SaveSchema.h"
#include "tests/game/save/SaveFixture.h"
#include "tests/support/CaseName.h"

#include <array>
#include <functional>

namespace {

using DatabaseTest = SaveFixture;

TEST_F(DatabaseTest, TableIsExistWithoutAConnectionAnswersFalseAndRunsNothing) {
  // The last query is kept from before rather than expected empty, since Database may still hold
  // the text of an earlier test.
  const std::string before = Database::lastQuery();
  EXPECT_FALSE(Database::tableIsExist("Music"));
  EXPECT_EQ(Database::lastQuery(), before);
}

TEST_F(DatabaseTest, TableIsExistAnswersForTablesOnly) {
  Database::initDB("tav.db");
  Database::ModifyData("create table Music(ID integer primary key autoincrement, isOpenMusic integer);"
                       "create view Sound as select 1");
  EXPECT_TRUE(Database::tableIsExist("Music"));
  // Sound exists, but as a view, so looking for the name without its type would answer true here.
  EXPECT_FALSE(Database::tableIsExist("Sound"));
  // The name carries a quote and a drop statement. It must be looked up as a plain name, which the
  // check after it confirms: Music is still there.
  EXPECT_FALSE(Database::tableIsExist("music'; drop table Music; --"));
  EXPECT_TRUE(Database::tableIsExist("Music"));
}

TEST_F(DatabaseTest, CreateTableForAnExistingTableRunsNothing) {
  Database::initDB("tav.db");
  Database::createTable("create table T(ID integer primary key autoincrement, a integer)", "T");
  // If this text ran, column a would be replaced by b. The existing table T must stop it before
  // the first statement.
  Database::createTable("drop table T; create table T(ID integer primary key autoincrement, b integer)", "T");
  Database::closeDB();
  // Row 0 describes ID and row 1 the next column; field 1 of a table_info row is the column's
  // name.
  EXPECT_EQ(query("pragma table_info(T)")[1][1], "a");
}

TEST_F(DatabaseTest, ModifyDataRunsEveryStatementOfAText) {
  Database::initDB("tav.db");
  Database::ModifyData("create table T(ID integer primary key autoincrement, a integer, b integer);"
                       "insert into T(a, b) values(0, 0);");
  // SQLite prepares one statement at a time, so ModifyData has to carry on with the rest of the
  // text. A stop after the first would leave b at 0.
  Database::ModifyData("update T set a = 1;update T set b = 2;");
  Database::closeDB();
  EXPECT_EQ(query("select a, b from T"), (std::vector<std::vector<std::string>>{{"1", "2"}}));
}

TEST_F(DatabaseTest, ATextWithAFailingStatementChangesNothing) {
  Database::initDB("tav.db");
  Database::ModifyData("create table T(ID integer primary key autoincrement, a integer);"
                       "insert into T(a) values(0);");
  // The first update is valid and would set a to 1 on its own. The failure of the second must undo
  // it, so the file still reads 0 at the end.
  Database::ModifyData("update T set a = 1;update T set nosuchcolumn = 2;");
  EXPECT_NE(Database::lastResult(), 0);
  EXPECT_NE(Database::lastError().find("nosuchcolumn"), std::string::npos) << Database::lastError();
  // A table created by a text that fails later is not left behind half filled.
  Database::ModifyData("create table U(ID integer primary key autoincrement, a integer);"
                       "insert into U(a) values(1);insert into Missing(a) values(2);");
  // Creating a table is part of a transaction in SQLite, so the rollback removes U along with its
  // first row.
  EXPECT_FALSE(Database::tableIsExist("U"));
  Database::closeDB();
  EXPECT_EQ(value("select a from T"), "0");
  EXPECT_TRUE(logged("nosuchcolumn"));
}

// The process's one save follows the writable path it is opened in: what one save file left
// behind (an open transaction's failure, an error text) does not reach the next one.
TEST_F(DatabaseTest, TwoSavesOneAfterTheOtherKeepToTheirOwnFiles) {
  tv::test::TempDir other;
  // The fixture's own directory serves as the first save and the temporary one as the second.
  const std::string first = dir_, second = other.path();
  for (const std::string &dir : {first, second}) {
    // The save is opened under the writable path in force at that moment, so the path must be set
    // before the write.
    tv::FileUtils::shared().setWritablePath(dir);
    WriteToSave("create table T(ID integer primary key autoincrement, a integer);insert into T(a) values(0)");
  }
  tv::FileUtils::shared().setWritablePath(first);
  {
    SaveTransaction group;
    Database::ModifyData("update T set a = 1");
    // The failure marks the whole group: Commit returns false and hands out the error text, and
    // the valid update before it is lost too.
    Database::ModifyData("update T set nosuchcolumn = 2");
    std::string problem;
    EXPECT_FALSE(group.Commit(&problem));
    EXPECT_NE(problem.find("nosuchcolumn"), std::string::npos) << problem;
  }
  // The connection has to be closed when the group ends. Were it still open, the next group would
  // write to the first file despite the new path.
  EXPECT_FALSE(Database::isOpen());
  tv::FileUtils::shared().setWritablePath(second);
  {
    SaveTransaction group;
    Database::ModifyData("update T set a = 2");
    EXPECT_TRUE(group.Commit()) << "the first save's failed group is not this one's";
  }
  // Still 0, because the failed group was undone; the second file holds the 2 of its own group.
  EXPECT_EQ(tv::test::queryValue(first + "/tav.db", "select a from T"), "0");
  EXPECT_EQ(tv::test::queryValue(second + "/tav.db", "select a from T"), "2");
}

TEST_F(DatabaseTest, TheErrorTextIsTheLastStatementsAndGoesWithTheNextSuccess) {
  Database::initDB("tav.db");
  Database::ModifyData("create table T(ID integer primary key autoincrement, a text)");
  struct Case {
    const char *name;
    std::function<void()> run;
    const char *error; // part of the error text; null: none
  };
  // The rows run in this order on one connection, failures and successes in turn. Each success
  // therefore has an error to clear, and the different entry points (plain text, bound text and
  // the readers) are shown to keep the same result and error text.
  const Case cases[] = {
      {"MissingColumn", [] { Database::ModifyData("update T set nosuchcolumn = 1"); }, "nosuchcolumn"},
      {"Success", [] { Database::ModifyData("update T set a = 'x'"); }, nullptr},
      {"MissingTableWithText", [] { Database::ModifyData("insert into Missing(a) values(?)", {"x"}); },
       "Missing"},
      {"ReadSuccess", [] { Database::getText("select a from T"); }, nullptr},
      {"BadQuery", [] { Database::getIntegers("select nosuchcolumn from T"); }, "nosuchcolumn"},
      {"TextSuccess", [] { Database::ModifyData("insert into T(a) values(?)", {"it's"}); }, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    if (c.error) {
      EXPECT_NE(Database::lastResult(), 0);
      EXPECT_NE(Database::lastError().find(c.error), std::string::npos) << Database::lastError();
    } else {
      EXPECT_EQ(Database::lastResult(), 0);
      EXPECT_EQ(Database::lastError(), "");
    }
  }
  Database::closeDB();
  // The update of 'x' found no rows and the insert into Missing failed, so the last insert is the
  // one that counts.
  EXPECT_EQ(value("select count(*) from T"), "1");
}

TEST_F(DatabaseTest, AStatementOnAMissingColumnHasNoEffect) {
  CreateDataBase();
  Database::initDB("tav.db");
  Database::ModifyData("update Otherdata set NoSuchColumn = 5");
  Database::getOtherDataInfo("select NoSuchColumn from Otherdata");
  Database::closeDB();
  EXPECT_EQ(value("select Gold from Otherdata"), "500");
  // The query fails before it yields a row, so the reader has nothing to copy and the gold in
  // memory keeps its 0.
  EXPECT_EQ(data_.m_iGold, 0);
}

TEST_F(DatabaseTest, BoundTextIsStoredAsItIs) {
  Database::initDB("tav.db");
  Database::ModifyData("create table T(ID integer primary key autoincrement, s varchar(32));"
                       "insert into T(s) values('');");
  // Pasted into the statement, the apostrophe would end the literal and the rest would run as SQL.
  // Bound to the placeholder it is plain data and comes back character for character.
  const std::string text = "O'Brien'); drop table T; --";
  Database::ModifyData("update T set s = ?", {text});
  Database::closeDB();
  EXPECT_EQ(value("select s from T"), text);
}

TEST_F(DatabaseTest, WritesInATransactionReachTheFileTogetherWhenItEnds) {
  CreateDataBase();
  {
    // Neither transaction calls Commit; leaving the scope without a failed write is enough to
    // save. The writes inside share the outer transaction, so their own opening and closing must
    // not end it.
    SaveTransaction outer;
    data_.m_iGold = 40;
    data_.UpDateGoleData(false); // opens and closes the save as it always does
    {
      // The end of the inner transaction must not commit either: the file still shows the old
      // values after it.
      SaveTransaction inner;
      data_.m_strData = "H:3;G:40;";
      data_.UpDataStrData(data_.m_strData);
    }
    // The read goes through the connection that wrote, which sees its own uncommitted changes.
    data_.LoadDataStrData(); // reads what the transaction wrote
    EXPECT_EQ(data_.m_strData, "H:3;G:40;");
    // Another connection sees none of it yet.
    EXPECT_EQ(value("select Gold from Otherdata"), "500");
    EXPECT_NE(value("select strData from UERLOCK"), "H:3;G:40;");
  }
  // The end of the outermost transaction both commits and closes the save.
  EXPECT_FALSE(Database::isOpen());
  EXPECT_EQ(value("select Gold from Otherdata"), "40");
  EXPECT_EQ(value("select strData from UERLOCK"), "H:3;G:40;");
}

// A write that fails between two good ones, each way a write can fail.
struct FailingWrite {
  const char *name;
  void (*write)();
  const char *logged; // part of the failing write's log line
};

class FailingWriteInATransaction : public SaveFixture, public testing::WithParamInterface<FailingWrite> {
protected:
  // Every row of every table, as another connection reads the file.
  std::vector<std::vector<std::string>> everything() const {
    // Each row is prefixed with its table's name, and the tables come in name order. Two snapshots
    // are therefore comparable as a whole, and a changed, missing or extra row in any table makes
    // them differ.
    std::vector<std::vector<std::string>> rows;
    for (const auto &table : query("select name from sqlite_master where type = 'table' order by name"))
      for (auto &row : query("select * from \"" + table[0] + "\""))
        rows.push_back(table), rows.back().insert(rows.back().end(), row.begin(), row.end());
    return rows;
  }
};

// Puts good writes on both sides of the failing one. Those before it must be undone, and those
// after it must not reach the file by themselves, even if the failure has already ended the
// transaction inside SQLite.
TEST_P(FailingWriteInATransaction, LeavesTheSaveAsItWasBefore) {
  CreateDataBase();
  const auto before = everything();
  std::string problem;
  {
    SaveTransaction group;
    data_.m_iGold = 40;
    data_.UpDateGoleData(false);
    GetParam().write();
    data_.UpDataStrData("H:3;G:40;");
    data_.m_iPr01 = 7;
    data_.UpDatePr01Data(false);
    EXPECT_FALSE(group.Commit(&problem));
  }
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(Database::isOpen());
  // Compares the complete contents, so a write that slipped through in some other table would show
  // as well.
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(logged(GetParam().logged));

  // The next group saves as usual.
  {
    SaveTransaction group;
    // The rollback concerns the file and not the memory: the gold is still 40 from the failed
    // group, so this write stores 40.
    data_.UpDateGoleData(false);
    EXPECT_TRUE(group.Commit());
  }
  EXPECT_EQ(value("select Gold from Otherdata"), "40");
}

// The third column is a part of the log line expected for the failure, so the test also shows that
// the intended error occurred and not some other one.
INSTANTIATE_TEST_SUITE_P(
    Writes, FailingWriteInATransaction,
    testing::Values(FailingWrite{"AStatementOnAMissingColumn",
                                 [] { Database::ModifyData("update Otherdata set NoSuchColumn = 1"); },
                                 "NoSuchColumn"},
                    FailingWrite{"ABoundWriteOnAMissingColumn",
                                 [] { Database::ModifyData("update UERLOCK set NoSuchColumn = ?", {"x"}); },
                                 "NoSuchColumn"},
                    // The file may not grow by a page: a full disk, which SQLite may answer by rolling the
                    // whole transaction back at once.
                    FailingWrite{"AFullDisk",
                                 [] {
                                   // The limit is set to the number of pages the file has at this
                                   // moment, read on the same connection, so it holds however
                                   // large the fresh save is.
                                   Database::execute(
                                       sqlFormat("pragma max_page_count = %d",
                                                 Database::getIntegers("pragma page_count").at(0)));
                                   // The blob is far larger than a page: at 4096 bytes a page it
                                   // needs about 25 of them, so it cannot fit into the space left.
                                   Database::ModifyData(
                                       "create table Big(b blob); insert into Big values(zeroblob(100000))");
                                 },
                                 "full"}),
    tv::test::CaseName());

TEST_F(DatabaseTest, StageTableReaderFillsTheStageListAndBothVectorsInRowOrder) {
  Database::initDB("tav.db");
  Database::ModifyData(
      "create table M(ID integer primary key autoincrement, Easy integer, Normal integer, Hard integer,"
      " EasyStarsNum integer, NormalStarsNum integer, HardStarsNum integer, jihuo integer);"
      "insert into M(Easy,Normal,Hard,EasyStarsNum,NormalStarsNum,HardStarsNum,jihuo) values(1,0,0,3,0,0,1);"
      "insert into M(Easy,Normal,Hard,EasyStarsNum,NormalStarsNum,HardStarsNum,jihuo) values(1,5,6,0,7,8,0);"
      "insert into M(Easy,Normal,Hard,EasyStarsNum,NormalStarsNum,HardStarsNum,jihuo) values(0,0,0,2,0,0,0);"
      "insert into M(Easy,Normal,Hard,EasyStarsNum,NormalStarsNum,HardStarsNum,jihuo) "
      "values(2,0,0,1,0,0,1);");
  // The old contents must be dropped and not added to, so both vectors start with values that no
  // row produces.
  data_.m_iSmallMapStr = {9, 9};
  data_.m_iSmallActivate = {9};
  Database::getDataInfo("select * from M");
  Database::closeDB();

  // A stage contributes its easy stars if Easy is exactly 1, and -1 otherwise. The third row has
  // two stars but Easy 0, and the fourth has one star but Easy 2, so both give -1.
  EXPECT_EQ(data_.m_iSmallMapStr, (std::vector<int>{3, 0, -1, -1}));
  EXPECT_EQ(data_.m_iSmallActivate, (std::vector<int>{1, 0, 0, 1}));
  // Stops the test on a wrong size, since the lines below index up to the fourth entry.
  ASSERT_EQ(vSmallcheckpointStruct.size(), 4u);
  const SMALLCHECKPOINT &second = vSmallcheckpointStruct[1];
  // The second row has different values in most columns, so two fields filled from each other's
  // column would be noticed.
  EXPECT_EQ(std::vector<int>({second.iEasy, second.iNormal, second.iHard, second.iEasyStarsNum,
                              second.iNormalStarsNum, second.iHardStarsNum, second.iJihuo}),
            (std::vector<int>{1, 5, 6, 0, 7, 8, 0}));
  // The stage list keeps the raw value 2, which the star vector above reduces to -1.
  EXPECT_EQ(vSmallcheckpointStruct[3].iEasy, 2);
}

TEST_F(DatabaseTest, RowReadersFillTheirGlobals) {
  CreateDataBase();
  exec("update CareerPage set points = 1, money = 2, AcquireChests = 12;"
       "update CareerUnlock set isGetOneMagicBeast = 1, isGetChains = 2;"
       "update MagicBeast set Activation = 0 where ID = 3;"
       "update MapShanMai set EasyStarsNum = 3 where ID = 1; update MapShanMai set EasyStarsNum = 2 where ID "
       "= 2;"
       "update MapUnlock set map2 = 2, map13 = 1;"
       "update Weapon set typeWeapon = 4, lockWeapon = 1211111, lockPeople = 120;"
       "update Music set isOpenMusic = 1, isOpenSound = 0, isOpenPlot = 1;"
       "update IntroPlot set isStartPlot = 1;");
  // A marker for the slot between the two groups that the readers fill; it must survive them.
  careerdata[13] = 42;
  Database::initDB("tav.db");
  Database::getCargeerageDataInfo("select * from CareerPage");
  Database::getCargeerageUnlock("select * from CareerUnlock");
  Database::getMagicBeastNum("select sum(Activation) from MagicBeast");
  Database::getStarNum("select sum(EasyStarsNum)+sum(NormalStarsNum)+sum(HardStarsNum) from MapShanMai");
  Database::getMapUnlockDataInfo("select * from MapUnlock");
  Database::getWeapon("select * from Weapon");
  Database::getMusicData("select * from Music");
  Database::getIntroPlotData("select * from IntroPlot");
  Database::getLocaTime("select * from LocaTime");
  Database::closeDB();

  EXPECT_EQ(careerdata[0], 1);
  EXPECT_EQ(careerdata[1], 2);
  EXPECT_EQ(careerdata[11], 12);
  // The sum over eight beasts, of which one was switched off above: 8 - 1 = 7.
  EXPECT_EQ(careerdata[12], 7);
  EXPECT_EQ(careerdata[13], 42) << "slot 13 is not filled from the save";
  EXPECT_EQ(careerdata[14], 1);
  EXPECT_EQ(careerdata[31], 2);
  // Three stars on stage 1 and two on stage 2; the other stages and levels add nothing.
  EXPECT_EQ(g_igetmapstarNum, 5);
  EXPECT_EQ(g_pMapUnlock[0], 1);
  // Map numbers start at one and the array at zero, so map2 lands in slot 1 and map13 in slot 12.
  EXPECT_EQ(g_pMapUnlock[1], 2);
  EXPECT_EQ(g_pMapUnlock[12], 1);
  EXPECT_EQ(data_.m_iTypeWeapon, 4);
  // One weapon row is split: the weapon lock goes to a global, the type and the people lock to the
  // player state.
  EXPECT_EQ(curLockWeapon, 1211111);
  EXPECT_EQ(data_.m_iLockPeople, 120);
  EXPECT_EQ((std::array<int, 3>{isMusicOpen, isSoundOpen, isPlotOpen}), (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(isStartPlot, 1);
}

TEST_F(DatabaseTest, MagicBeastRowsGoToTheGivenHandlerInRowOrder) {
  CreateDataBase();
  exec("update MagicBeast set War = 1, Posid = 2, Level = 1 where ID = 2");
  std::vector<Database::MagicBeastRow> rows;
  Database::initDB("tav.db");
  // The handler is called during the read, once per row, so the vector it captures by reference is
  // complete when the call returns.
  Database::getMagicBeastDataInfo("select * from MagicBeast",
                                  [&](const Database::MagicBeastRow &row) { rows.push_back(row); });
  Database::closeDB();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], (Database::MagicBeastRow{1, 0, -1, 0, 1, 1, 1}));
  // The update above shows in fields 1 to 3 (War, Posid, Level). The ID is not among the seven
  // fields, so the row order is what ties a row to its beast.
  EXPECT_EQ(rows[1], (Database::MagicBeastRow{1, 1, 2, 1, 1, 1, 2}));
  EXPECT_EQ(rows[7][6], 6);
}

TEST_F(DatabaseTest, NullAndShortRowsReadAsZeroAndEmptyRowsChangeNothing) {
  Database::initDB("tav.db");
  // This table has one of the three settings columns, and that one is null. Both the null and the
  // absent columns must read as 0, which the marker 7 below makes visible.
  Database::ModifyData("create table Music(ID integer primary key autoincrement, isOpenMusic integer);"
                       "insert into Music(isOpenMusic) values(null);");
  isMusicOpen = isSoundOpen = isPlotOpen = 7;
  Database::getMusicData("select * from Music");
  EXPECT_EQ((std::array<int, 3>{isMusicOpen, isSoundOpen, isPlotOpen}), (std::array<int, 3>{0, 0, 0}));

  Database::ModifyData("delete from Music");
  // Without a row there is nothing to copy, so the reader must leave the old value and not reset
  // it to 0.
  isMusicOpen = 7;
  Database::getMusicData("select * from Music");
  EXPECT_EQ(isMusicOpen, 7);
  Database::closeDB();
}

TEST_F(DatabaseTest, ReadersDoNothingToAMissingPlayerState) {
  CreateDataBase();
  // With no player state to fill, the readers must skip that part without touching the null
  // pointer. Values that go to plain globals, such as the stage list and the weapon lock, still
  // arrive.
  g_pOtherData = nullptr;
  Database::initDB("tav.db");
  Database::getOtherDataInfo("select * from Otherdata");
  Database::getQuest("select * from Quest");
  Database::getLastTime("select * from LocaTime");
  Database::getDataStrData("select * from 'UERLOCK'");
  Database::getDataInfo("select * from MapShanMai");
  Database::getWeapon("select * from Weapon");
  Database::closeDB();
  EXPECT_EQ(vSmallcheckpointStruct.size(), 7u);
  EXPECT_EQ(curLockWeapon, 1111111);
}

} // namespace
