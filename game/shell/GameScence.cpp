// The root scene of the run, whose construction is the game's start-up: the seed, the logo, the
// player state and the save.
#include "game/shell/GameScence.h"

#include "engine/director/Director.h"
#include "game/board/RandomDraw.h"
#include "game/collection/MagicBeastMessage.h"
#include "game/common/HostBridge.h"
#include "game/common/ScreenTags.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/Stamina.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/Language.h"
#include "game/save/OtherData.h"
#include "game/save/SaveSchema.h"
#include "game/shell/GameLogo.h"

// Starts the game by being constructed: it prepares the save and copies the player's state into
// globals. The logo layer is added first, but it opens the save in a delayed step, after this
// constructor has finished.
GameScence *g_pLogin_scene = nullptr;
float g_fScreenScaleX = 1, g_fScreenScaleY = 1;
std::string g_AccountID;
std::string g_PlayName;
int g_AvatarID = 0;

GameScence *GameScence::create() {
  return tv::createAutoreleased<GameScence>();
}

GameScence::GameScence() {
  g_pLogin_scene = this;
  SeedRandomAtStart();
  ApplyLanguage(); // before the logo, the first picture with words
  addChild(GameLogo::create(), 0, kLogoScreen);

  g_pOtherData = new OtherData;
  // Leaves m_bSaveReady false on failure, which ApplicationDidFinishLaunching passes on to the
  // host.
  if (!(m_bSaveReady = CreateDataBase()))
    return;
  for (int(&slot)[3] : g_pMagicBeastMessage) {
    slot[0] = -1;
    slot[1] = 0;
  }
  // The globals below are copied from this object, so the load has to come first.
  g_pOtherData->LoadOtherDataToSql();
  g_Hp = g_pOtherData->m_iHp;
  g_AccountID = hashedDeviceID();
  g_PlayName = g_pOtherData->m_strPlayName;
  g_AvatarID = g_pOtherData->m_iAvatarID;

  Database::initDB("tav.db");
  Database::getCargeerageDataInfo("select * from CareerPage");
  Database::closeDB();
}

// Frees the player state made in the constructor. The scene pointer is cleared only if it still
// names this scene.
GameScence::~GameScence() {
  delete g_pOtherData;
  g_pOtherData = nullptr;
  MyHttpLink::deleteMyLink();
  if (g_pLogin_scene == this)
    g_pLogin_scene = nullptr;
}

void GameScence::onExit() {
  tv::Scene::onExit();
  tv::Director::shared().purgeCachedData();
}
