// The desktop program's command line, read into Options, and its usage text.
#include "host/Options.h"

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/base/CommandLine.h"

#include "game/progress/StageStart.h"

// Options are handled in two passes: tv::parseCommandLine splits the arguments by a table of known
// options, then a loop checks each value and stores it in its field. The first bad value ends the
// parse with nullopt and a message, so a caller gets a complete Options or none. Nothing is acted
// on here; --help and --version only set flags. The usage text is written by hand apart from the
// table, so a new option needs an entry in the table, a branch in the loop and a line in the text.
const char *usageText() {
  return "Usage: tavrin [options]\n"
         "Plays Tavrin. Without a display, or with --headless, runs without a window on a virtual clock.\n"
         "\n"
         "  --headless          no window; time only moves as the script or demo says\n"
         "  --demo              the first stage played to its results by the bot (writes screenshots)\n"
         "  --script FILE       follow the commands in FILE ('-' for standard input)\n"
         "  --stage MAP:STAGE   open that stage at once (both counted from 1)\n"
         "  --skip-intro        stages start straight with play: no dialogue, tutorial or goal panel\n"
         "  --save-dir DIR      keep the save in DIR (default: ~/.local/share/tavrin)\n"
         "  --assets DIR        read the built assets from DIR (default: $TAVRIN_ASSETS, else the folder\n"
         "                      'assets' beside this program, else 'assets' in the settings file)\n"
         "  --shots DIR         where the demo writes its screenshots\n"
         "  --seed N            seed the random generator with N (a window run repeats too)\n"
         "  --clock SECONDS     headless: start the clock at that moment (seconds since 1970), so a\n"
         "                      run repeats exactly; otherwise it starts at the real time of day\n"
         "  --mode local|online what Play enters: the local save, or the game service only\n"
         "                      (by default the service, offering the local mode when it cannot be reached)\n"
         "  --frames N          with a window, close it after N frames (for timing runs)\n"
         "  --renderer gl|software\n"
         "                      draw through OpenGL ES or in software (by default the window uses\n"
         "                      OpenGL ES where a context can be made; headless runs use software)\n"
         "  --platform N        the host platform code\n"
         "  --lang zh|en        the language for this run (default: the one chosen in the options, else\n"
         "                      'lang' in the settings file, else the system's: Chinese where LANG says so)\n"
         "  --device-id TEXT    the device identifier the host reports\n"
         "  --service URL       the game service's base address (default: one built in, on loopback)\n"
         "  -v, --verbose       also the diagnostic lines (as TAVRIN_LOG=debug does)\n"
         "  -h, --help          this text\n"
         "  -V, --version       the program's version\n"
         "Options take their value as --name VALUE or --name=VALUE.\n"
         "\n"
         "Settings (save_dir, assets, platform, service, lang, renderer) may also be kept in\n"
         "$XDG_CONFIG_HOME/tavrin/settings.ini (or ~/.config/tavrin/settings.ini); the command line wins.\n"
         "\n"
         "Script commands, one a line (coordinates in the 1024 x 615 design space, origin bottom left):\n"
         "  wait SECONDS | tap X Y | swipe X1 Y1 X2 Y2 | down X Y | move X Y | up X Y | key back\n"
         "  tap NAME            the centre of the one visible, touchable node so named, or a tag\n"
         "                      path from the scene down such as 13/1318 (steps are tags or names)\n"
         "  wait-for NAME [S]   advance frame by frame until NAME is visible; fails after S seconds (30)\n"
         "  shot FILE | dump scene | dump save | quit\n"
         "The board's: swap COL ROW DIR | tapcell COL ROW | dump board | dump stage (one line of JSON)\n"
         "  set board, then seven lines of cell codes as dump board prints them, top row first\n"
         "  (kinds 0, 1..7, 13, 15, 20, 21, 23..27; \"3c\" is a chained gem)\n"
         "The stage's: tap-through (taps through the dialogue and tutorial on screen)\n"
         "  bot [MOVES]         the bot plays MOVES moves, or on until the stage ends or waits\n"
         "                      for the script (the extra-steps offer: ok_Button, cancel_Button)\n";
}

namespace {
// In 64 bits on every processor: a seed up to 4294967295 does not fit a long on a 32-bit one.
bool parseNumber(const std::string &text, long long &value) {
  // strtoll leaves `end` at the first character it cannot use, so "12x" stops at the x and is
  // refused below. Leading spaces and a sign are accepted.
  char *end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  // Empty text needs its own test, since `end` then stands on the terminator as it does after a
  // good number. A number too large for 64 bits still succeeds here, as LLONG_MAX; for a seed the
  // upper bound in parseOptions then turns it down.
  return !text.empty() && end && *end == '\0';
}
} // namespace

bool isServiceAddress(const std::string &text) {
  std::size_t start = text.rfind("http://", 0) == 0 ? 7 : text.rfind("https://", 0) == 0 ? 8 : 0;
  if (start == 0)
    return false;
  // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, do not turn
  // negative and count as control characters.
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f)
      return false;
  std::string authority = text.substr(start, text.find('/', start) - start);
  // The last colon is the one that can begin a port: in "[::1]:8080" no bracket follows it, while
  // in "[::1]" one does and the block below is skipped.
  std::size_t colon = authority.rfind(':');
  // An IPv6 address in brackets holds colons of its own.
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    std::string port = authority.substr(colon + 1);
    // The length and digit tests must come before stol, which throws on text without a number.
    // Five digits make at most 99999, which fits a long everywhere.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stol(port) > 65535)
      return false;
    authority.resize(colon);
  }
  return !authority.empty() && authority.find('@') == std::string::npos;
}

std::optional<Options> parseOptions(int argc, char **argv, std::string &error) {
  // Names stand here without dashes, but the loop below compares them with "--" in front. The
  // chain of branches has no final else, so an entry added here without a branch would be accepted
  // and then ignored.
  static const std::vector<tv::OptionSpec> kSpecs = {
      {"headless"},
      {"demo"},
      {"skip-intro"},
      {"help", false, 'h'},
      {"verbose", false, 'v'},
      {"version", false, 'V'},
      {"script", true},
      {"save-dir", true},
      {"assets", true},
      {"shots", true},
      {"stage", true},
      {"seed", true},
      {"clock", true},
      {"platform", true},
      {"frames", true},
      {"mode", true},
      {"device-id", true},
      {"service", true},
      {"lang", true},
      {"renderer", true},
  };
  tv::CommandLine line;
  if (!tv::parseCommandLine(argc, argv, kSpecs, line, error))
    return std::nullopt;
  // The program takes no plain arguments, so a leftover word is an error; only the first one is
  // named.
  if (!line.words.empty()) {
    error = "unexpected argument '" + line.words.front() + "'";
    return std::nullopt;
  }
  Options o;
  // Values are stored in the order of the list, so a later entry for the same option overwrites an
  // earlier one.
  for (const tv::ParsedOption &option : line.options) {
    const std::string &arg = option.name;
    const std::string &text = option.value;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--skip-intro") {
      o.skipIntro = true;
    } else if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--script") {
      o.script = text;
    } else if (arg == "--save-dir") {
      o.saveDir = text;
    } else if (arg == "--assets") {
      o.assetsDir = text;
    } else if (arg == "--shots") {
      o.shotsDir = text;
    } else if (arg == "--stage") {
      // ParseMapStage writes straight into the fields. Whatever it leaves there on failure is
      // dropped with `o`.
      if (!ParseMapStage(text, o.stageMap, o.stage)) {
        error = "--stage wants MAP:STAGE, both counted from 1, not '" + text + "'";
        return std::nullopt;
      }
    } else if (arg == "--clock") {
      long long seconds = 0;
      if (!parseNumber(text, seconds) || seconds < 0) {
        error = "--clock wants seconds since 1970, such as 1767225600 for 2026-01-01, not '" + text + "'";
        return std::nullopt;
      }
      o.clock = seconds;
    } else if (arg == "--seed" || arg == "--platform" || arg == "--frames") {
      // The three numbers share one 64-bit parse, then each meets its own limits before the casts
      // at the end. That order matters: cast to 32 bits, 4294967296 would become 0 and pass for
      // --seed 0.
      long long number = 0;
      if (!parseNumber(text, number)) {
        error = arg + " wants a whole number, not '" + text + "'";
        return std::nullopt;
      }
      if (arg == "--frames" && number < 0) {
        error = "--frames wants a count of 0 or more, not '" + text + "'";
        return std::nullopt;
      }
      // Where long has 64 bits this test cannot fail; where it has 32, a count such as 3000000000
      // is refused here instead of being changed by the cast.
      if (arg == "--frames" && !std::in_range<long>(number)) {
        error = "--frames wants at most " + std::to_string(LONG_MAX) + " frames, not '" + text + "'";
        return std::nullopt;
      }
      // The generator takes 32 bits of its seed: a larger one would quietly repeat another.
      if (arg == "--seed" && (number < 0 || number > UINT32_MAX)) {
        error = "--seed wants a number from 0 to 4294967295, not '" + text + "'";
        return std::nullopt;
      }
      if (arg == "--platform" && (number < INT_MIN || number > INT_MAX)) {
        error = "--platform wants a number the size of an int, not '" + text + "'";
        return std::nullopt;
      }
      if (arg == "--seed")
        o.seed = static_cast<std::uint32_t>(number);
      else if (arg == "--frames")
        o.frames = static_cast<long>(number);
      else
        o.platform = static_cast<int>(number);
    } else if (arg == "--mode") {
      if (text != "local" && text != "online") {
        error = "--mode wants local or online, not '" + text + "'";
        return std::nullopt;
      }
      // The text was checked above, so what is not "online" is "local". Without the option the
      // field stays empty, which keeps "not asked for" apart from both modes.
      o.mode = text == "online" ? 1 : 2;
    } else if (arg == "--lang") {
      if (text != "zh" && text != "en") {
        error = "--lang wants zh or en, not '" + text + "'";
        return std::nullopt;
      }
      o.language = text;
    } else if (arg == "--renderer") {
      if (text != "gl" && text != "software") {
        error = "--renderer wants gl or software, not '" + text + "'";
        return std::nullopt;
      }
      o.renderer = text;
    } else if (arg == "--device-id") {
      o.deviceId = text;
    } else if (arg == "--service") {
      if (!isServiceAddress(text)) {
        error = "--service wants an http:// or https:// address such as http://127.0.0.1:8080/, not '" +
                text + "'";
        return std::nullopt;
      }
      // The address is kept as typed: no slash is added and a path after the host stays.
      o.service = text;
    }
  }
  // Each option is checked on its own. Combinations are not looked at, so --clock without
  // --headless passes here.
  return o;
}
