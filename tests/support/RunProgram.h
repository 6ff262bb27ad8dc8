#pragma once

#include <string>

namespace tv::test {

struct ProgramRun {
  int status; // the exit code; -1 when the program did not exit by itself
  std::string output;
};

// Runs a shell command line, its standard error joined to the output.
ProgramRun runProgram(const std::string &commandLine);

// The whole of a file, empty when there is none.
std::string fileContents(const std::string &path);

// tavrin-service started in the background with `arguments`, its output in `dir`/out and
// `dir`/err, once it has printed its port; port 0 when it did not within five seconds.
struct ServiceProgram {
  int pid = 0;
  int port = 0;
};
ServiceProgram startServiceProgram(const std::string &arguments, const std::string &dir);

} // namespace tv::test
