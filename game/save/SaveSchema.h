#pragma once

// The state string of a new save.
extern const char kFirstRunStateString[];

// Prepares the save "tav.db" in the writable path: every table that does not exist yet is
// created with its first-run rows, in one transaction per table, so that an interrupted
// start never leaves a half-filled table behind. Existing tables are left untouched. The
// stage tables get one row per stage that "xml/check_point.xml" lists for their map; the
// Otherdata row holds the hashed device identifier from the host. Leaves the save closed.
void CreateDataBase();
