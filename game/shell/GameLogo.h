#pragma once

#include "engine/scene/Layer.h"

// The logo shown while the game starts: one or two studio pictures and the title, then the
// first sound decisions and the main menu.
class GameLogo : public tv::Layer {
public:
  static constexpr int kPictureTag = 10001;

  static GameLogo *create();
  GameLogo();

  // The steps of the sequence, each run by an action of the picture before it.
  void Logocallback4();
  void Logocallback2();
  void Logocallback();

protected:
  ~GameLogo() override;

private:
  // Shows `file` centred in the visible area; after `seconds` calls `next`.
  void showPicture(const char *file, float seconds, void (GameLogo::*next)());
  // A black cover over everything that fades out over `seconds`.
  void fadeIn(float seconds);
};

extern GameLogo *g_pGameLogo;
