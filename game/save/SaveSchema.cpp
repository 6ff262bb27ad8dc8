// The save's tables and their first-run rows, made or repaired at every start in one
// transaction, and the unreadable save moved aside.
#include "game/save/SaveSchema.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/ui/MessageBox.h"
#include "game/common/HostBridge.h"
#include "game/save/Database.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/xmlReader.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Brings the save file to a state the rest of the game can read and write, before anything is
// loaded from it. CreateDataBase counts the stages of each map, opens the save, moves it aside if
// it is damaged, then walks the list from tablesInOrder inside one transaction. For each Table,
// repairOf compares what the database holds with the description and answers SQL for the
// difference, which is empty when nothing is lacking. The database is shared static state behind
// Database, so opening, checking, renaming and closing must keep their order.
const char kCheckPointFile[] = "xml/check_point.xml";
const char kMessageTitle[] = "Tavrin";

// Describes one table well enough both to create it and to fill in single rows later. The name and
// the columns go into the SQL as they stand, so they must be plain identifiers and types. The
// values are a function, not a string, so that they are worked out when a row is really inserted.
struct Table {
  const char *name;
  const char *columns; // "name type" pairs after the ID column
  int rows;            // first-run rows
  bool single;         // one row whatever its ID (the writers update every row)
  // The values of first-run row `id` (from 1), in column order.
  std::function<std::string(int id)> values;
};

// Strips the types from a column list so that the same text serves "create table" and "insert". A
// space ends the name and a comma starts the next one: "lang varchar(8)" gives "lang", and "Easy
// integer,Normal integer" gives "Easy,Normal". It relies on one space after a name and none after
// a comma.
std::string columnNames(const char *columns) {
  std::string names;
  bool inName = true;
  for (const char *c = columns; *c; ++c) {
    if (*c == ',') {
      names += ',';
      inName = true;
    } else if (*c == ' ') {
      inName = false;
    } else if (inName) {
      names += *c;
    }
  }
  return names;
}

// Joins zeros with commas: 3 gives "0,0,0", and 0 gives an empty string. The count has to match
// the number of columns it stands for, since the insert names every column.
std::string zeros(int count) {
  std::string values;
  for (int i = 0; i < count; ++i)
    values += i ? ",0" : "0";
  return values;
}

// Seven columns, matched by the seven values of the stage rows below. A table that exists is not
// altered by repairOf, so a change here shapes newly created tables.
const char kStageColumns[] = "Easy integer,Normal integer,Hard integer,EasyStarsNum integer,"
                             "NormalStarsNum integer,HardStarsNum integer,jihuo integer";

// Builds the descriptions afresh at each call. The order of the list is the order in which the
// tables are created and repaired.
std::vector<Table> tablesInOrder(const std::array<int, kMapCount> &stages) {
  std::vector<Table> tables;
  // The array is indexed from 0 and the maps from 1, so map 5 takes its row count from stages[4].
  // The lambda copies the map number because it runs later, in insertRow, when the loop variable
  // is gone.
  for (int map : {5, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13})
    tables.push_back({MapTableName(map), kStageColumns, stages[map - 1], false, [map](int id) {
                        // Only the first stage of the first map starts open.
                        return map == 1 && id == 1 ? std::string("1,0,0,0,0,0,0") : zeros(7);
                      }});
  tables.push_back({"MagicBeast",
                    "Activation integer,War integer,Posid integer,Level integer,Advanced1 integer,"
                    "Advanced2 integer,Color integer",
                    8, false, [](int id) {
                      // One entry per row: id 3 reads colors[2] and gives "1,0,-1,0,1,1,2". The
                      // row count of 8 and the length of this array must change together.
                      const int colors[] = {1, 2, 2, 3, 4, 4, 5, 6};
                      return sqlFormat("1,0,-1,0,1,1,%d", colors[id - 1]);
                    }});
  tables.push_back({"Otherdata",
                    "Gold integer,Fruit integer,Timer integer,Arrangement integer,SmallBomb integer,"
                    "BigBomb integer,curMapPageIndex integer,Hp integer,HpOnLine integer,pr01 integer,"
                    "weapon01 integer,weapon02 integer,weapon03 integer,weapon04 integer,weapon05 integer,"
                    "weapon06 integer,weapon07 integer,accountID varchar(64),PlayName varchar(32),"
                    "avatarID integer",
                    1, true, [](int) {
                      // Asks the host, so it is built only for a save that lacks the row.
                      std::string accountID = hashedDeviceID();
                      // The name is "user" and the first six characters of the identifier. Both
                      // texts pass through sqlQuote, because they end up inside the SQL statement.
                      std::string playName = "user" + accountID.substr(0, 6);
                      // Seventeen numbers for Gold to weapon07, then the two texts and the avatar.
                      // Gold gets 500, Fruit 30, the next four columns 50, curMapPageIndex 0, and
                      // Hp and HpOnLine 5 each.
                      return "500,30,50,50,50,50,0,5,5,0,0,0,0,0,0,0,0," + sqlQuote(accountID) + "," +
                             sqlQuote(playName) + ",0";
                    }});
  // The first map starts unlocked and the other twelve locked, which makes 13 values for 13
  // columns.
  tables.push_back({"MapUnlock",
                    "map1 integer,map2 integer,map3 integer,map4 integer,map5 integer,map6 integer,"
                    "map7 integer,map8 integer,map9 integer,map10 integer,map11 integer,map12 integer,"
                    "map13 integer",
                    1, true, [](int) { return "1," + zeros(12); }});
  tables.push_back({"CareerPage",
                    "points integer,money integer,stone integer,wood integer,golds integer,chain integer,"
                    "time integer,rounds integer,usingitems integer,usinggems integer,Achievement integer,"
                    "AcquireChests integer",
                    1, true, [](int) { return zeros(12); }});
  tables.push_back({"CareerUnlock",
                    "isGetOneMagicBeast integer,isGetThreeMagicBeast integer,isGetSevenMagicBeast integer,"
                    "isPointsEasy integer,isPointsNormal integer,isPointsHard integer,isMoney6 integer,"
                    "isMoney100 integer,isMoney600 integer,isNovice integer,isOverShanMai integer,"
                    "isOverPingYuan integer,isOverShaMo integer,isOverHaiAn integer,isOverHuoShan integer,"
                    "isGetStones integer,isGetWoods integer,isGetChains integer",
                    1, true, [](int) { return zeros(18); }});
  // The first column starts at the current time in seconds, taken when the row is inserted. The
  // cast makes the argument fit %lld whatever integer type the clock answers.
  tables.push_back({"LocaTime", "dataLastTime long,dataUseTime long,onLineTime long", 1, true, [](int) {
                      return sqlFormat("%lld,0,0", static_cast<long long>(tv::Clock::epochSeconds()));
                    }});
  tables.push_back({"Music", "isOpenMusic integer,isOpenSound integer,isOpenPlot integer", 1, true,
                    [](int) { return zeros(3); }});
  tables.push_back({"IntroPlot", "isStartPlot integer", 1, true, [](int) { return zeros(1); }});
  // The language chosen on the options page; empty until the player chooses one.
  tables.push_back({"Language", "lang varchar(8)", 1, true, [](int) { return std::string("''"); }});
  tables.push_back({"StageScore",
                    "StageScore1 integer,StageScore2 integer,StageScore3 integer,StageScore4 integer,"
                    "StageScore5 integer",
                    10, false, [](int) { return zeros(5); }});
  tables.push_back({"Weapon", "typeWeapon integer,lockWeapon integer,lockPeople integer", 1, true,
                    [](int) { return std::string("1,1111111,211"); }});
  tables.push_back({"Quest",
                    "L integer,V integer,T integer,K1 integer,K2 integer,C1 integer,C2 integer,P1 integer,"
                    "P2 integer,P3 integer,P4 integer,P5 integer,P6 integer,P7 integer,P8 integer,"
                    "P9 integer,P10 integer,P11 integer,P12 integer,P13 integer",
                    1, true, [](int) { return zeros(20); }});
  // The state string goes in as one quoted text value, so the commas it may hold do not split it
  // into columns.
  tables.push_back(
      {"UERLOCK", "strData varchar(5000)", 1, true, [](int) { return sqlQuote(kFirstRunStateString); }});
  return tables;
}

// Writes the ID explicitly instead of leaving it to autoincrement, so a row lost from the middle
// comes back under its own number. For IntroPlot and id 1 the result is "insert into
// IntroPlot(ID,isStartPlot) values(1,0);".
std::string insertRow(const Table &table, int id) {
  return sqlFormat("insert into %s(ID,%s) values(%d,%s);", table.name, columnNames(table.columns).c_str(), id,
                   table.values(id).c_str());
}

// The statements that give `table` what it lacks of its first-run contents; rows it has,
// whatever they hold, stay.
std::string repairOf(const Table &table) {
  // A table that does not exist needs no row check: its creation and all its first rows go into
  // one string. With a row count of 0 the table is created empty.
  if (!Database::tableIsExist(table.name)) {
    std::string sql =
        sqlFormat("create table %s(ID integer primary key autoincrement,%s);", table.name, table.columns);
    for (int id = 1; id <= table.rows; ++id)
      sql += insertRow(table, id);
    return sql;
  }
  // The rows are judged by ID alone. For a stage table with 5 rows wanted and IDs 1, 2, 4 and 5
  // present, the insert for ID 3 is the sole result.
  std::vector<int> ids = Database::getIntegers(sqlFormat("select ID from %s", table.name));
  std::string sql;
  // A single-row table is content with a row under any ID. Inserting ID 1 beside a row numbered 2
  // would leave two rows where one is expected.
  if (table.single) {
    if (ids.empty())
      sql = insertRow(table, 1);
  } else {
    for (int id = 1; id <= table.rows; ++id)
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
        sql += insertRow(table, id);
  }
  if (!sql.empty())
    tv::log("save: %s lacked first-run rows; added", table.name);
  return sql;
}

// Puts the same text in the log and before the player, so a report can be matched with what was
// seen.
void tell(const std::string &text) {
  tv::log("save: %s", text.c_str());
  tv::MessageBox::show(kMessageTitle, text);
}

// Local time to the second, as eight digits, a hyphen and six digits. That is 15 characters and
// the terminating null, well within the 32 bytes.
std::string timeStamp() {
  std::time_t now = static_cast<std::time_t>(tv::Clock::epochSeconds());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// Moves the damaged save to a name of its own (SQLite has dealt with any journal beside it
// while it looked at the file); answers that name, or empty when it cannot.
std::string moveAside(const std::string &dir) {
  // The time has a resolution of one second, so a name may already be taken. The loop then tries
  // endings "-2", "-3" and so on until a name is free, and an earlier kept save is not
  // overwritten.
  std::string kept = std::string(kSaveFile) + ".unreadable-" + timeStamp();
  for (int n = 2; fs::exists(dir + kept); ++n)
    kept = std::string(kSaveFile) + ".unreadable-" + timeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  // The error_code form reports a failed rename through ec instead of throwing, which lets the
  // caller go on without a save.
  fs::rename(dir + kSaveFile, dir + kept, ec);
  return ec ? std::string() : kept;
}

void reportUnwritable(const std::string &dir) {
  tell("Progress cannot be saved: the folder " + dir + " cannot be written.");
}

} // namespace

bool CreateDataBase() {
  std::array<int, kMapCount> stages{};
  int allStages = 0;
  // Stores the count of each map and adds it to the total in one expression. The total decides
  // whether the stage data was readable at all; a single map with no stages is accepted.
  for (int map = 1; map <= kMapCount; ++map)
    allStages += stages[map - 1] = xmlReader().getxmlDataCount(map, kCheckPointFile);
  if (allStages == 0) {
    tell(std::string("The game's stage data (") + kCheckPointFile +
         ") is missing or cannot be read, so the game cannot start.");
    return false;
  }

  const std::string &dir = tv::FileUtils::shared().getWritablePath();
  Database::initDB(kSaveFile);
  // The file is closed before it is renamed, so that no open connection goes on using it under its
  // new name.
  if (Database::isOpen() && Database::isDamaged()) {
    Database::closeDB();
    std::string kept = moveAside(dir);
    if (kept.empty()) {
      tell("The save " + dir + kSaveFile +
           " cannot be read and cannot be moved aside; progress is not saved.");
      // True although nothing will be saved: the answer tells whether there is stage data to play
      // with, not whether progress can be kept.
      return true;
    }
    tell("The save could not be read. It was kept as " + dir + kept + " and a new save was started.");
    Database::initDB(kSaveFile);
  }
  // The folder is tested as well as the file, because SQLite creates its journal beside the
  // database and needs write access there.
  if (!Database::isOpen() || access(dir.c_str(), W_OK) != 0) {
    reportUnwritable(dir);
    Database::closeDB();
    return true;
  }

  // One transaction: a new save appears whole or not at all, whenever the process stops.
  Database::execute("begin immediate");
  if (Database::lastResult() != 0) {
    reportUnwritable(dir);
    Database::closeDB();
    return true;
  }
  // The list lives until the loop ends. An intact table yields an empty string and costs no write.
  for (const Table &table : tablesInOrder(stages))
    if (std::string sql = repairOf(table); !sql.empty())
      Database::ModifyData(sql);
  Database::execute("commit");
  if (Database::lastResult() != 0) {
    // A commit that fails can leave the transaction open, so it is ended explicitly before the
    // save is closed.
    Database::execute("rollback");
    reportUnwritable(dir);
  }
  Database::closeDB();
  return true;
}
