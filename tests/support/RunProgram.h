#pragma once

#include <string>

namespace tv::test {

struct ProgramRun {
  int status; // the exit code; -1 when the program did not exit by itself
  std::string output;
};

// Runs a shell command line, its standard error joined to the output.
ProgramRun runProgram(const std::string &commandLine);

// The command line that starts `name`, a program of this build: under the emulator when the
// build is for another processor.
std::string buildProgram(const std::string &name);

// The real time a test gives a reply over loopback, from its figure for the host's processor:
// ten times as much under the emulator, which is that much slower at a program's first request.
double loopbackSeconds(double native);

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
