/*
 * Checks the shared AudioEngine against a back end that writes down the calls it gets instead of
 * making sound. Tests call the engine, then read the recorder's call list, its current music,
 * looping effects and volumes, and the captured log. The engine is one object for the whole
 * program and keeps its back end, music and volumes between calls, so the fixture installs a new
 * recorder before a test and puts the engine back to silence and full volume after it. Later tests
 * swap the back end midway to see what the engine carries over.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestAssets.h"

using tv::AudioEngine;
using tv::RecordingAudio;
using Kind = tv::RecordingAudio::Kind;

namespace {

// The test shares ownership of the recorder with the engine, so its calls can still be read after
// another back end has taken its place.
class AudioEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The engine turns down names that have no file, so the sounds used below must exist. Their
    // content does not matter here, as nothing decodes it.
    for (const char *name :
         {"sound/music/home.mp3", "sound/music/step_shut.mp3", "sound/effect/SE_Positive.mp3",
          "sound/effect/SE_Negative.mp3", "sound/effect/SE_Account.wav"})
      assets_.writeFile(name, "sound");
    audio_ = std::make_shared<RecordingAudio>();
    AudioEngine::shared().setBackend(audio_);
  }

  void TearDown() override {
    AudioEngine::shared().end(); // no music carries over to the next test's back end
    AudioEngine::shared().setBackend(nullptr);
    // Volumes belong to the engine and are handed to later back ends, so they would otherwise leak
    // into the next test.
    AudioEngine::shared().setBackgroundMusicVolume(1.0f);
    AudioEngine::shared().setEffectsVolume(1.0f);
  }

  AudioEngine &engine() { return AudioEngine::shared(); }

  tv::test::TestAssets assets_;
  tv::test::LogCapture log_;
  // Refers to the live list in log_, so lines logged later show up here. It has to be declared
  // after log_, which it is bound to.
  const std::vector<std::string> &logLines_ = log_.lines;
  std::shared_ptr<RecordingAudio> audio_;
};

TEST_F(AudioEngineTest, RecordsMusicAndEffectsInOrder) {
  engine().playBackgroundMusic("sound/music/home.mp3", true);
  unsigned first = engine().playEffect("sound/effect/SE_Positive.mp3");
  engine().stopBackgroundMusic();
  engine().preloadBackgroundMusic("sound/music/step_shut.mp3");
  engine().playBackgroundMusic("sound/music/step_shut.mp3", true);
  // Spells out the arguments that the first effect leaves to their defaults: no loop, pitch 1, pan
  // 0, gain 1. The checks on calls[1] below pin those defaults.
  unsigned second = engine().playEffect("sound/effect/SE_Negative.mp3", false, 1.0f, 0.0f, 1.0f);

  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(audio_->musicPlayed(),
            (std::vector<std::string>{"sound/music/home.mp3", "sound/music/step_shut.mp3"}));
  EXPECT_EQ(audio_->effectsPlayed(),
            (std::vector<std::string>{"sound/effect/SE_Positive.mp3", "sound/effect/SE_Negative.mp3"}));

  const auto &calls = audio_->calls();
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(calls.size(), 6u);
  std::vector<Kind> kinds;
  for (const auto &call : calls)
    kinds.push_back(call.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlayMusic, Kind::PlayEffect, Kind::StopMusic, Kind::PreloadMusic,
                                      Kind::PlayMusic, Kind::PlayEffect}));
  EXPECT_TRUE(calls[0].loop);
  EXPECT_EQ(calls[1].id, first);
  EXPECT_FALSE(calls[1].loop);
  EXPECT_EQ(calls[1].pitch, 1.0f);
  EXPECT_EQ(calls[1].pan, 0.0f);
  EXPECT_EQ(calls[1].gain, 1.0f);
  EXPECT_EQ(calls[3].name, "sound/music/step_shut.mp3");
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(AudioEngineTest, EffectArgumentsArePassedAsGiven) {
  // The values differ from the defaults and from one another, so swapped or dropped arguments
  // would show.
  engine().playEffect("sound/effect/SE_Account.wav", true, 0.5f, -0.25f, 0.75f);
  const auto &call = audio_->calls().at(0);
  EXPECT_TRUE(call.loop);
  EXPECT_EQ(call.pitch, 0.5f);
  EXPECT_EQ(call.pan, -0.25f);
  EXPECT_EQ(call.gain, 0.75f);
}

TEST_F(AudioEngineTest, MusicStateFollowsStopPauseAndResume) {
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());
  engine().resumeBackgroundMusic(); // nothing paused: must not start anything
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());

  engine().playBackgroundMusic("sound/music/home.mp3", true);
  EXPECT_TRUE(engine().isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->currentMusic(), "sound/music/home.mp3");
  engine().pauseBackgroundMusic();
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());
  engine().resumeBackgroundMusic();
  EXPECT_TRUE(engine().isBackgroundMusicPlaying());

  engine().stopBackgroundMusic(true);
  // The flag given to stopBackgroundMusic reaches the back end as releaseData.
  EXPECT_TRUE(audio_->calls().back().releaseData);
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());
  // Going to the background and back after the music was switched off keeps it off.
  engine().pauseBackgroundMusic();
  engine().resumeBackgroundMusic();
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());

  engine().playBackgroundMusic("sound/music/home.mp3", true);
  // Ends while music is looping: the engine must report it as stopped, and End must be the last
  // call, with nothing after it.
  engine().end();
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->calls().back().kind, Kind::End);
}

TEST_F(AudioEngineTest, LoopingEffectsStopByIdOrAll) {
  unsigned counting = engine().playEffect("sound/effect/SE_Account.wav", true);
  unsigned other = engine().playEffect("sound/effect/SE_Positive.mp3", true);
  // Played once, so it does not appear among the looping effects.
  engine().playEffect("sound/effect/SE_Negative.mp3");
  EXPECT_EQ(audio_->loopingEffects(),
            (std::vector<std::string>{"sound/effect/SE_Account.wav", "sound/effect/SE_Positive.mp3"}));

  engine().stopEffect(counting);
  EXPECT_EQ(audio_->calls().back().kind, Kind::StopEffect);
  EXPECT_EQ(audio_->calls().back().id, counting);
  EXPECT_EQ(audio_->loopingEffects(), (std::vector<std::string>{"sound/effect/SE_Positive.mp3"}));

  engine().stopEffect(0); // the id of an effect that never played
  EXPECT_EQ(audio_->calls().back().kind, Kind::StopEffect);
  // The last recorded call is still the stop of the first effect, so id 0 was dropped by the
  // engine and never reached the back end. playEffect returns 0 when nothing plays, and callers
  // may therefore pass its result on unchecked.
  EXPECT_EQ(audio_->calls().back().id, counting);

  engine().pauseAllEffects();
  engine().resumeAllEffects();
  // Pausing and resuming keeps the one loop that is left, neither ending it nor starting it twice.
  EXPECT_EQ(audio_->loopingEffects().size(), 1u);
  engine().stopAllEffects();
  EXPECT_TRUE(audio_->loopingEffects().empty());
  EXPECT_NE(other, counting);
}

TEST_F(AudioEngineTest, UnloadStopsThatEffectOnly) {
  engine().preloadEffect("sound/effect/SE_Account.wav");
  engine().playEffect("sound/effect/SE_Account.wav", true);
  engine().playEffect("sound/effect/SE_Positive.mp3", true);
  engine().unloadEffect("sound/effect/SE_Account.wav");
  // The loop ends through the unload itself. The last call is UnloadEffect, with no separate stop
  // by id, and the other effect goes on.
  EXPECT_EQ(audio_->loopingEffects(), (std::vector<std::string>{"sound/effect/SE_Positive.mp3"}));
  EXPECT_EQ(audio_->calls().front().kind, Kind::PreloadEffect);
  EXPECT_EQ(audio_->calls().back().kind, Kind::UnloadEffect);
  EXPECT_EQ(audio_->calls().back().name, "sound/effect/SE_Account.wav");
}

TEST_F(AudioEngineTest, MissingFilesLogOneLineAndPlayNothing) {
  engine().playBackgroundMusic("sound/music/home.mp3", true);
  // Empties the call list so that the check below sees only what the missing names cause. The
  // music started above stays on, as the last check relies on.
  audio_->clear();

  EXPECT_EQ(engine().playEffect("sound/effect/SE_Missing.wav"), 0u);
  engine().playBackgroundMusic("sound/music/missing.mp3", true);
  engine().preloadEffect("sound/effect/SE_Missing.wav");
  engine().preloadBackgroundMusic("sound/music/missing.mp3");
  engine().unloadEffect("sound/effect/SE_Missing.wav");

  EXPECT_TRUE(audio_->calls().empty());
  // Five calls, four lines: both plays and both preloads report the missing file, in call order.
  ASSERT_EQ(logLines_.size(), 4u); // unloading what never loaded says nothing
  EXPECT_NE(logLines_[0].find("sound/effect/SE_Missing.wav"), std::string::npos);
  EXPECT_NE(logLines_[1].find("sound/music/missing.mp3"), std::string::npos);
  // The music that was playing goes on.
  EXPECT_TRUE(engine().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreClampedAndHandedToNewBackends) {
  struct Case {
    float given;
    float kept;
  };
  // NaN needs its own case: comparisons with it are false, so a plain clamp between 0 and 1 would
  // let it through. It has to end up as 0.
  for (Case c : {Case{0.4f, 0.4f}, Case{-1.0f, 0.0f}, Case{2.0f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
    engine().setBackgroundMusicVolume(c.given);
    engine().setEffectsVolume(c.given);
    EXPECT_EQ(engine().backgroundMusicVolume(), c.kept) << c.given;
    EXPECT_EQ(engine().effectsVolume(), c.kept) << c.given;
    // The back end must receive the limited value, not the one given.
    EXPECT_EQ(audio_->musicVolume(), c.kept) << c.given;
    EXPECT_EQ(audio_->effectsVolume(), c.kept) << c.given;
  }
  engine().setBackgroundMusicVolume(0.25f);
  engine().setEffectsVolume(0.5f);
  auto fresh = std::make_shared<RecordingAudio>();
  engine().setBackend(fresh);
  EXPECT_EQ(fresh->musicVolume(), 0.25f);
  EXPECT_EQ(fresh->effectsVolume(), 0.5f);
  // A new back end gets the volumes at once, but they do not count as calls, and with no music
  // asked for nothing starts.
  EXPECT_TRUE(fresh->calls().empty());
}

// The window installs its sound once the game shows: the looping music asked for
// before then starts there, paused if it was paused; music that was stopped does not.
TEST_F(AudioEngineTest, LoopingMusicCarriesOverToALaterBackend) {
  engine().setBackend(nullptr);
  engine().playBackgroundMusic("sound/music/home.mp3", true);
  engine().pauseBackgroundMusic();
  auto late = std::make_shared<RecordingAudio>();
  engine().setBackend(late);
  // Play comes first and pause second, so the music is in place and waiting when the player
  // resumes it.
  ASSERT_EQ(late->calls().size(), 2u);
  EXPECT_EQ(late->calls()[0].kind, Kind::PlayMusic);
  EXPECT_EQ(late->calls()[0].name, "sound/music/home.mp3");
  EXPECT_TRUE(late->calls()[0].loop);
  EXPECT_EQ(late->calls()[1].kind, Kind::PauseMusic);

  engine().stopBackgroundMusic();
  // Stopping clears the remembered loop, and a tune without loop is not remembered in its place,
  // so the next back end has nothing to start.
  engine().playBackgroundMusic("sound/music/step_shut.mp3", false);
  auto later = std::make_shared<RecordingAudio>();
  engine().setBackend(later);
  EXPECT_TRUE(later->calls().empty()) << "a tune played once is over by then";
}

TEST_F(AudioEngineTest, NullBackendIsTheDefaultAndPlaysNothing) {
  engine().setBackend(nullptr);
  // The file exists, so the 0 comes from having no back end and not from a missing sound.
  EXPECT_EQ(engine().playEffect("sound/effect/SE_Positive.mp3"), 0u);
  engine().playBackgroundMusic("sound/music/home.mp3", true);
  // The request is kept for a later back end, but until one plays it the music does not count as
  // playing.
  EXPECT_FALSE(engine().isBackgroundMusicPlaying());
  EXPECT_TRUE(audio_->calls().empty());
  // Running without sound is a normal state, so it is not logged.
  EXPECT_TRUE(logLines_.empty());
}

} // namespace
