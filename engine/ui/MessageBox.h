#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Shows one message box. Titles and texts are GB2312 byte strings, as the game stores them.
class MessageBoxBackend {
public:
  virtual ~MessageBoxBackend() = default;
  virtual void show(const std::string &title, const std::string &text) = 0;
};

class MessageBox {
public:
  static void show(const std::string &title, const std::string &text);
  // Installs a back end; empty restores the default, which logs the box as a line.
  static void setBackend(std::shared_ptr<MessageBoxBackend> backend);
};

// The default: one log line per box, converted to UTF-8 so it reads.
class LogMessageBox final : public MessageBoxBackend {
public:
  void show(const std::string &title, const std::string &text) override;
};

// Keeps the boxes shown, in order, with their bytes as given.
class RecordingMessageBox final : public MessageBoxBackend {
public:
  struct Shown {
    std::string title;
    std::string text;
    bool operator==(const Shown &) const = default;
  };

  void show(const std::string &title, const std::string &text) override { shown_.push_back({title, text}); }
  const std::vector<Shown> &shown() const { return shown_; }
  void clear() { shown_.clear(); }

private:
  std::vector<Shown> shown_;
};

// GB2312 (read as its superset GB18030) to UTF-8. Bytes that do not decode become '?'.
std::string gb2312ToUtf8(std::string_view text);

} // namespace tv
