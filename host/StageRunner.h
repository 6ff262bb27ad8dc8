#pragma once

#include <optional>
#include <ostream>
#include <string>

class ScriptRunner;

// Opens stage STAGE of map MAP (both counted from 1) from the stage data among the
// assets, as the world map's start button would: the stage container goes onto the
// running scene and play starts at once. `seed` seeds the random generator first
// (the clock otherwise); on the virtual clock the same seed gives the same board.
// False, with `error` filled, when the stage cannot be opened.
bool openStage(int map, int stage, std::optional<long> seed, std::string &error);
// The same for the --stage option's "MAP:STAGE".
bool openStage(const std::string &mapAndStage, std::optional<long> seed, std::string &error);

// The board's script commands:
//   swap COL ROW DIR   a swipe from the centre of cell (COL, ROW) 40 units towards its
//                      neighbour (DIR left, right, up or down), then a wait until the
//                      board is still (an error when it has not settled in 20 s)
//   dump board         seven lines, top row first: the kinds of each row, left to right
void addBoardCommands(ScriptRunner &runner);

// The board in the `dump board` format.
void dumpBoard(std::ostream &out);
