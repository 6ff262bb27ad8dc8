#pragma once

#include <optional>
#include <string>
#include <vector>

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
// it did not start. `options` go to Xvfb after the display's own (default: one screen of
// 1280 x 800).
class PrivateDisplay {
public:
  explicit PrivateDisplay(const std::vector<std::string> &options = {"-screen", "0", "1280x800x24"});
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay &) = delete;
  PrivateDisplay &operator=(const PrivateDisplay &) = delete;

  const std::string &name() const { return name_; }
  pid_t pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  std::string name_;
};

// Whether the shell finds `tool`.
bool onPath(const std::string &tool);

} // namespace tv::test
