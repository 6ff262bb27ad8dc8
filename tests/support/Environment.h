#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace tv::test {

// Sets an environment variable for the scope (null unsets it), then puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value);
  ScopedEnv(const char *name, const std::string &value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  const char *name_;
  std::optional<std::string> old_;
};

// A private X server: Xvfb on a display it picks free itself, so that tests in
// parallel each have their own; stopped by the destructor. name() is empty when
// it did not start.
class PrivateDisplay {
public:
  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay &) = delete;
  PrivateDisplay &operator=(const PrivateDisplay &) = delete;

  const std::string &name() const { return name_; }

private:
  pid_t pid_ = -1;
  std::string name_;
};

// Whether the shell finds `tool`.
bool onPath(const std::string &tool);

} // namespace tv::test
