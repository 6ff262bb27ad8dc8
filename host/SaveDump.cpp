// "dump save": the save tables, one line a row, read through a connection of its own.
#include "host/SaveDump.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/res/FileUtils.h"
#include "host/ScriptRunner.h"

namespace {

// The save is printed without any knowledge of its tables: their names are read from SQLite's
// catalogue, then each table is selected whole and its columns are turned into text. The script
// command wraps dumpSave and words its failure.
std::string text(sqlite3_stmt *statement, int column) {
  const unsigned char *value = sqlite3_column_text(statement, column);
  return value ? reinterpret_cast<const char *>(value) : "NULL";
}

} // namespace

bool dumpSave(std::ostream &out) {
  std::string path = tv::FileUtils::shared().getWritablePath() + "tav.db";
  sqlite3 *db = nullptr;
  // Opened read-only, a missing file is an error and is not created. SQLite can hand back a handle
  // even when opening fails, so it is closed on that path too.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  std::vector<std::string> tables;
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' order by name", -1, &statement,
                     nullptr);
  // If the query could not be prepared the statement is null: the loop is skipped, finalizing null
  // does nothing, and the empty list makes the function return false.
  while (statement && sqlite3_step(statement) == SQLITE_ROW)
    tables.push_back(text(statement, 0));
  sqlite3_finalize(statement);
  for (const std::string &table : tables) {
    // The names come from the file's own catalogue; quoting keeps any of them a name.
    std::string quoted = "\"";
    // A quote inside a name is doubled, as SQL asks: a"b becomes "a""b".
    for (char c : table)
      quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    // A table that cannot be selected is passed over and the rest are still printed. A failed
    // prepare sets the statement to null, so nothing is left to finalize.
    if (sqlite3_prepare_v2(db, ("select * from " + quoted).c_str(), -1, &statement, nullptr) != SQLITE_OK)
      continue;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      out << table << ':';
      for (int i = 0; i < sqlite3_column_count(statement); ++i)
        out << (i ? "|" : " ") << text(statement, i);
      out << '\n';
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  // Tables count here, not rows: a save whose tables are all empty prints nothing and still
  // succeeds.
  return !tables.empty();
}

void addSaveCommands(ScriptRunner &runner) {
  runner.addCommand("dump save", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    if (!dumpSave(runner.out())) {
      std::string path = tv::FileUtils::shared().getWritablePath() + "tav.db";
      std::error_code ec;
      // The file is looked for only after the failure, to tell an unreadable save from an absent
      // one.
      error = std::filesystem::exists(path, ec)
                  ? "the save " + path + " cannot be read"
                  : "there is no save in " + tv::FileUtils::shared().getWritablePath();
      return false;
    }
    return true;
  });
}
