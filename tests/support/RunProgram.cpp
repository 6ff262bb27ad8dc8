/*
 * Runs command lines through the shell: an ordinary program until it ends, with its output
 * collected, and the service in the background, with its process id and port read back from files.
 */
#include "tests/support/RunProgram.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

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

std::string fileContents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ServiceProgram startServiceProgram(const std::string &arguments, const std::string &dir) {
  ServiceProgram program;
  // Both streams of the service go to files, so it doesn't hold runProgram's pipe open and the
  // call returns while it runs.
  runProgram(TAVRIN_BINARY_DIR "/tavrin-service " + arguments + " >" + dir + "/out 2>" + dir +
             "/err & echo $! >" + dir + "/pid");
  // The leading 0 lets a missing or empty file read as 0 instead of throwing; "04321" still gives
  // 4321.
  program.pid = std::stoi("0" + fileContents(dir + "/pid"));
  std::smatch port;
  // 500 waits of 10 ms make the five seconds.
  for (int i = 0; i < 500; ++i) {
    std::string out = fileContents(dir + "/out");
    if (std::regex_search(out, port, std::regex("listening on http://[^:]+:(\\d+)/"))) {
      program.port = std::stoi(port[1]);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return program;
}

} // namespace tv::test
