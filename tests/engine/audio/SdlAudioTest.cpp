/*
 * Drives the SDL backend through the shared AudioEngine with real files and checks the returned
 * sound ids, the music state and the captured log. Each test gets its own assets, calls useSdl()
 * to choose an SDL driver and install a new backend, and only then plays anything. Because the
 * engine is one object shared by every test, TearDown ends it and removes the backend, so that no
 * device or driver choice reaches the next test.
 */
#include "engine/audio/SdlAudio.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/Environment.h"
#include "tests/support/TestAssets.h"

namespace fs = std::filesystem;
using tv::AudioEngine;

namespace {

// Half a second of a 440 Hz tone, 16-bit mono PCM.
void writeTone(const fs::path &path) {
  // 22050 / 2 gives 11025 samples, and at two bytes each the data takes 22050 bytes.
  const uint32_t rate = 22050, samples = rate / 2, dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char *>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char *>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 36 + 22050 =
  // 22086.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(rate);
  // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields, 2 bytes per frame
  // and 16 bits per sample, must agree with it.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

// Runs SDL on a chosen audio driver, so the result is the same with or without a sound card.
class SdlAudioTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::path dir = assets_.dir();
    fs::create_directories(dir / "sound/effect");
    fs::create_directories(dir / "sound/music");
    writeTone(dir / "sound/effect/SE_Change.wav");
    writeTone(dir / "sound/music/tone.wav");
    writeTone(dir / "sound/music/home.mp3"); // the game's names keep their extension whatever the data
    assets_.writeFile("sound/effect/SE_Broken.wav", "not a sound");
  }

  void TearDown() override {
    AudioEngine::shared().end();
    AudioEngine::shared().setBackend(nullptr); // closes the device
  }

  AudioEngine &useSdl(const char *driver) {
    // Set before the backend exists, because SDL reads the variable when its audio starts. The
    // final 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", driver, 1);
    AudioEngine::shared().setBackend(tv::createSdlAudio());
    return AudioEngine::shared();
  }

  tv::test::TestAssets assets_;
  tv::test::ScopedEnv driver_{"SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER")}; // put back after the test
  tv::test::LogCapture log_;
  // Refers into log_, so it has to be declared after it.
  const std::vector<std::string> &logLines_ = log_.lines;
};

TEST_F(SdlAudioTest, WithoutADeviceItLogsOnceAndPlaysNothing) {
  // SDL has no driver of this name, so opening the device fails on any machine.
  AudioEngine &engine = useSdl("tavrin-no-such-driver");
  EXPECT_EQ(engine.playEffect("sound/effect/SE_Change.wav"), 0u);
  engine.playBackgroundMusic("sound/music/tone.wav", true);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  engine.preloadEffect("sound/effect/SE_Change.wav");
  engine.pauseBackgroundMusic();
  engine.resumeBackgroundMusic();
  engine.stopAllEffects();
  EXPECT_EQ(engine.playEffect("sound/effect/SE_Change.wav", true), 0u);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());

  // Several of the calls above needed a device, yet the failure may be reported just once.
  ASSERT_EQ(logLines_.size(), 1u);
  EXPECT_NE(logLines_[0].find("no audio device"), std::string::npos) << logLines_[0];
}

TEST_F(SdlAudioTest, PlaysOnTheDummyDevice) {
  AudioEngine &engine = useSdl("dummy");
  EXPECT_FALSE(engine.isBackgroundMusicPlaying()); // asking does not open the device

  engine.playBackgroundMusic("sound/music/tone.wav", true);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  engine.pauseBackgroundMusic();
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  engine.resumeBackgroundMusic();
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  engine.stopBackgroundMusic(true);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  // Resuming after a stop must not bring the music back: only paused music can resume.
  engine.resumeBackgroundMusic();
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  engine.playBackgroundMusic("sound/music/tone.wav", true); // loads again after the release
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());

  // This one loops, so it cannot run out before the pause, resume and stop calls below.
  unsigned first = engine.playEffect("sound/effect/SE_Change.wav", true, 1.0f, -1.0f, 0.5f);
  unsigned second = engine.playEffect("sound/effect/SE_Change.wav", false, 1.0f, 0.5f, 1.0f);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  // NaN fails every ordered comparison, so a plain range check would let it through; the effect
  // must still start.
  EXPECT_NE(engine.playEffect("sound/effect/SE_Change.wav", false, 1.0f, std::nanf(""), std::nanf("")), 0u);
  engine.setEffectsVolume(0.5f);
  engine.pauseAllEffects();
  engine.resumeAllEffects();
  engine.stopEffect(first);
  engine.unloadEffect("sound/effect/SE_Change.wav");
  EXPECT_NE(engine.playEffect("sound/effect/SE_Change.wav"), 0u); // loads again after the unload

  engine.end();
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  // After end() the next sound opens the device again.
  engine.playBackgroundMusic("sound/music/tone.wav", false);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(SdlAudioTest, ALSAsNullDeviceGivesWayToATimedSilentOne) {
  // ALSA's null device never waits, so SDL's sound thread would spin mixing for it.
  const fs::path config = fs::path(assets_.dir()) / "null-default.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before ALSA
  // reads it.
  std::ofstream(config) << "pcm.!default { type null }\n";
  tv::test::ScopedEnv alsa("ALSA_CONFIG_PATH", config.string());
  AudioEngine &engine = useSdl("alsa");
  engine.playBackgroundMusic("sound/music/tone.wav", true);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_NE(engine.playEffect("sound/effect/SE_Change.wav"), 0u);
  ASSERT_TRUE(SDL_GetCurrentAudioDriver());
  // The backend was asked for alsa but ends up on SDL's dummy driver, and the sounds above still
  // count as playing.
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  ASSERT_EQ(logLines_.size(), 1u);
  EXPECT_NE(logLines_[0].find("null device"), std::string::npos) << logLines_[0];
}

TEST_F(SdlAudioTest, MusicIsDecodedByItsContentNotItsName) {
  AudioEngine &engine = useSdl("dummy");
  // The file holds the WAV tone from SetUp, so choosing a decoder by the extension would fail
  // here.
  engine.playBackgroundMusic("sound/music/home.mp3", true);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_TRUE(logLines_.empty()) << logLines_[0];
  engine.stopBackgroundMusic(true);
}

TEST_F(SdlAudioTest, AFileThatIsNoSoundLogsAndPlaysNothing) {
  AudioEngine &engine = useSdl("dummy");
  EXPECT_EQ(engine.playEffect("sound/effect/SE_Broken.wav"), 0u);
  engine.playBackgroundMusic("sound/effect/SE_Broken.wav", true);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  // One line for the effect and one for the music: a bad file is reported at each attempt, unlike
  // a missing device.
  ASSERT_EQ(logLines_.size(), 2u);
  EXPECT_NE(logLines_[0].find("cannot load sound/effect/SE_Broken.wav"), std::string::npos) << logLines_[0];
}

} // namespace
