#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Follows a script of one command a line against the running engine, on the
// virtual clock at 60 frames a second. '#' starts a comment. The engine's own
// commands are built in; the game adds its own (swap, dump board, ...).
class ScriptRunner {
public:
  static constexpr double kFrame = 1.0 / 60; // one frame of the virtual clock

  // Arguments after the command's words; returns false and fills `error` on a bad use.
  using Handler = std::function<bool(const std::vector<std::string> &args, std::string &error)>;

  explicit ScriptRunner(std::ostream &out);

  // `name` is one word ("tap") or two ("dump scene"); two-word names win.
  void addCommand(const std::string &name, Handler handler);

  // Runs every line; stops at `quit` or at the first bad line. Returns false on a
  // bad line, after writing "NAME:LINE: message" to `errors`.
  bool run(std::istream &in, const std::string &sourceName, std::ostream &errors);
  bool runLine(const std::string &line, std::string &error);
  bool quitRequested() const { return quit_; }
  // For a command that takes the lines after it (set board): the next line of the
  // script being run, which is then not run itself. False at the end of the script,
  // at a line longer than kLongestLine (which then ends the run as a bad line), or when
  // the command came from runLine alone.
  bool nextLine(std::string &line);
  // No command needs more; a script of one endless line (/dev/zero) stops here.
  static constexpr std::size_t kLongestLine = 4096;

  // Advances the engine by `seconds` in frames of 1/60 s.
  static void wait(double seconds);
  // The longest `wait` a script may ask for: three hours of game time, past a full stamina
  // refill, and still a run of minutes.
  static constexpr double kLongestWait = 3 * 3600;
  // Text from a script as an error line quotes it: in single quotes, cut to a short prefix.
  static std::string quote(const std::string &text);
  std::ostream &out() { return out_; }

private:
  void addEngineCommands();

  std::ostream &out_;
  std::map<std::string, Handler> commands_;
  bool quit_ = false;
  std::istream *in_ = nullptr; // the script being run
  int number_ = 0;             // its line last read
  bool tooLong_ = false;       // that line passed kLongestLine
};
