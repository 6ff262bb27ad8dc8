/*
 * Swaps environment variables for a scope, looks up tools through the shell, and runs an Xvfb
 * child. The child inherits a pipe's write end and reports its display number there; the parent
 * reads until the newline, end-of-file or ten seconds of silence.
 */
#include "tests/support/Environment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tv::test {

// Keeps the name pointer itself, so the string must outlive this object.
ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
  if (const char *old = std::getenv(name))
    old_ = old;
  value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
}

PrivateDisplay::PrivateDisplay(const std::vector<std::string> &options) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    std::vector<const char *> argv{"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp"};
    for (const std::string &option : options)
      argv.push_back(option.c_str());
    argv.push_back(nullptr);
    execvp("Xvfb", const_cast<char *const *>(argv.data()));
    _exit(127);
  }
  // With its own copy of the write end open, the parent would get no end-of-file from a child that
  // dies, and would sit out the poll's timeout instead.
  close(fds[1]);
  // Xvfb writes the display's number once it takes clients.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  for (char c; poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n';)
    number += c;
  close(fds[0]);
  if (!number.empty())
    name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool onPath(const std::string &tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace tv::test
