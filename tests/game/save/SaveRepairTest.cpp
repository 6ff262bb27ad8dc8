/*
 * Checks how CreateDataBase treats a save that is missing, incomplete, unreadable or impossible to
 * write. Tests damage the file through exec() or writeSave(), call CreateDataBase again and
 * compare the tables, the files in the directory and the messages meant for the player. Those
 * messages go to a recording backend, so the tests can read them without a window. Unreadable
 * files are expected to be set aside under a new name, and rows that are still present to be kept.
 */
#include "engine/ui/MessageBox.h"
#include "game/save/SaveSchema.h"
#include "tests/game/save/SaveFixture.h"

#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

class SaveRepairTest : public SaveFixture {
protected:
  void SetUp() override {
    SaveFixture::SetUp();
    tv::MessageBox::setBackend(boxes_);
  }
  void TearDown() override {
    // Takes the recorder out again, so that messages from later tests in the process do not land
    // in this one's list.
    tv::MessageBox::setBackend(nullptr);
    SaveFixture::TearDown();
  }

  // Every row of every table, ordered, as one text.
  std::string dump() const {
    // A line is the table name and its fields joined by bars, such as "Music|5|1|1|0". The query
    // leaves out SQLite's internal tables, and the others need an ID column, since rows are sorted
    // by it to make two dumps comparable.
    std::string text;
    for (auto &name : query("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                            "order by name"))
      for (auto &row : query("select * from " + name[0] + " order by ID")) {
        text += name[0];
        for (auto &column : row)
          text += "|" + column;
        text += "\n";
      }
    return text;
  }

  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // bytes are on disk before the next call opens the save.
  void writeSave(const std::string &bytes) const { std::ofstream(savePath(), std::ios::binary) << bytes; }
  std::string readFile(const std::string &path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The directory is listed in no particular order, so a caller that compares names has to sort
  // them.
  std::vector<std::string> keptSaves() const {
    std::vector<std::string> names;
    for (auto &entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with("tav.db.unreadable-"))
        names.push_back(entry.path().filename().string());
    return names;
  }
  // The placeholder lets a search for text fail normally when no box was shown, instead of reading
  // past the end of the list.
  std::string boxText(size_t i = 0) const {
    return i < boxes_->shown().size() ? boxes_->shown()[i].text : "<no box>";
  }

  std::shared_ptr<tv::RecordingMessageBox> boxes_ = std::make_shared<tv::RecordingMessageBox>();
};

TEST_F(SaveRepairTest, WithoutStageDataNoSaveIsMadeAndThePlayerIsTold) {
  tv::FileUtils::shared().setSearchPaths({dir_});
  EXPECT_FALSE(CreateDataBase());
  EXPECT_FALSE(fs::exists(savePath()));
  EXPECT_NE(boxText().find("xml/check_point.xml"), std::string::npos) << boxText();
}

TEST_F(SaveRepairTest, WithoutStageDataAnExistingSaveIsLeftAlone) {
  ASSERT_TRUE(CreateDataBase());
  // An empty stage table would be refilled if stage data were at hand, so this would reveal a
  // repair that had been started without it.
  exec("delete from MapShaMo; update Otherdata set Gold = 9");
  std::string before = dump();
  tv::FileUtils::shared().setSearchPaths({dir_});
  EXPECT_FALSE(CreateDataBase());
  EXPECT_EQ(dump(), before);
}

TEST_F(SaveRepairTest, EmptiedTablesGetTheirFirstRunRowsBack) {
  ASSERT_TRUE(CreateDataBase());
  std::string fresh = dump();
  // What a start without stage data used to leave behind, and single-row tables without their row.
  for (const char *table : {"MapShanMai", "MapPingYuan", "MapHaiAn", "MapShaMo", "MapHuoShan", "Map6", "Map7",
                            "Map8", "Map9", "Map10", "Map11", "Map12", "Map13", "Otherdata", "UERLOCK",
                            "MapUnlock", "Quest", "LocaTime", "MagicBeast"})
    exec(std::string("delete from ") + table);
  ASSERT_TRUE(CreateDataBase());
  EXPECT_EQ(dump(), fresh);
  EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(SaveRepairTest, AShortStageTableGetsTheMissingStagesClosedAndKeepsItsProgress) {
  ASSERT_TRUE(CreateDataBase());
  // Rows 1 to 4 and 6 remain. A repair that went by the row count alone would add 6 and 7 and miss
  // 5, so the gap has to be found by ID.
  exec("update MapShanMai set Easy = 1, EasyStarsNum = 3 where ID <= 4; delete from MapShanMai where ID in "
       "(5, 7);"
       "update MapShanMai set Easy = 1, EasyStarsNum = 2 where ID = 6");
  ASSERT_TRUE(CreateDataBase());
  EXPECT_EQ(query("select ID, Easy, EasyStarsNum from MapShanMai order by ID"),
            (std::vector<std::vector<std::string>>{{"1", "1", "3"},
                                                   {"2", "1", "3"},
                                                   {"3", "1", "3"},
                                                   {"4", "1", "3"},
                                                   {"5", "0", "0"},
                                                   {"6", "1", "2"},
                                                   {"7", "0", "0"}}));
}

TEST_F(SaveRepairTest, ARowOfASingleRowTableIsKeptWhateverItsID) {
  ASSERT_TRUE(CreateDataBase());
  // The only row has ID 5, so a repair that looked for ID 1 would add a second row, and the query
  // below would return both.
  exec("delete from Music; insert into Music(ID, isOpenMusic, isOpenSound, isOpenPlot) values(5, 1, 1, 0)");
  ASSERT_TRUE(CreateDataBase());
  EXPECT_EQ(query("select * from Music"), (std::vector<std::vector<std::string>>{{"5", "1", "1", "0"}}));
}

TEST_F(SaveRepairTest, AFileThatIsNoReadableSaveIsKeptAsideAndANewSaveStarted) {
  ASSERT_TRUE(CreateDataBase());
  std::string good = readFile(savePath());
  struct Case {
    const char *name;
    std::string bytes;
  };
  std::string noise;
  // The formula gives the same bytes on each run, starting 13, 151, which is not how an SQLite
  // file begins.
  for (int i = 0; i < 5000; ++i)
    noise += static_cast<char>((i * 7919 + 13) % 251);
  // The SQLite file header is 100 bytes long, so this file looks like a database at its start but
  // has no complete page.
  std::string header = good.substr(0, 100);
  for (const Case &c : {Case{"random bytes", noise}, Case{"cut short", good.substr(0, good.size() / 2)},
                        Case{"header only", header}}) {
    SCOPED_TRACE(c.name);
    // Clears away the file kept by the previous case, so that the count of one below belongs to
    // this case.
    for (auto &kept : keptSaves())
      fs::remove(dir_ + "/" + kept);
    boxes_->clear();
    writeSave(c.bytes);
    // SQLite looks for a rollback journal under this name when it opens tav.db, so one belonging
    // to the old file must not remain beside the new save.
    std::ofstream(savePath() + "-journal") << "stale";
    ASSERT_TRUE(CreateDataBase());
    std::vector<std::string> kept = keptSaves();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(dir_ + "/" + kept[0]), c.bytes) << "nothing of the old file is lost";
    EXPECT_FALSE(fs::exists(savePath() + "-journal"));
    EXPECT_EQ(value("pragma integrity_check"), "ok");
    EXPECT_EQ(value("select count(*) from MapShanMai"), "7");
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_NE(boxText().find(kept[0]), std::string::npos) << boxText();
  }
}

TEST_F(SaveRepairTest, TheKeptNameHoldsTheTimeAndNeverOverwritesAnother) {
  writeSave("not a database, not at all, not even close to one......................................");
  ASSERT_TRUE(CreateDataBase());
  // The virtual clock has not moved, so both kept files carry the same time and need something
  // more to tell them apart.
  writeSave("another broken save, in the same second .............................................");
  ASSERT_TRUE(CreateDataBase());
  std::vector<std::string> kept = keptSaves();
  std::sort(kept.begin(), kept.end());
  // The virtual clock of the fixture stands at 2026-01-01 00:00:00 UTC.
  ASSERT_EQ(kept.size(), 2u);
  // Two dates are accepted because the name may use local time: west of UTC this moment still
  // falls on 31 December.
  EXPECT_TRUE(kept[0].find("20260101-") != std::string::npos ||
              kept[0].find("20251231-") != std::string::npos)
      << kept[0];
  EXPECT_NE(kept[0], kept[1]);
}

TEST_F(SaveRepairTest, AnEmptyFileIsAnEmptyDatabaseAndBecomesTheSave) {
  // SQLite opens a file of zero length as a database without tables, so nothing has to be set
  // aside or reported.
  writeSave("");
  ASSERT_TRUE(CreateDataBase());
  EXPECT_TRUE(keptSaves().empty());
  EXPECT_EQ(value("select count(*) from Otherdata"), "1");
  EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(SaveRepairTest, AFolderThatCannotBeWrittenIsReportedToThePlayer) {
  std::ofstream(dir_ + "/plain-file") << "x";
  // Neither folder can be created, even by root: /proc takes no new directories, and the second
  // path runs through a regular file.
  for (std::string folder : {std::string("/proc/tavrin-no-such-dir/"), dir_ + "/plain-file/save/"}) {
    SCOPED_TRACE(folder);
    boxes_->clear();
    tv::FileUtils::shared().setWritablePath(folder);
    // Unlike missing stage data, which makes the call answer false, an unwritable folder still
    // gives true and only shows a box.
    EXPECT_TRUE(CreateDataBase()) << "the game plays on";
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_NE(boxText().find("cannot be written"), std::string::npos) << boxText();
  }
}

} // namespace
