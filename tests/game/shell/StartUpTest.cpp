/*
 * Launches the whole game for each check and looks at what start-up leaves behind: the logo and
 * the main menu after it, the player globals read from the save, the music and sound settings, the
 * screen scaling and the random seed. Inputs such as host fields, save rows and the target
 * platform are set before launch(), because start-up reads them. Most results are read from
 * process-wide globals, so tests that launch more than once reset the director between rounds.
 */
#include "engine/res/TextureCache.h"
#include "game/board/RandomDraw.h"
#include "game/collection/MagicBeastMessage.h"
#include "game/common/HostBridge.h"
#include "game/progress/Stamina.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameLogo.h"
#include "tests/game/shell/ShellFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class StartUp : public ShellFixture {
protected:
  // The pictures the logo shows, in the order they first appear, sampled every frame until
  // the main menu comes.
  std::vector<std::string> logoPictures(float &menuAfter);
};

// Steps the game at 60 frames a second and notes each new picture name after each frame. The limit
// of 6 * 60 frames ends the loop after six seconds if the menu never comes, so the test fails
// instead of hanging. menuAfter holds the time of the last frame stepped; if a menu already exists
// on entry, nothing is stepped and it keeps the caller's value.
std::vector<std::string> StartUp::logoPictures(float &menuAfter) {
  std::vector<std::string> seen;
  for (int frame = 1; frame <= 6 * 60 && !g_pMainMenu; ++frame) {
    step(1.f / 60);
    menuAfter = frame / 60.f;
    if (!g_pGameLogo)
      continue;
    for (tv::Node *child : g_pGameLogo->getChildren()) {
      auto *sprite = dynamic_cast<tv::Sprite *>(child);
      // A child that is no sprite, or has no texture, gets an empty name; if it carried the
      // picture tag, the empty name would be recorded and spoil the comparison.
      std::string name = sprite && sprite->getTexture() ? sprite->getTexture()->name() : "";
      if (child->getTag() == GameLogo::kPictureTag && std::find(seen.begin(), seen.end(), name) == seen.end())
        seen.push_back(name);
    }
  }
  return seen;
}

TEST_F(StartUp, TheLogoShowsTwoPicturesForThreeSecondsOrThreeForAChannelWithItsOwn) {
  struct Case {
    int platform;
    std::vector<std::string> pictures;
    float seconds;
  };
  // Two pictures in 3.0 s and three in 4.5 s both come to 1.5 s a picture.
  const Case cases[] = {{0, {"logo_0.png", "logo_1.png"}, 3.0f},
                        {102, {"logo03.png", "logo_0.png", "logo_1.png"}, 4.5f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.platform);
    host.platform = c.platform;
    launch();
    EXPECT_EQ(scene->getChildByTag(kLogoScreen), g_pGameLogo);
    float menuAfter = 0;
    EXPECT_EQ(logoPictures(menuAfter), c.pictures);
    // Two frames of tolerance, about 0.033 s, since the menu's time is only known to the frame.
    EXPECT_NEAR(menuAfter, c.seconds, 2.f / 60);
    EXPECT_EQ(g_pGameLogo, nullptr);
    for (const std::string &picture : c.pictures)
      EXPECT_EQ(tv::TextureCache::shared().textureForKey(picture), nullptr)
          << picture << " went with the logo";
    ASSERT_TRUE(g_pMainMenu);
    EXPECT_EQ(g_pMainMenu->getParent(), scene);
    // The next round needs the old menu gone: while g_pMainMenu is set, logoPictures returns at
    // once with no pictures.
    tv::Director::shared().reset();
  }
}

TEST_F(StartUp, StartUpMakesThePlayerStateAndTheSave) {
  host.deviceID = "abc";
  // The doubled quote is SQL's escape for a single one, so the stored name is Ann's.
  sql("update Otherdata set Hp = 4, PlayName = 'Ann''s', avatarID = 2");
  launch();
  ASSERT_TRUE(g_pOtherData);
  EXPECT_EQ(g_Hp, 4);
  EXPECT_EQ(g_PlayName, "Ann's");
  EXPECT_EQ(g_AvatarID, 2);
  EXPECT_EQ(g_AccountID, "900150983cd24fb0d6963f7d28e17f72"); // MD5 of "abc"
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(g_pMagicBeastMessage[slot][0], -1);
}

TEST_F(StartUp, HomeMusicStartsOnlyWhenTheSaveHasMusicOn) {
  // The column runs against its name: 0 lets the music play and 1 silences it.
  for (int musicOff : {0, 1}) {
    SCOPED_TRACE(musicOff);
    sql("update Music set isOpenMusic = " + std::to_string(musicOff));
    // Drops what the previous round recorded; otherwise the home music of round 0 would still be
    // listed when round 1 expects none.
    audio->clear();
    isInitBlackMusic = 0;
    isStartPlot = 0;
    toMainMenu();
    std::vector<std::string> music = audio->musicPlayed();
    if (musicOff)
      EXPECT_TRUE(music.empty());
    else
      EXPECT_EQ(music.back(), "sound/music/home.mp3");
    tv::Director::shared().reset();
  }
}

TEST_F(StartUp, TheHostsSoundPreferenceAtLaunchIsWrittenToTheSave) {
  struct Case {
    int type;
    const char *music, *sound;
  };
  // The save starts as the opposite of what the host asks, where it asks anything.
  const Case cases[] = {{0, "1", "1"}, {1, "0", "1"}, {2, "1", "0"}, {3, "0", "0"}, {7, "1", "0"}};
  // With 0 meaning on, type 0 turns both off, 1 leaves only music on, 2 only sound, and 3 both.
  // Type 7 is no known request and expects the starting row, 1 and 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    sql("update Music set isOpenMusic = 1, isOpenSound = 0");
    isMusicOpen = 1;
    isSoundOpen = 0;
    launch();
    callSoundCpp(c.type);
    step(3.1f);
    tv::Director::shared().reset();
    // Reads the row back through the database after the reset, so the check covers what was saved
    // and not what was left in memory. The two flags are joined as digits: type 1 gives "01".
    auto row = [] {
      Database::initDB("tav.db");
      Database::getMusicData("select * from Music");
      Database::closeDB();
      return std::to_string(isMusicOpen) + std::to_string(isSoundOpen);
    };
    EXPECT_EQ(row(), std::string(c.music) + c.sound);
    // This global outlives the launch, so it is put back before the next round.
    flage = false;
  }
}

TEST_F(StartUp, APhoneFillsItsScreenAndAWindowShowsTheWholeDesignArea) {
  tv::Director &director = tv::Director::shared();
  director.setFrameSize({1280, 720});
  struct Case {
    tv::TargetPlatform platform;
    tv::ResolutionPolicy policy;
  };
  for (Case c : {Case{tv::TargetPlatform::Android, tv::ResolutionPolicy::NoBorder},
                 Case{tv::TargetPlatform::IPad, tv::ResolutionPolicy::ShowAll},
                 Case{tv::TargetPlatform::Desktop, tv::ResolutionPolicy::ShowAll}}) {
    director.setTargetPlatform(c.platform);
    launch();
    EXPECT_EQ(director.getResolutionPolicy(), c.policy);
    // 1280 / 1024 = 1.25 across and 720 / 615, about 1.171, down; the factors are the same under
    // both policies.
    EXPECT_FLOAT_EQ(g_fScreenScaleX, 1.25f);
    EXPECT_NEAR(g_fScreenScaleY, 720.f / 615, 1e-4);
    director.reset();
  }
  // A window dragged wide: bars at the sides, and the mouse still lands on the design point.
  EXPECT_EQ(director.getVisibleSize(), tv::Size(1024, 615));
  // The view is read after the last reset, so it is still the one the Desktop round set up.
  tv::Rect view = director.getViewport();
  // ShowAll takes the smaller factor, 1.171, so the picture is about 1198.8 wide and the 81.2 left
  // over is split into bars of about 40.6.
  EXPECT_NEAR(view.minX(), (1280 - 1024 * 720.f / 615) / 2, 1e-2);
  tv::Vec2 centre = director.convertToGL({640, 360});
  EXPECT_NEAR(centre.x, 512, 1e-2);
  EXPECT_NEAR(centre.y, 307.5, 1e-2);
  // The director is shared by the tests that follow, so its platform and frame size are put back.
  director.setTargetPlatform(tv::TargetPlatform::Desktop);
  director.setFrameSize({1024, 615});
}

TEST_F(StartUp, AFixedSeedRepeatsARunOnTheRealClock) {
  tv::Clock::useRealTime();
  // Seeds once and then draws after each of three reseeds. The sleeps move the clock, so a seed
  // taken from the time would make the second run differ from the first.
  auto draws = [] {
    UseFixedSeed(42);
    SeedRandomAtStart();
    std::vector<long> seen;
    for (int group = 0; group < 3; ++group) {
      ReseedRandom();
      seen.push_back(lrand48());
      std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the time of day moves on
    }
    return seen;
  };
  std::vector<long> first = draws();
  EXPECT_EQ(draws(), first);
  // Without it the same seed draws differently a moment later.
  UseTimeSeeds();
  // Starts from the same state each time, so only ReseedRandom can make two results differ.
  auto timed = [] {
    srand48(42);
    ReseedRandom();
    return lrand48();
  };
  long before = timed();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_NE(timed(), before);
}

} // namespace
