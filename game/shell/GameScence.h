#pragma once

#include <string>

#include "engine/scene/Scene.h"

// The one root scene of the run: every screen is a layer added to it. Building it is the
// game's start-up: the seed, the logo, the player state and the save.
class GameScence : public tv::Scene {
public:
  static GameScence *create();
  GameScence();

  // Leaving the scene drops the engine's cached pictures.
  void onExit() override;

  // False when the save could not be prepared (no stage data to make it from); nothing
  // was loaded then.
  bool isSaveReady() const { return m_bSaveReady; }

protected:
  ~GameScence() override;

private:
  bool m_bSaveReady = false;
};

extern GameScence *g_pLogin_scene;
// Physical screen pixels per design unit, horizontally and vertically.
extern float g_fScreenScaleX, g_fScreenScaleY;
// Copies of the player state taken at start-up (and g_Hp, of game/progress/Stamina.h).
extern std::string g_AccountID; // the hashed device identifier
extern std::string g_PlayName;
extern int g_AvatarID;
