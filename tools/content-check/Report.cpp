// The checker's report: checks counted, one line a problem, and the engine's log lines taken
// as problems.
#include "tools/content-check/Report.h"

#include <cstdio>
#include <set>

namespace contentcheck {

// Outcomes are counted by pass() or by the two-argument problem(), so problems never outnumber
// checks. The one-string problem() and logged() both hand over to the latter. LogLines gathers log
// lines by replacing the sink.
bool Report::check(bool ok, const std::string &subject, const std::string &what) {
  if (ok)
    pass();
  else
    problem(subject, what);
  return ok;
}

void Report::problem(const std::string &subject, const std::string &what) {
  ++checks_;
  ++problems_;
  std::printf("%s: %s\n", subject.c_str(), what.c_str());
}

void Report::problem(const std::string &placed) {
  // Splits at the first ": "; text without one becomes the subject, with nothing after it.
  size_t at = placed.find(": ");
  problem(placed.substr(0, at), at == std::string::npos ? "" : placed.substr(at + 2));
}

void Report::logged(const std::string &subject, const std::vector<std::string> &lines) {
  std::set<std::string> told;
  for (const std::string &line : lines)
    if (told.insert(line).second)
      problem(subject, line);
}

LogLines::LogLines()
    : previous_(tv::setLogSink([this](const std::string &line) { lines_.push_back(line); })) {}

LogLines::~LogLines() {
  // The sink's lambda points at this object, so it must go first.
  tv::setLogSink(previous_);
}

std::vector<std::string> LogLines::take() {
  std::vector<std::string> lines;
  lines.swap(lines_);
  return lines;
}

} // namespace contentcheck
