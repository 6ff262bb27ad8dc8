#pragma once

#include <string>

namespace tv::test {

struct ProgramRun {
  int status; // the exit code; -1 when the program did not exit by itself
  std::string output;
};

// Runs a shell command line, its standard error joined to the output.
ProgramRun runProgram(const std::string &commandLine);

} // namespace tv::test
