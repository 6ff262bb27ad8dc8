#include "tests/support/RunProgram.h"

#include <sys/wait.h>

#include <cstdio>

namespace tv::test {

ProgramRun runProgram(const std::string &commandLine) {
  ProgramRun run{-1, {}};
  FILE *pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe)
    return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string buildProgram(const std::string &name) {
  std::string emulator = TAVRIN_EMULATOR;
  return (emulator.empty() ? "" : emulator + " ") + TAVRIN_BINARY_DIR "/" + name;
}

double loopbackSeconds(double native) {
  return *TAVRIN_EMULATOR ? native * 10 : native;
}

} // namespace tv::test
