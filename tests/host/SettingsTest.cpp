/*
 * Checks how settings are read from text, merged with the command line's options, and located on
 * disk. Parsing turns "key = value" lines into a Settings, logging and skipping a bad line;
 * mergeSettings then copies into Options only what the command line left unset. Environment
 * variables are set through scoped objects, so expected paths do not depend on the user's own, and
 * a log capture shows which inputs produce a message and which stay silent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "host/Settings.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Environment.h"
#include "tests/support/TestAssets.h"

namespace {

using LogLines = tv::test::LogCapture;
using tv::test::ScopedEnv;

// The second argument is only a label for messages: log lines carry it with the line number, and
// no file is opened.
Settings parse(const std::string &text) {
  std::istringstream in(text);
  return parseSettings(in, "settings.ini");
}

TEST(SettingsTest, ReadsTheKeysWithSpacesAndComments) {
  ScopedEnv home("HOME", "/home/player");
  LogLines log;
  // Spaces around keys and values, the carriage return of a Windows line ending and the section
  // header must all drop out. A leading "~" becomes HOME, fixed above. The log has to stay empty,
  // so comments, blank lines and the header are not treated as bad lines.
  Settings s = parse("# my settings\n"
                     "; old style comment\n"
                     "[tavrin]\n"
                     "\n"
                     "  save_dir =  ~/games/tavrin  \r\n"
                     "platform=102\n"
                     "service = https://play.example.org/\n"
                     "assets = ~/games/tavrin/assets\n"
                     "lang = en\n"
                     "renderer = software\n");
  EXPECT_EQ(s.language, "en");
  EXPECT_EQ(s.saveDir, "/home/player/games/tavrin");
  EXPECT_EQ(s.assetsDir, "/home/player/games/tavrin/assets");
  EXPECT_EQ(s.platform, 102);
  EXPECT_EQ(s.service, "https://play.example.org/");
  EXPECT_EQ(s.renderer, "software");
  EXPECT_TRUE(log.lines.empty());
}

TEST(SettingsTest, BadLinesAreSkippedWithALogLineEach) {
  struct Case {
    const char *line;
    const char *why;
  } cases[] = {
      {"just words", "no '='"},
      {"colour = blue", "unknown key"},
      {"platform = 10x", "not a whole number"},
      {"platform = 99999999999", "not a whole number"},
      {"platform =", "not a whole number"},
      {"service = ftp://files.example.org/", "not an http"},
      {"save_dir =", "empty save_dir"},
      {"assets =", "empty assets"},
      {"renderer = vulkan", "not gl or software"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    LogLines log;
    Settings s = parse(std::string("platform = 7\n") + c.line + "\n");
    EXPECT_EQ(s.platform, 7) << "the good line stays";
    EXPECT_EQ(s.saveDir, "");
    EXPECT_FALSE(s.service);
    // Stops the test here if nothing was logged, because the next lines read the first entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("settings.ini:2"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
  }
}

TEST(SettingsTest, CommandLineWinsAndSettingsFillTheRest) {
  // The values are given by position, so reordering the fields of Settings changes what this line
  // means.
  Settings s{"/saves", 102, "http://127.0.0.1:9000/", "", "", "software"};
  Options given;
  given.saveDir = "/mine";
  given.platform = 0; // an explicit 0 is still a choice
  given.renderer = "gl";
  mergeSettings(s, given);
  EXPECT_EQ(given.renderer, "gl");
  EXPECT_EQ(given.saveDir, "/mine");
  EXPECT_EQ(given.platform, 0);
  EXPECT_EQ(given.service, "http://127.0.0.1:9000/");

  Options empty;
  // With nothing chosen on the command line, each setting checked here is carried over.
  mergeSettings(s, empty);
  EXPECT_EQ(empty.saveDir, "/saves");
  EXPECT_EQ(empty.platform, 102);
  EXPECT_EQ(empty.renderer, "software");

  Options untouched;
  untouched.service = "http://other/";
  // Empty settings must not disturb the options: platform stays unset instead of becoming 0, which
  // would count as a choice.
  mergeSettings(Settings{}, untouched);
  EXPECT_EQ(untouched.saveDir, "");
  EXPECT_FALSE(untouched.platform);
  EXPECT_EQ(untouched.service, "http://other/");
}

// The built assets: the command line, the environment, beside the program (the
// test programs sit beside build/assets), and the settings last.
TEST(SettingsTest, AssetsAreFoundBesideTheProgramBeforeTheSettings) {
  // nullptr leaves the variable unset, so a value in the developer's own environment cannot decide
  // the first two results.
  ScopedEnv env("TAVRIN_ASSETS", nullptr);
  EXPECT_EQ(findAssets("/given", "/configured"), "/given");
  EXPECT_EQ(findAssets("", "/configured"), TAVRIN_BINARY_DIR "/assets");
  // Declared later, so it is undone first, which puts back the unset state before the outer object
  // restores the original.
  ScopedEnv set("TAVRIN_ASSETS", "/from-env");
  EXPECT_EQ(findAssets("", "/configured"), "/from-env");
  EXPECT_EQ(findAssets("/given", "/configured"), "/given");
}

TEST(SettingsTest, FileLivesInTheUserConfigurationFolder) {
  {
    // The inner block ends this override before the fallback is tested: without XDG_CONFIG_HOME
    // the path is built from HOME and ".config".
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(settingsPath(), "/cfg/tavrin/settings.ini");
  }
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", "/home/player");
  EXPECT_EQ(settingsPath(), "/home/player/.config/tavrin/settings.ini");
}

TEST(SettingsTest, LoadsAFileAndAMissingFileIsNoSettings) {
  tv::test::TempDir dir;
  std::string path = dir.file("settings.ini");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before it is loaded.
  std::ofstream(path) << "platform = 5\nservice = http://localhost:8080/\n";
  Settings s = loadSettings(path);
  EXPECT_EQ(s.platform, 5);
  EXPECT_EQ(s.service, "http://localhost:8080/");

  // Capture starts after the first load, so the empty log speaks for the missing file alone: it
  // gives default settings and no message.
  LogLines log;
  Settings none = loadSettings(dir.file("absent.ini"));
  EXPECT_FALSE(none.platform);
  EXPECT_TRUE(log.lines.empty());
}

} // namespace
