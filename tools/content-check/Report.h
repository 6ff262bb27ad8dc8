#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace contentcheck {

// Counts the checks made and prints one line for each problem found.
class Report {
public:
  // A check that passed when `ok`; otherwise the problem "subject: what". Returns `ok`.
  bool check(bool ok, const std::string &subject, const std::string &what);
  void pass() { ++checks_; }
  void problem(const std::string &subject, const std::string &what);
  // A problem told as "PLACE: what" (a parser's message, FILE:LINE:COLUMN first).
  void problem(const std::string &placed);
  // Each distinct line as a problem of `subject`: what a loader logged, told once however often
  // the file uses the name it missed.
  void logged(const std::string &subject, const std::vector<std::string> &lines);

  int checks() const { return checks_; }
  int problems() const { return problems_; }

private:
  int checks_ = 0;
  int problems_ = 0;
};

// The engine's log lines written while it lives (missing pictures, bad rows, ...), which the
// checks turn into problems instead of letting them pass by on stderr.
class LogLines {
public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines &) = delete;
  LogLines &operator=(const LogLines &) = delete;

  // The lines so far, forgotten.
  std::vector<std::string> take();

private:
  std::vector<std::string> lines_;
  tv::LogSink previous_;
};

} // namespace contentcheck
