#pragma once

#include <ostream>
#include <string>

class ScriptRunner;

// The board's script commands:
//   swap COL ROW DIR   a swipe from the centre of cell (COL, ROW) 40 units towards its
//                      neighbour (DIR left, right, up or down), then a wait until the
//                      board is still or the stage decided (an error when the board stays
//                      busy with nothing on it changing for 20 s)
//   dump board         seven lines, top row first: the cell codes of each row, left to right
//                      (the kind, with "c" after a chained gem)
//   set board          followed by seven lines in the `dump board` form: replaces the board's
//                      contents at once (an error, and the board unchanged, when malformed)
//   tapcell COL ROW    a touch down and up at the centre of cell (COL, ROW), then the same wait
//   dump stage         one line of JSON describing the running stage (host/StageDump.h)
void addBoardCommands(ScriptRunner &runner);

// The board in the `dump board` format.
void dumpBoard(std::ostream &out);
