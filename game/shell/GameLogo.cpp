// The logo sequence while the game starts: the studio pictures and the title, then the first
// sound decisions and the main menu.
#include "game/shell/GameLogo.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/common/HostBridge.h"
#include "game/common/SceneSwitch.h"
#include "game/common/SoundSwitches.h"
#include "game/save/Database.h"

GameLogo *g_pGameLogo = nullptr;

namespace {
// The distribution channel that shows its own logo first.
constexpr int kChannelWithLogo = 102;
constexpr int kCoverZ = 100;
} // namespace

GameLogo *GameLogo::create() {
  return tv::createAutoreleased<GameLogo>();
}

GameLogo::GameLogo() {
  g_pGameLogo = this;
  if (hostPlatform() == kChannelWithLogo) {
    showPicture("logo03.png", 1.5f, &GameLogo::Logocallback4);
    fadeIn(1.5f);
  } else {
    showPicture("logo_0.png", 2, &GameLogo::Logocallback2);
  }
}

GameLogo::~GameLogo() {
  if (g_pGameLogo == this)
    g_pGameLogo = nullptr;
}

void GameLogo::showPicture(const char *file, float seconds, void (GameLogo::*next)()) {
  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  // A missing picture still runs the sequence: the step waits on an empty sprite.
  tv::Sprite *picture = tv::Sprite::create(file);
  if (!picture)
    picture = tv::Sprite::create();
  picture->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
  std::string name = file;
  // Logocallback4 finds the channel's picture by this name: "logo03.png" becomes "logo03".
  picture->setName(name.substr(0, name.rfind('.'))); // "logo_0" for scripts
  addChild(picture, 0, kPictureTag);
  picture->runAction(tv::Sequence::create(
      {tv::DelayTime::create(seconds), tv::CallFunc::create([this, next] { (this->*next)(); })}));
}

void GameLogo::fadeIn(float seconds) {
  tv::LayerColor *cover = tv::LayerColor::create({0, 0, 0, 255});
  addChild(cover, kCoverZ);
  cover->runAction(tv::Sequence::create({tv::FadeOut::create(seconds), tv::RemoveSelf::create()}));
}

void GameLogo::Logocallback4() {
  removeChildByName("logo03");
  showPicture("logo_0.png", 2, &GameLogo::Logocallback2);
}

void GameLogo::Logocallback2() {
  showPicture("logo_1.png", 1, &GameLogo::Logocallback);
  fadeIn(0.3f);
}

void GameLogo::Logocallback() {
  if (flage) {
    // The host's sound preference at launch wins over what the save held.
    Database::initDB("tav.db");
    Database::ModifyData(sqlFormat("update Music set isOpenMusic = %d", isMusicOpen));
    Database::closeDB();
    Database::initDB("tav.db");
    Database::ModifyData(sqlFormat("update Music set isOpenSound = %d", isSoundOpen));
    Database::closeDB();
  }
  isInitBlackMusic = 0;
  Database::initDB("tav.db");
  Database::getMusicData("select * from Music");
  Database::closeDB();
  PlayBackgroundMusic(kHomeMusic);
  SceneSwitch::GameLeaveScene(kLogoScreen); // this layer goes with it
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}
