// The save killed at random moments while it is written (its creation and repair, a stage's
// result, shop purchases), then checked as the next start finds it: SQLite's integrity check,
// every group of writes whole or absent, and the next start playing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineTest.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

void exec(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// The first column of a query's first row, or "".
std::string text(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  std::string value;
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
    value = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// The rows of `now` that `then` did not have, and those it lost.
std::string difference(const std::vector<std::string> &then, const std::vector<std::string> &now) {
  std::string text;
  for (const std::string &row : now)
    if (std::find(then.begin(), then.end(), row) == then.end())
      text += "+ " + row + "\n";
  for (const std::string &row : then)
    if (std::find(now.begin(), now.end(), row) == now.end())
      text += "- " + row + "\n";
  return text;
}

// A number field of the state string: "G:" gives the gold.
int field(const std::string &state, const std::string &tag) {
  size_t at = state.find(";" + tag);
  return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + 1 + tag.size());
}

// Rows of every table but SQLite's own, or "unreadable: ..." when the file is not sound.
struct SaveState {
  bool sound = false;
  std::string problem;
  int tables = 0;
  std::vector<std::pair<std::string, int>> rows; // table, row count
  std::vector<std::string> contents;             // "table: a|b|c", every row of every table
};

SaveState inspect(const std::string &path) {
  SaveState state;
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.problem = "cannot open";
    sqlite3_close(db);
    return state;
  }
  auto column = [&](const std::string &sql) {
    std::vector<std::string> values;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW)
        values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return values;
  };
  // Opening read-write rolls back what a killed writer left in the journal, as the game does.
  std::vector<std::string> check = column("pragma integrity_check");
  state.sound = check == std::vector<std::string>{"ok"};
  if (!state.sound)
    state.problem = check.empty() ? "integrity check did not run" : check[0];
  for (const std::string &table : column(
           "select name from sqlite_master where type='table' and name not like 'sqlite%' order by name")) {
    std::vector<std::string> count = column("select count(*) from \"" + table + "\"");
    state.rows.emplace_back(table, count.empty() ? -1 : std::stoi(count[0]));
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, ("select * from \"" + table + "\" order by rowid").c_str(), -1, &statement,
                           nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string row = table + ":";
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          const unsigned char *text = sqlite3_column_text(statement, i);
          row += (i ? "|" : " ") + std::string(text ? reinterpret_cast<const char *>(text) : "");
        }
        state.contents.push_back(row);
      }
    sqlite3_finalize(statement);
  }
  state.tables = static_cast<int>(state.rows.size());
  sqlite3_close(db);
  return state;
}

// How a run ended: whether it printed the marker, whether it was killed, and when (from the
// marker) it ended or was killed.
struct Ending {
  bool marked = false;
  bool killed = false;
  int status = -1; // the exit code when it ended by itself
  std::chrono::microseconds afterMarker{0};
  // From the marker, when the watched file was first and last seen (-1: never).
  std::chrono::microseconds firstSeen{-1}, lastSeen{-1};
};

// Starts a program and kills it once `delay` has passed since it printed `marker` on its
// standard output (since its start when `marker` is empty), unless it has ended by then.
// While `watch` names a file, it is looked for all along the run.
Ending runAndKill(const std::vector<std::string> &arguments, std::chrono::microseconds delay,
                  const std::string &marker = "", const std::string &watch = "") {
  using Clock = std::chrono::steady_clock;
  Ending ending;
  std::vector<char *> argv;
  for (const std::string &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  int out[2] = {-1, -1};
  if (!marker.empty() && pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return ending;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (marker.empty())
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (!marker.empty())
    close(out[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << arguments[0];
    if (!marker.empty())
      close(out[0]);
    return ending;
  }
  auto from = Clock::now();
  ending.marked = marker.empty();
  // Waits for the marker, then keeps draining the pipe so the program never blocks on it.
  std::string seen;
  auto readOutput = [&](int timeoutMs) {
    pollfd fd{out[0], POLLIN, 0};
    char buffer[4096];
    while (poll(&fd, 1, timeoutMs) > 0) {
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0)
        return;
      if (!ending.marked) {
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(marker) != std::string::npos) {
          ending.marked = true;
          from = Clock::now();
        } else if (seen.size() > marker.size()) {
          seen.erase(0, seen.size() - marker.size());
        }
      }
      timeoutMs = 0;
    }
  };
  auto giveUp = Clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (;;) {
    if (!marker.empty())
      readOutput(ending.marked ? 0 : 1);
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    auto now = Clock::now();
    if (!watch.empty() && ending.marked && access(watch.c_str(), F_OK) == 0) {
      ending.lastSeen = std::chrono::duration_cast<std::chrono::microseconds>(now - from);
      if (ending.firstSeen.count() < 0)
        ending.firstSeen = ending.lastSeen;
    }
    if ((ending.marked && now >= from + delay) || now >= giveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ending.killed = true;
      break;
    }
    if (ending.marked)
      std::this_thread::sleep_for(
          std::min<Clock::duration>(std::chrono::microseconds(watch.empty() ? 100 : 10), from + delay - now));
  }
  ending.afterMarker = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from);
  if (!marker.empty())
    close(out[0]);
  return ending;
}

// Kill moments from a little before the first write a first run showed to `until`.
std::uniform_int_distribution<int> around(const Ending &first, std::chrono::microseconds until) {
  return std::uniform_int_distribution<int>(static_cast<int>(first.firstSeen.count()) - 1000,
                                            static_cast<int>(until.count()));
}

class KillTest : public ::testing::Test {
protected:
  std::vector<std::string> newSave(const std::string &dir) const {
    return {
        TAVRIN_BINARY_DIR "/tavrin-tool", "new-save", "--dir", dir, "--device-id", "kill-test", "--assets",
        TAVRIN_BINARY_DIR "/assets"};
  }
  // The contents of a complete save: every table and its row count. Also measures how long
  // a run takes, so that the kills spread over all of one.
  std::vector<std::pair<std::string, int>> completeSave() {
    std::string dir = temp.file("complete");
    auto start = std::chrono::steady_clock::now();
    runAndKill(newSave(dir), std::chrono::seconds(30));
    runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    SaveState state = inspect(dir + "/tav.db");
    EXPECT_TRUE(state.sound) << state.problem;
    EXPECT_EQ(state.tables, 26);
    return state.rows;
  }

  std::uniform_int_distribution<int> moments() const {
    return std::uniform_int_distribution<int>(0, static_cast<int>(runTime.count() * 6 / 5));
  }

  // The game on `dir`, following `script`; `options` add to the headless run's own.
  std::vector<std::string> tavrin(const std::string &dir, const std::string &script,
                                  std::vector<std::string> options = {}) {
    std::string file = dir + ".txt";
    std::ofstream(file) << script;
    std::vector<std::string> command = {TAVRIN_BINARY_DIR "/tavrin",
                                        "--headless",
                                        "--assets",
                                        TAVRIN_BINARY_DIR "/assets",
                                        "--device-id",
                                        "kill-test",
                                        "--save-dir",
                                        dir,
                                        "--script",
                                        file};
    command.insert(command.end(), options.begin(), options.end());
    return command;
  }
  // A fresh copy of the save folder `from`.
  std::string copyOf(const std::string &from, const std::string &name) {
    std::string dir = temp.file(name);
    fs::copy(from, dir, fs::copy_options::recursive);
    return dir;
  }

  tv::test::TempDir temp;
  std::chrono::microseconds runTime{0};
  // A fixed seed, so that a failure can be run again; the moments spread over a whole run.
  std::mt19937 random{20260101};
};

TEST_F(KillTest, ANewSaveKilledAtAnyMomentIsWholeOrAbsentAndTheNextStartCompletesIt) {
  auto complete = completeSave();
  std::uniform_int_distribution<int> moment = moments();
  int whole = 0, empty = 0;
  for (int run = 0; run < 150; ++run) {
    std::string dir = temp.file("run" + std::to_string(run));
    int delay = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
    runAndKill(newSave(dir), std::chrono::microseconds(delay));
    if (fs::exists(dir + "/tav.db")) {
      SaveState state = inspect(dir + "/tav.db");
      ASSERT_TRUE(state.sound) << state.problem;
      // One transaction: all of the first-run save or none of it.
      if (state.tables == 0)
        ++empty;
      else {
        EXPECT_EQ(state.rows, complete);
        ++whole;
      }
    }
    runAndKill(newSave(dir), std::chrono::seconds(30));
    SaveState after = inspect(dir + "/tav.db");
    ASSERT_TRUE(after.sound) << after.problem;
    EXPECT_EQ(after.rows, complete) << "the next start recovers";
  }
  // Both outcomes happened, or the moments did not reach into the writing.
  EXPECT_GT(whole, 0);
  EXPECT_GT(empty, 0);
}

TEST_F(KillTest, ARepairKilledAtAnyMomentLeavesASoundSaveThatTheNextStartCompletes) {
  auto complete = completeSave();
  std::string dir = temp.file("repair");
  std::uniform_int_distribution<int> moment = moments();
  for (int run = 0; run < 60; ++run) {
    int delay = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(delay) + " us");
    runAndKill(newSave(dir), std::chrono::seconds(30));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/tav.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "delete from MapShanMai where ID > 2; delete from Otherdata; drop table Music", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    runAndKill(newSave(dir), std::chrono::microseconds(delay));
    SaveState state = inspect(dir + "/tav.db");
    ASSERT_TRUE(state.sound) << state.problem;
    runAndKill(newSave(dir), std::chrono::seconds(30));
    SaveState after = inspect(dir + "/tav.db");
    ASSERT_TRUE(after.sound) << after.problem;
    EXPECT_EQ(after.rows, complete);
  }
}

// Stage 8 of the first map, a time stage the bot plays out on the game's clock, won with three
// stars for the first time: its result gives gold, a quest item and a stamina point, saves the
// stars and opens stage 9; the round is counted when the results open.
const char kPlayToResults[] = "bot\n"
                              "dump stage\n" // the marker: the stage is over, nothing of it saved yet
                              "wait-for 18 40\n"
                              "wait 5\n" // the score counted and the stars saved
                              "quit\n";
// Each kill costs two runs of the game, a tenth of a second each: forty keep the test within a
// few seconds, a dozen or more of them landing inside a transaction.
constexpr int kResultKills = 40;
// At most this many more, aimed at the writes, when none of those landed inside a transaction.
constexpr int kAimedKills = 40;
// `dump stage` prints one line of JSON.
const char kMarker[] = "{\"map\"";

TEST_F(KillTest, AStageResultKilledAtAnyMomentIsSavedWholeOrNotAtAll) {
  std::string fixture = temp.file("fixture");
  runAndKill(newSave(fixture), std::chrono::seconds(30));
  exec(fixture + "/tav.db", "update MapShanMai set Easy = 1, EasyStarsNum = 1 where ID < 8;"
                            "update MapShanMai set Easy = 1 where ID = 8; update Otherdata set Hp = 3");
  std::vector<std::string> stage = {"--stage", "1:8", "--skip-intro", "--clock", "1767225600", "--seed", "9"};
  // The career counters are written apart, as the stage ends and as its results open.
  auto saved = [](const std::string &dir) {
    SaveState state = inspect(dir + "/tav.db");
    EXPECT_TRUE(state.sound) << state.problem;
    std::vector<std::string> rows;
    std::copy_if(state.contents.begin(), state.contents.end(), std::back_inserter(rows),
                 [](const std::string &row) { return row.rfind("CareerPage:", 0) != 0; });
    return rows;
  };
  // The game is the same on every run (its clock and its draws): a kill may leave the save
  // of a run that stops at the marker, or the one of a run to the end.
  std::string dir = copyOf(fixture, "played");
  EXPECT_EQ(runAndKill(tavrin(dir, "bot\ndump stage\nquit\n", stage), std::chrono::seconds(30)).status, 0);
  std::vector<std::string> played = saved(dir);
  dir = copyOf(fixture, "result");
  Ending first = runAndKill(tavrin(dir, kPlayToResults, stage), std::chrono::seconds(30), kMarker,
                            dir + "/tav.db-journal");
  EXPECT_EQ(first.status, 0);
  ASSERT_GE(first.firstSeen.count(), 0) << "no write seen after the marker";
  std::vector<std::string> result = saved(dir);
  ASSERT_NE(std::find(result.begin(), result.end(), "MapShanMai: 8|1|0|0|3|0|0|0"), result.end());
  ASSERT_NE(std::find(result.begin(), result.end(), "MapShanMai: 9|1|0|0|0|0|0|0"), result.end());

  std::uniform_int_distribution<int> moment = around(first, first.afterMarker * 2);
  // On a loaded machine the writes move from run to run; kills aimed at the first run's
  // writes follow until one lands inside a transaction.
  std::uniform_int_distribution<int> writing = around(first, first.lastSeen + std::chrono::milliseconds(1));
  int before = 0, after = 0, torn = 0;
  auto killAt = [&](int run, int delay) {
    dir = copyOf(fixture, "run" + std::to_string(run));
    SCOPED_TRACE("killed " + std::to_string(delay) + " us after the end of play");
    ASSERT_TRUE(
        runAndKill(tavrin(dir, kPlayToResults, stage), std::chrono::microseconds(delay), kMarker).marked);
    torn += fs::exists(dir + "/tav.db-journal");
    std::vector<std::string> rows = saved(dir);
    if (rows == played) {
      ++before;
    } else if (rows == result) {
      ++after;
      EXPECT_EQ(text(dir + "/tav.db", "select rounds from CareerPage"), "1") << "counted as the results open";
    } else {
      ADD_FAILURE() << "a result written in part; rows that differ from the end of play:\n"
                    << difference(played, rows);
    }
    // The next start opens the save and plays.
    Ending next = runAndKill(tavrin(dir, "wait 1\ndump stage\nquit\n", {"--stage", "1:8", "--skip-intro"}),
                             std::chrono::seconds(30), kMarker);
    EXPECT_TRUE(next.marked);
    EXPECT_EQ(next.status, 0);
    EXPECT_TRUE(inspect(dir + "/tav.db").sound);
  };
  for (int run = 0; run < kResultKills; ++run)
    killAt(run, moment(random));
  for (int run = kResultKills; torn == 0 && run < kResultKills + kAimedKills; ++run)
    killAt(run, writing(random));
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
  EXPECT_GT(torn, 0) << "no kill landed inside a transaction";
}

// A player with gold on the service buys, in the networked mode, a bullet, a stamina point and
// a weapon, each of which writes the gold, the item and the career's count of gold spent; the
// stamina point is reported to the service, and closing the shop sends the state string.
const char kToTheShop[] = "wait-for play_Button 6\n"
                          "wait 0.6\n"
                          "tap play_Button\n"
                          "wait-for map_Root 10\n";
const char kShopping[] = "wait 6\n"
                         "tap shop_Button\n"
                         "wait-for Buy_Button 5\n"
                         "tap shopItem1_Button\n"
                         "tap Buy_Button\n"
                         "wait-for buy_Button 5\n"
                         "dump scene\n" // the marker: the quantity dialog is up
                         "tap buy_Button\n"
                         "wait-for Buy_Button 5\n"
                         "tap shopItem2_Button\n"
                         "tap Buy_Button\n"
                         "wait-for buy_Button 5\n"
                         "tap buy_Button\n"
                         "wait-for Buy_Button 5\n"
                         "tap shopItem4_Button\n"
                         "tap Buy_Button\n"
                         "wait-for buy_Button 5\n"
                         "tap buy_Button\n"
                         "wait-for Buy_Button 5\n"
                         "tap close_Button\n"
                         "wait 1\n"
                         "quit\n";
const char kShopMarker[] = "Storetwo tag=21";
// As for the results: a dozen or more land inside a purchase.
constexpr int kShopKills = 40;

TEST_F(KillTest, AShopPurchaseKilledAtAnyMomentSpendsTheGoldAndGivesTheItemTogether) {
  std::string fixture = temp.file("shopper");
  std::string toTheMap = std::string(kToTheShop) + "quit\n";
  EXPECT_EQ(runAndKill(tavrin(fixture, toTheMap), std::chrono::seconds(30)).status, 0);
  // 5000 gold and 2 stamina points on the service, whose clock the stamina counts from.
  const std::string service = "/tavrin-service.db";
  exec(fixture + service, "update players set userdata = replace(replace(userdata, 'G:0;', 'G:5000;'), "
                          "'H:5;', 'H:2;')");
  exec(fixture + "/tav.db",
       "update LocaTime set onLineTime = " + text(fixture + service, "select created from players"));
  // The service's copy is the newer one now: the stamina the map may have refilled before the
  // quit is not progress to upload over it.
  std::filesystem::remove(fixture + "/tav.unsent");
  std::string dir = copyOf(fixture, "bought");
  std::string script = std::string(kToTheShop) + kShopping;
  Ending first =
      runAndKill(tavrin(dir, script), std::chrono::seconds(30), kShopMarker, dir + "/tav.db-journal");
  EXPECT_EQ(first.status, 0);
  ASSERT_GE(first.firstSeen.count(), 0) << "no write seen after the marker";
  std::string bought = text(dir + "/tav.db", "select strData from UERLOCK");
  ASSERT_EQ(field(bought, "G:"), 5000 - 5 - 10 - 300) << bought;
  ASSERT_EQ(field(bought, "H:"), 3) << bought;

  // Most kills go to the purchases' writes; one in four to what follows them: the shop closed
  // and the state string sent, which the service writes.
  std::uniform_int_distribution<int> buying = around(first, first.lastSeen + std::chrono::milliseconds(1));
  std::uniform_int_distribution<int> closing(static_cast<int>(first.lastSeen.count()),
                                             static_cast<int>(first.afterMarker.count() * 5 / 4));
  std::map<int, int> spent; // gold spent: runs
  int torn = 0;
  auto killAt = [&](int run, int delay) {
    dir = copyOf(fixture, "shop" + std::to_string(run));
    SCOPED_TRACE("killed " + std::to_string(delay) + " us after the first purchase began");
    ASSERT_TRUE(runAndKill(tavrin(dir, script), std::chrono::microseconds(delay), kShopMarker).marked);
    torn += fs::exists(dir + "/tav.db-journal");
    for (const std::string &file : {std::string("/tav.db"), service}) {
      SaveState state = inspect(dir + file);
      ASSERT_TRUE(state.sound) << file << ": " << state.problem;
    }
    // Every purchase whole: what the gold paid for is there, and the career counted it.
    std::string state = text(dir + "/tav.db", "select strData from UERLOCK");
    int gold = 5000 - field(state, "G:");
    int weapon = field(state, "W:") == 2100000 ? 300 : 0;
    EXPECT_EQ(gold, 5 * field(state, "B:") + 10 * (field(state, "H:") - 2) + weapon) << state;
    EXPECT_EQ(text(dir + "/tav.db", "select money from CareerPage"), std::to_string(gold));
    ++spent[gold];
    // The next start opens both files and reaches the map.
    EXPECT_EQ(runAndKill(tavrin(dir, toTheMap), std::chrono::seconds(30)).status, 0);
    for (const std::string &file : {std::string("/tav.db"), service})
      EXPECT_TRUE(inspect(dir + file).sound) << file;
  };
  for (int run = 0; run < kShopKills; ++run)
    killAt(run, run % 4 == 3 ? closing(random) : buying(random));
  // As for the results: kills aimed at the purchases follow while none landed inside one.
  for (int run = kShopKills; torn == 0 && run < kShopKills + kAimedKills; ++run)
    killAt(run, buying(random));
  EXPECT_GE(spent.size(), 3u) << "the kills reached few of the purchases";
  EXPECT_GT(torn, 0) << "no kill landed inside a transaction";
}

} // namespace
