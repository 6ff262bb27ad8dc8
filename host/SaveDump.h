#pragma once

#include <ostream>

class ScriptRunner;

// The save tables in name order, one line a row: "Table: value|value|...", NULL as
// "NULL". Reads "tav.db" in the writable path through a read-only connection of its own,
// so the game's connection is not disturbed. False when there is no save yet.
bool dumpSave(std::ostream &out);

// Adds "dump save" to the runner.
void addSaveCommands(ScriptRunner &runner);
