/*
 * Checks which language the game picks and that the choice reaches the pictures. The run's own
 * language wins, then the choice saved by the options, then the host's language if it is one the
 * game has, and Chinese is left when none decides. ApplyLanguage turns these sources into the
 * current language and the folder the shared FileUtils looks in first, so each source has to be
 * set before it is called. The later tests follow a switch made in the options, the folder lookup
 * by itself, and the pictures loaded by a walk through English screens.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/res/FileUtils.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "game/common/ScreenTags.h"
#include "game/progress/StageStart.h"
#include "game/save/Database.h"
#include "game/save/Language.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/shell/ShellFixture.h"
#include "tests/support/CaseName.h"

namespace {

struct Sources {
  const char *name;
  const char *forRun; // --lang
  const char *saved;  // the options' choice in the save
  // Empty when the host reports no language, which differs from reporting one the game lacks, such
  // as "fr".
  std::optional<std::string> host;
  const char *expected;
  // GoogleTest finds this by argument-dependent lookup and prints a failing case through it.
  friend void PrintTo(const Sources &c, std::ostream *out) { tv::test::printName(c, out); }
};

const Sources kSources[] = {
    {"NothingSaysChinese", "", "", std::nullopt, "zh"},
    {"TheHostsEnglish", "", "", "en", "en"},
    {"AHostLanguageOfNoneOfOursIsChinese", "", "", "fr", "zh"},
    {"TheOptionsChoiceBeatsTheHost", "", "zh", "en", "zh"},
    {"TheOptionsEnglish", "", "en", "zh", "en"},
    {"TheRunsOwnBeatsTheOptions", "en", "zh", "zh", "en"},
};

class LanguageSources : public ShellFixture, public ::testing::WithParamInterface<Sources> {};

TEST_P(LanguageSources, DecideTheLanguageAndTheFolderLookedInFirst) {
  const Sources &c = GetParam();
  host.language = c.host;
  // The row already exists in a new save, so an update is enough.
  sql(std::string("update Language set lang = '") + c.saved + "'");
  SetLanguageForRun(c.forRun);
  ApplyLanguage();
  EXPECT_EQ(CurrentLanguage(), c.expected);
  // Chinese has no folder of its own: its pictures are the common ones, so "zh" leaves the folder
  // empty.
  EXPECT_EQ(tv::FileUtils::shared().language(), std::string(c.expected) == "en" ? "en" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageSources, ::testing::ValuesIn(kSources), tv::test::CaseName());

class LanguageTest : public ShellFixture {};

TEST_F(LanguageTest, TheOptionsSwitchIsSavedAtOnceAndRebuildsTheHomeScreenInIt) {
  host.language = "zh";
  toMainMenu();
  tap("option_Button");
  // Held, so that the new home screen cannot take the old one's address.
  tv::Ptr<tv::Node> before = screen(kMainMenuScreen);
  tap("language_Button");
  EXPECT_EQ(CurrentLanguage(), "en");
  // Read back from the save, since the language held in memory would not show that the tap stored
  // it.
  Database::initDB(kSaveFile);
  EXPECT_EQ(Database::getText("select lang from Language"), "en");
  Database::closeDB();
  // A new home screen with the options open on it, its pictures from the English folder.
  ASSERT_TRUE(screen(kMainMenuScreen));
  EXPECT_NE(screen(kMainMenuScreen), before.get());
  EXPECT_TRUE(screen(kMainMenuScreen)->getChildByTag(kOptionsScreen));
  // The cache key is the same in both languages; only the path tells which folder the picture came
  // from.
  tv::Texture2D *play = tv::TextureCache::shared().textureForKey("UI/layout/btn_home_play_up.png");
  ASSERT_TRUE(play);
  EXPECT_NE(play->path().find("/en/UI/layout/btn_home_play_up.png"), std::string::npos) << play->path();

  // The next start follows the choice, whatever the host says.
  SetLanguageForRun("");
  // With the run's language and the folder cleared and the host still saying "zh", "en" can only
  // come from the save.
  tv::FileUtils::shared().setLanguage("");
  ApplyLanguage();
  EXPECT_EQ(CurrentLanguage(), "en");
}

TEST(LanguageLookup, TheLanguagesFolderComesFirstThenTheCommonOne) {
  tv::test::TempDir dir;
  std::filesystem::create_directories(dir.file("en/UI"));
  std::filesystem::create_directories(dir.file("UI"));
  std::ofstream(dir.file("UI/a.png")) << "common";
  std::ofstream(dir.file("en/UI/a.png")) << "english";
  std::ofstream(dir.file("UI/b.png")) << "common only";
  tv::FileUtils files;
  files.setSearchPaths({dir.path()});
  // With no language set, the English file of the same name is passed over.
  EXPECT_EQ(files.getStringFromFile("UI/a.png"), "common");
  files.setLanguage("en");
  // This instance has already found the common a.png, so an earlier lookup must not outlive the
  // change of language.
  EXPECT_EQ(files.getStringFromFile("UI/a.png"), "english");
  EXPECT_EQ(files.getStringFromFile("UI/b.png"), "common only");
}

// Screens opened in English load none of the pictures whose words are Chinese: every picture
// with words that was loaded came from the English folder.
TEST_F(LanguageTest, EnglishScreensShowNoChineseWords) {
  std::set<std::string> withWords;
  std::ifstream list(TAVRIN_BINARY_DIR "/assets/text-pictures.txt");
  for (std::string name; std::getline(list, name);)
    withWords.insert(name);
  // A missing or empty list would leave nothing to look for, and the test would pass without
  // checking a picture.
  ASSERT_GT(withWords.size(), 300u);
  std::set<std::string> chinese;
  size_t seen = 0;
  auto look = [&](const char *where) {
    for (const std::string &name : withWords)
      if (tv::Texture2D *t = tv::TextureCache::shared().textureForKey(name)) {
        // Counts sightings, not different pictures: one still cached on the next screen counts
        // again.
        ++seen;
        if (t->path().find("/en/") == std::string::npos)
          chinese.insert(std::string(where) + ": " + name);
      }
  };
  host.language = "en";
  launch();
  step(0.5f);
  look("logo");
  step(3.1f);
  look("main menu");
  tap("option_Button");
  look("options");
  SceneSwitch::GameLeaveScene(kOptionsScreen);
  tap("help_Button");
  look("help");
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
  step(1);
  look("map");
  std::string error;
  // Lets the stage open with its dialogue, whose pictures are then checked too.
  g_bSkipIntro = false;
  ASSERT_TRUE(StartStage(1, 1, error)) << error;
  step(1);
  look("stage 1:1 with its dialogue");
  EXPECT_GT(seen, 20u) << "too few pictures with words looked at";
  // The message is evaluated only on failure, when the set has a first element to print.
  EXPECT_TRUE(chinese.empty()) << *chinese.begin();
}

} // namespace
