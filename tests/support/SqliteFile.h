#pragma once

#include <string>
#include <vector>

namespace tv::test {

// Rows of a query on an SQLite file, read through a connection of the test's own, so what
// is checked is what is on disk; NULL reads as "NULL".
std::vector<std::vector<std::string>> queryFile(const std::string &path, const std::string &sql);
// The first column of the first row, or "<none>".
std::string queryValue(const std::string &path, const std::string &sql);
// Runs statements on the file through the test's own connection; false (with a test
// failure) when they fail.
bool execFile(const std::string &path, const std::string &sql);

} // namespace tv::test
