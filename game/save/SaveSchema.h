#pragma once

#include "protocol/StateStringFormat.h" // kFirstRunStateString, the state string of a new save

// Prepares the save "tav.db" in the writable path, as every start does, in one transaction:
// a missing table is created with its first-run rows, and a table that exists gets the
// first-run rows it lacks (a stage table one row per stage that "xml/check_point.xml" lists
// for its map; a single-row table its row), while every row it has is left as it is. A file
// that is not a readable database is kept beside it under a name with the time and a new
// save is started. The player is told through a message box when the save was replaced or
// cannot be written. Answers false, touching nothing, when the stage data is missing: a save
// made from it would have no stages. Leaves the save closed.
bool CreateDataBase();
