// The options over the home screen: the music, sound and language switches, saved at once, the
// player identifier, and the way to the profile.
#include "game/shell/Option.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/save/Database.h"
#include "game/save/Language.h"
#include "game/shell/GameScence.h"

namespace {
// Builds the options page from two layouts and wires its buttons to handlers that act at once. The
// music and sound handlers first reread the Music row into the shared isMusicOpen and isSoundOpen,
// decide from them, store the opposite value and redraw the indicators. Both values run backwards:
// 0 means on, anything else off. The identifier panel is loaded with the page and trades places
// with the options panel by visibility, while a language change closes and reopens both screens.
constexpr int kOptionsCloseTag = 144, kSwitchesTag = 1503, kProfileTag = 20865, kMusicTag = 3042,
              kSoundTag = 3045, kMusicOnTag = 1514, kSoundOnTag = 1516;

// Writes one switch of the Music row and reads the row back into the switches.
void storeSwitch(const char *column, int value) {
  // The update has no where clause, so it writes the column in every row of Music. The column name
  // goes into the statement as it is, so pass only names fixed in the code. The select afterwards
  // refreshes the shared switches, which lets callers redraw without loading again.
  Database::initDB("tav.db");
  Database::ModifyData(sqlFormat("update Music set %s = %d", column, value));
  Database::getMusicData("select * from Music");
  Database::closeDB();
}

void loadSwitches() {
  Database::initDB("tav.db");
  Database::getMusicData("select * from Music");
  Database::closeDB();
}
} // namespace

Option *Option::create() {
  return tv::createAutoreleased<Option>();
}

Option::Option() {
  addChild(tv::LayerColor::create({0, 0, 0, 200}));
  if ((m_pOption = AddCentredLayout(this, "UI/option.json"))) {
    OnRelease(m_pOption, kOptionsCloseTag, [this] { CloseCallback(); });
    if (tv::ui::Widget *switches = tv::ui::seekWidgetByTag(m_pOption, kSwitchesTag)) {
      OnRelease(switches, kProfileTag, [this] { SetPlayerCallback(); });
      OnRelease(switches, kMusicTag, [this] { MusicCallback(); });
      OnRelease(switches, kSoundTag, [this] { SoundCallback(); });
      OnRelease(switches, "language_Button", [this] { LanguageCallback(); });
      m_pMusicOn = tv::ui::seekWidgetByTag(switches, kMusicOnTag);
      m_pSoundOn = tv::ui::seekWidgetByTag(switches, kSoundOnTag);
    }
    if (tv::ui::Widget *words = tv::ui::seekWidgetByName(m_pOption, "word_Panel"))
      OnRelease(words, "look_Button", [this] { PlayerIdCallback(); });
  }
  if ((m_pPlayerId = tv::ui::LayoutReader::load("UI/playerId.json"))) {
    addChild(m_pPlayerId, 1);
    m_pPlayerId->setPosition({0, 0});
    if (tv::ui::Widget *panel = tv::ui::seekWidgetByName(m_pPlayerId, "ID_Panel"))
      if (auto *id = dynamic_cast<tv::ui::Text *>(tv::ui::seekWidgetByName(panel, "ID_Label")))
        id->setString(g_AccountID);
    OnRelease(m_pPlayerId, m_pPlayerId->getName(), [this] { closePlayerIdCallBack(); });
    m_pPlayerId->setTouchEnabled(false);
    m_pPlayerId->setVisible(false);
  }
  loadSwitches();
  showSwitches();
  MakeModal(this);
}

void Option::showSwitches() {
  if (m_pMusicOn)
    m_pMusicOn->setVisible(isMusicOpen == 0);
  if (m_pSoundOn)
    m_pSoundOn->setVisible(isSoundOpen == 0);
}

void Option::CloseCallback() {
  PlayEffectSound(kNegativeSound);
  SceneSwitch::GameLeaveScene(kOptionsScreen);
}

void Option::SetPlayerCallback() {
  SceneSwitch::GameSwitchScene(kProfileScreen);
  PlayEffectSound(kPositiveSound);
}

void Option::MusicCallback() {
  // With isMusicOpen at 1 the music starts and 0 is stored; with 0 it stops and 1 is stored.
  loadSwitches();
  if (isMusicOpen != 0) {
    tv::AudioEngine::shared().playBackgroundMusic(kHomeMusic, true);
    isInitBlackMusic = 1;
    storeSwitch("isOpenMusic", 0);
    PlayEffectSound(kPositiveSound);
  } else {
    tv::AudioEngine::shared().stopBackgroundMusic();
    storeSwitch("isOpenMusic", 1);
    PlayEffectSound(kNegativeSound);
  }
  showSwitches();
}

void Option::SoundCallback() {
  loadSwitches();
  if (isSoundOpen != 0) {
    storeSwitch("isOpenSound", 0);
    // Comes after the store because the effect is heard only once the switch reads as on.
    PlayEffectSound(kPositiveSound);
  } else {
    // Sound is off once the switch is stored: switching it off is silent.
    storeSwitch("isOpenSound", 1);
    PlayEffectSound(kNegativeSound);
  }
  showSwitches();
}

void Option::LanguageCallback() {
  PlayEffectSound(kPositiveSound);
  ChooseLanguage(CurrentLanguage() == "en" ? "zh" : "en");
  // Both were drawn with the other language's pictures.
  SceneSwitch::GameLeaveScene(kOptionsScreen);
  // The options leave before the home screen and return after it, so that they lie on top again.
  // From the first leave on, only static calls and constants are used, so nothing here needs this
  // object to outlive its screen.
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kOptionsScreen);
}

void Option::PlayerIdCallback() {
  if (!m_pPlayerId)
    return;
  m_pPlayerId->setTouchEnabled(true);
  m_pPlayerId->setVisible(true);
  if (m_pOption)
    m_pOption->setVisible(false);
}

void Option::closePlayerIdCallBack() {
  // No null check: the constructor registers this handler only after the panel has loaded. Any
  // other caller must make sure of that first.
  m_pPlayerId->setTouchEnabled(false);
  m_pPlayerId->setVisible(false);
  if (m_pOption)
    m_pOption->setVisible(true);
}
