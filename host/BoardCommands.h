#pragma once

#include <ostream>
#include <string>

class ScriptRunner;

// The board's script commands:
//   swap COL ROW DIR   a swipe from the centre of cell (COL, ROW) 40 units towards its
//                      neighbour (DIR left, right, up or down), then a wait until the
//                      board is still (an error when it has not settled in 20 s)
//   dump board         seven lines, top row first: the kinds of each row, left to right
void addBoardCommands(ScriptRunner &runner);

// The board in the `dump board` format.
void dumpBoard(std::ostream &out);
