#pragma once

#include <ostream>

// The running stage as one line of JSON:
//   map, stage        both counted from 1
//   time              seconds of a time stage, 0 for a step stage
//   remain            seconds or steps left
//   score, shown      the stage score and the score on display
//   stars             the three star marks of the score bar, reached or not
//   reiki             the height of the spirit-energy gauge
//   double            a double period is running
//   goals             the three goal slots: kind (-1 for none), target (negative: a limit), count
//   running           play has started; still: the board is at rest (GameLogic::IsAtRest)
//   over, won         the board's end flags; cleared: the stage has been judged cleared
// Nothing when no stage is open.
void dumpStage(std::ostream &out);
