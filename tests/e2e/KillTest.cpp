// The save killed at random moments while it is written, then checked as the next start
// finds it: SQLite's integrity check, and the whole first-run contents or nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineTest.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

// Rows of every table but SQLite's own, or "unreadable: ..." when the file is not sound.
struct SaveState {
  bool sound = false;
  std::string problem;
  int tables = 0;
  std::vector<std::pair<std::string, int>> rows; // table, row count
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
  }
  state.tables = static_cast<int>(state.rows.size());
  sqlite3_close(db);
  return state;
}

// Starts a program and kills it once `delay` has passed, unless it has ended by then.
void runAndKill(const std::vector<std::string> &arguments, std::chrono::microseconds delay) {
  std::vector<char *> argv;
  for (const std::string &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::microseconds(100), deadline - std::chrono::steady_clock::now()));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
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
    EXPECT_EQ(state.tables, 25);
    return state.rows;
  }

  std::uniform_int_distribution<int> moments() const {
    return std::uniform_int_distribution<int>(0, static_cast<int>(runTime.count() * 6 / 5));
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

} // namespace
