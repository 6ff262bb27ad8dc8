#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The options over the home screen: the music, sound and language switches, saved at once,
// the player identifier, and the way to the profile.
class Option : public tv::Layer {
public:
  static Option *create();
  Option();

  void CloseCallback();
  void SetPlayerCallback();
  void MusicCallback();
  void SoundCallback();
  // Switches between Chinese and English, saved at once; the home screen and this page are
  // built again in the language chosen.
  void LanguageCallback();
  void PlayerIdCallback();
  void closePlayerIdCallBack();

private:
  // Shows each indicator exactly while its switch is on.
  void showSwitches();

  tv::ui::Widget *m_pOption = nullptr;   // UI/option.json
  tv::ui::Widget *m_pPlayerId = nullptr; // UI/playerId.json
  tv::ui::Widget *m_pMusicOn = nullptr;
  tv::ui::Widget *m_pSoundOn = nullptr;
};
