#pragma once

#include <string>

// True for a plain decimal integer that fits an int: an optional "-" and digits, nothing else.
bool IsDecimalInteger(const char *text);

// What keeps stage `stage` (from 1) of map `map` from being read as written from the stage
// files ("xml/check_point.xml", "xml/task_set.xml", "xml/set.xml"): a file that does not
// parse, a missing row or attribute, a value that is not a decimal integer. The first
// problem as "FILE:LINE:COLUMN: what"; "" when the stage's rows read.
std::string StageRowsProblem(int map, int stage);
