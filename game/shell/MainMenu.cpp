// The home screen: its background, Play and the mode choice, the download of the state string
// with its wait and reconnect, options, help pages and the host's account login.
#include "game/shell/MainMenu.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/anim/Animate.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/common/HostBridge.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/MyLayer.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/save/StartPlot.h"
#include "game/shell/DateDefine.h"
#include "game/shell/QuitGame.h"
#include "protocol/StateStringFormat.h"

// Shows the home screen and decides how the player gets from it to the map. Local play goes there
// directly; networked play runs startDownload, whose answers arrive in MyInfoUpDate and, once
// accepted, are stored by MyInfoUpDate2 before the map opens. On platforms with a host login, play
// asks the host first, and a successful answer resets the local save in connetDataSchedule before
// the same download. Giving up rebuilds the home screen through MyCloyr. The layout comes from
// DateDefine records picked by fixed index, so the builders check the list's size before they use
// it.
MainMenu *g_pMainMenu = nullptr;

namespace {

constexpr const char *kDefinition = "json/DateDefine_MainMenu.json";
// The home screen whose reading DateDefine::rs holds. A live screen, never a freed address:
// comparing the reading's own address went wrong when the next reading was allocated where
// a freed one had been.
const MainMenu *definitionReader = nullptr;
constexpr const char *kHomeArmature = "fx_home/fx_home.json";
// Records of the definition the screen reads.
constexpr std::size_t kBackground0 = 0, kTwinkle0 = 5, kOptionItem = 15, kPlayItem = 16;
// Platforms whose host has accounts of its own.
bool hasAccountSwitch(int platform) {
  return platform == 201 || platform == 360;
}

constexpr tv::Vec2 kHidden{-9999, -9999};
// The download of the state string.
void download(MyHttpLink::Done done) {
  // Uses the shared hlink, which startDownload sets before it hands this function to the wait.
  hlink->GetPlayerInfoFromNet(hashedDeviceID(), std::move(done));
}

// Set when the player gave up on an unreachable service: the next home screen offers the
// local mode at once.
bool g_bOfferLocal = false;

// On these platforms play calls hostLogin instead of starting the download itself. The list
// differs from the one for the account button: 360 is in both, 201 only in the other.
bool usesHostLogin(int platform) {
  return platform == 2 || platform == 105 || platform == 360;
}
constexpr int kHelpPages = 6;

// A downloaded state string is stored only when the game can hold every field of it.
bool TakesStateString(const std::string &text) {
  // A null answer means the text fits; otherwise it names the place that does not. The log gets
  // that place and the size, not the text itself.
  if (const char *problem = stateStringProblem(text)) {
    tv::log("MainMenu: the service sent a state string the game cannot take (%zu bytes, at %s); the save "
            "keeps its own",
            text.size(), problem);
    return false;
  }
  return true;
}

} // namespace

MainMenu *MainMenu::create() {
  return tv::createAutoreleased<MainMenu>();
}

// Sets g_pMainMenu first, as loginCallback reaches the screen through it. The mode panel must be
// built before the end, where a pending offer opens it.
MainMenu::MainMenu() {
  g_pMainMenu = this;
  if (DateDefine *definition = DateDefine::getInstance(kDefinition)) {
    // The vector is a copy, but the records belong to the DateDefine instance and live as long as
    // it does. Without the file the vector stays empty and the screen is built without the
    // pictures it describes.
    m_vRecords = definition->readJson();
    definitionReader = this;
  }
  KeyRetMen();

  Database::initDB("tav.db");
  Database::getMusicData("select * from Music");
  m_bCanTouch = true;
  if (isStartPlot == 0) {
    // The first home screen of the run fades in from black and takes touches after.
    if (isMusicOpen == 0)
      tv::AudioEngine::shared().stopBackgroundMusic();
    // Play and options check this flag, so a tap during the half second of the fade does nothing.
    // The sequence calls CanTouch after the fade and then removes the cover.
    m_bCanTouch = false;
    tv::LayerColor *cover = tv::LayerColor::create({0, 0, 0, 255});
    addChild(cover, 100);
    cover->runAction(tv::Sequence::create(
        {tv::FadeOut::create(0.5f), tv::CallFunc::create([this] { CanTouch(); }), tv::RemoveSelf::create()}));
    Database::ModifyData(sqlFormat("update IntroPlot set isStartPlot = %d", 1));
    Database::getIntroPlotData("select * from IntroPlot");
  }
  Database::closeDB();
  if (isMusicOpen == 0 && isInitBlackMusic == 0) {
    PlayBackgroundMusic(kHomeMusic);
    // The logo's last step clears this flag. Setting it here keeps a rebuilt home screen from
    // starting the track over while the flag stays 1.
    isInitBlackMusic = 1;
  }

  buildBackground();
  buildModeChoice();
  buildMenu();
  buildHelp();

  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::Size visible = director.getVisibleSize();
  tv::Label *version = tv::Label::create("v" TAVRIN_VERSION, "Arial", 20);
  version->setColor({255, 0, 0});
  version->setName("version_Label");
  tv::Size size = version->getContentSize();
  version->setPosition({origin.x + visible.width - size.width, origin.y + visible.height - size.height});
  addChild(version, 1);

  MakeModal(this);
  if (g_bOfferLocal) {
    // Cleared as it is used, so the offer opens the panel on one home screen and not on later
    // ones.
    g_bOfferLocal = false;
    showPanel(m_pModeChoose, true);
  }
}

// Drops the cached pictures by the names noted while building; an empty name means that part was
// not loaded.
MainMenu::~MainMenu() {
  if (!m_strTwinkleSheet.empty())
    tv::SpriteFrameCache::shared().removeSpriteFramesFromFile(m_strTwinkleSheet);
  if (!m_strBackground.empty())
    tv::TextureCache::shared().removeTextureForKey(m_strBackground);
  // A home screen that goes after its successor was built leaves the successor's reading alone.
  if (definitionReader == this) {
    DateDefine::del();
    definitionReader = nullptr;
  }
  // The same care for the global pointer: it may already name a newer home screen.
  if (g_pMainMenu == this)
    g_pMainMenu = nullptr;
}

void MainMenu::buildBackground() {
  tv::Director &director = tv::Director::shared();
  // One draw of 0 or 1 picks both the background and its twinkle, so they match: 1 takes records 1
  // and 6.
  m_iBgIndex = static_cast<int>(lrand48() % 2);
  if (kBackground0 + 1 < m_vRecords.size()) {
    const DaDefineStruct &record = *m_vRecords[kBackground0 + m_iBgIndex];
    m_strBackground = record.res;
    tv::Sprite *background = tv::Sprite::create(record.res);
    // An empty sprite stands in for a picture that cannot be loaded, so the calls below have an
    // object to work on.
    if (!background)
      background = tv::Sprite::create();
    background->setName("background");
    background->setPosition(record.position);
    addChild(background, -10);
  }
  // The twinkles that go with the background: frames TotalName + number of its sheet.
  if (kTwinkle0 + 1 < m_vRecords.size()) {
    const DaDefineStruct &record = *m_vRecords[kTwinkle0 + m_iBgIndex];
    m_strTwinkleSheet = record.plistNameRes;
    tv::SpriteFrameCache &frames = tv::SpriteFrameCache::shared();
    std::vector<tv::SpriteFrame *> sequence;
    // With TotalName "star", first frame 1 and 3 frames, this looks up star1.png, star2.png and
    // star3.png. A frame the sheet lacks is left out, and with none found there is no twinkle.
    if (frames.addSpriteFramesWithFile(record.plistNameRes, record.plistPngRes))
      for (int i = record.statrFram; i < record.statrFram + record.totalNumFram; ++i)
        if (tv::SpriteFrame *frame =
                frames.getSpriteFrameByName(tv::format("%s%d.png", record.TotalName.c_str(), i)))
          sequence.push_back(frame);
    if (!sequence.empty()) {
      tv::Sprite *twinkle = tv::Sprite::createWithSpriteFrame(sequence.front());
      twinkle->setName("twinkle");
      twinkle->setPosition(record.position);
      twinkle->setVisible(record.isVisit == 1);
      twinkle->setAmbient(true);
      addChild(twinkle, static_cast<int>(record.zOrder));
      tv::Animate *animate =
          tv::Animate::create(tv::Animation::createWithSpriteFrames(sequence, record.PlaySpeedFram));
      // A record that does not loop plays its frames once.
      if (record.isLoopFram)
        twinkle->runAction(tv::RepeatForever::create(animate));
      else
        twinkle->runAction(animate);
    }
  }
  // The file's data has to be registered before the armature can be created by name.
  tv::ArmatureDataManager::shared().addArmatureFileInfo(kHomeArmature);
  if (tv::Armature *title = tv::Armature::create("fx_home")) {
    tv::Vec2 origin = director.getVisibleOrigin();
    tv::Size visible = director.getVisibleSize();
    title->setName("fx_home");
    title->setAmbient(true); // the pulsing glows
    title->setScale(2);
    title->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
    addChild(title);
    title->getAnimation()->play("fx_home");
  }
}

// A hidden panel is made invisible, deaf to touches and moved far off the screen, all three
// together. A null panel is ignored, so callers need not check whether its layout loaded.
void MainMenu::showPanel(tv::ui::Widget *panel, bool shown, tv::Vec2 at) {
  if (!panel)
    return;
  panel->setTouchEnabled(shown);
  panel->setPosition(shown ? at : kHidden);
  panel->setVisible(shown);
}

void MainMenu::buildModeChoice() {
  m_pModeChoose = tv::ui::LayoutReader::load("UI/modelChoose.json");
  if (!m_pModeChoose)
    return;
  addChild(m_pModeChoose, 5);
  tv::ui::Widget *panel = m_pModeChoose;
  // Registers the panel under its own name, so releasing a touch on the panel itself closes it
  // without choosing a mode.
  OnRelease(panel, panel->getName(), [panel] { showPanel(panel, false); });
  OnRelease(panel, "netModel_Button", [this] { play(false); });
  OnRelease(panel, "local_Button", [this] {
    m_iConOrLockMode = 2;
    if (m_bCanTouch)
      LocalModelCallback();
  });
  showPanel(panel, false);
}

void MainMenu::buildMenu() {
  // Falls back to (0, 0) when there are no records. With the background at (512, 307) the menu
  // goes to (545, 63.5).
  tv::Vec2 background = kBackground0 < m_vRecords.size() ? m_vRecords[kBackground0]->position : tv::Vec2{};
  m_menuPosition = {background.x + 33, background.y * 0.5f - 90};
  // Makes one menu item from the record at the index, or null when the definition is too short or
  // the item cannot be made. The handler is a member pointer, so both items share this code.
  auto item = [this](std::size_t index, const char *name, void (MainMenu::*handler)()) -> tv::MenuItem * {
    if (index >= m_vRecords.size())
      return nullptr;
    tv::MenuItemImage *made =
        tv::MenuItemImage::create(m_vRecords[index]->buttonResUp, m_vRecords[index]->buttonResDown,
                                  [this, handler](tv::Ref *) { (this->*handler)(); });
    if (made)
      made->setName(name);
    return made;
  };
  tv::Menu *menu = tv::Menu::create({item(kPlayItem, "play_Button", &MainMenu::PlayCallback),
                                     item(kOptionItem, "option_Button", &MainMenu::OptionCallback)});
  menu->setName("home_Menu");
  menu->alignItemsHorizontallyWithPadding(10);
  menu->setPosition(m_menuPosition);
  addChild(menu, 1);

  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = director.getVisibleOrigin();
  tv::ui::Button *help =
      tv::ui::Button::create("UI/home/home_teach_up_icon.png", "UI/home/home_teach_down_icon.png");
  help->setName("help_Button");
  help->setPosition({origin.x + 50, origin.y + 50});
  addChild(help, 1);
  OnRelease(help, help->getName(), [this] { HelpCallback(); });

  tv::ui::Button *change =
      tv::ui::Button::create("UI/home/home_change_icon.png", "UI/home/home_change_icon.png");
  change->setName("change_Button");
  change->setPosition({m_menuPosition.x + 300, m_menuPosition.y});
  // The button is built on every platform and shown only where the host can switch accounts.
  change->setVisible(hasAccountSwitch(hostPlatform()));
  addChild(change, 1);
  OnRelease(change, change->getName(), [] {
    PlayEffectSound(kPositiveSound);
    hostSwitchAccount();
  });
}

void MainMenu::buildHelp() {
  m_pHelp = tv::ui::LayoutReader::load("UI/help.json");
  if (!m_pHelp)
    return;
  addChild(m_pHelp, 10);
  showPanel(m_pHelp, false);
  // The number of the page the next touch will show. It starts at 2 because page 1 is what the
  // panel shows when opened.
  m_iHelpPage = 2;
  m_pHelpPointer = tv::Sprite::create("UI/dialogue/dialogue_prompt_icon.png");
  if (!m_pHelpPointer)
    m_pHelpPointer = tv::Sprite::create();
  m_pHelpPointer->setName("helpPointer");
  m_pHelpPointer->setVisible(false);
  // A child of the panel, so the pointer moves and hides with it.
  m_pHelp->addChild(m_pHelpPointer, 1);
  m_pHelp->addTouchEventListener([this](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
    if (type == tv::ui::Widget::TouchEventType::Began)
      showHelpPage();
  });
  if (tv::ui::Widget *quit = tv::ui::seekWidgetByName(m_pHelp, "quit_Button")) {
    // Quit stays disabled until showHelpPage reaches the last page, so the player goes through all
    // pages first.
    quit->setEnabled(false);
    tv::ui::Widget *up = tv::ui::seekWidgetByName(quit, "up_Image");
    tv::ui::Widget *down = tv::ui::seekWidgetByName(quit, "down_Image");
    quit->addTouchEventListener([this, up, down](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
      ShowPressed(up, down, type);
      if (type == tv::ui::Widget::TouchEventType::Ended)
        closeHelp();
    });
  }
}

void MainMenu::HelpCallback() {
  if (!m_pHelp)
    return;
  PlayEffectSound(kPositiveSound);
  showPanel(m_pHelp, true, tv::Director::shared().getVisibleOrigin());
  // Ends a bobbing left from an earlier opening; two at once would add up their moves. The new one
  // goes 25 down and 25 up in one second and so returns to its start.
  m_pHelpPointer->stopAllActions();
  // In the margin right of the picture, clear of the text below it on every page.
  m_pHelpPointer->setPosition({890, 250});
  m_pHelpPointer->setVisible(true);
  m_pHelpPointer->runAction(tv::RepeatForever::create(
      tv::Sequence::create({tv::MoveBy::create(0.5f, {0, -25}), tv::MoveBy::create(0.5f, {0, 25})})));
}

// Five touches lead from page 1 to the end: they load pages 2 to 6, the sixth page enables quit,
// and the counter reaches 7. Further touches return at the first check. The file name has a fixed
// 0 before the number, so it suits pages below 10.
void MainMenu::showHelpPage() {
  if (m_iHelpPage > kHelpPages)
    return;
  if (auto *page = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(m_pHelp, "help_Image")))
    page->loadTexture(tv::format("UI/study/study_content0%d_frame.jpg", m_iHelpPage));
  if (m_iHelpPage == kHelpPages) {
    // The last page: the pages can be closed now.
    m_pHelpPointer->stopAllActions();
    m_pHelpPointer->setVisible(false);
    if (tv::ui::Widget *quit = tv::ui::seekWidgetByName(m_pHelp, "quit_Button")) {
      quit->setEnabled(true);
      quit->setTouchEnabled(true);
      quit->setVisible(true);
    }
  }
  ++m_iHelpPage;
}

// Puts back what buildHelp set up: the counter at 2, the first picture and a disabled quit button.
// The next opening then starts from page 1.
void MainMenu::closeHelp() {
  showPanel(m_pHelp, false);
  m_iHelpPage = 2;
  if (auto *page = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(m_pHelp, "help_Image")))
    page->loadTexture("UI/study/study_content01_frame.jpg");
  if (tv::ui::Widget *quit = tv::ui::seekWidgetByName(m_pHelp, "quit_Button")) {
    quit->setEnabled(false);
    quit->setVisible(false);
  }
}

void MainMenu::OptionCallback() {
  if (!m_bCanTouch)
    return;
  PlayEffectSound(kPositiveSound);
  SceneSwitch::GameSwitchScene(kOptionsScreen);
}

void MainMenu::PlayCallback() {
  // Play mode 2 means local play alone, so the service is not contacted. In the other modes the
  // Play item goes the networked way.
  if (g_iPlayMode == 2) {
    if (m_bCanTouch) {
      m_iConOrLockMode = 2;
      LocalModelCallback();
    }
    return;
  }
  play(true);
}

// The argument tells the Play item (true) from the button on the mode panel (false), and
// startDownload receives it as its click flag.
void MainMenu::play(bool item) {
  if (item && !m_bCanTouch)
    return;
  PlayEffectSound(kPositiveSound);
  // Set before the host is asked, because connetDataCallback2 acts on a failed login only while
  // this is 1.
  m_iConOrLockMode = 1;
  if (usesHostLogin(hostPlatform())) {
    hostLogin(); // the host answers through loginCallback
    return;
  }
  if (!m_bCanTouch)
    return;
  showPanel(m_pModeChoose, false);
  startDownload(item);
}

void MainMenu::startDownload(bool click) {
  if (click)
    PlayEffectSound(kPositiveSound);
  hlink = MyHttpLink::getInstanceHttpLink();
  // Progress the service never acknowledged (a result whose report failed, a reveal, an
  // equip choice) goes up first, so that the download cannot take it back.
  m_bUploading = g_pOtherData && g_pOtherData->HasUnsentProgress();
  if (!m_bUploading) {
    m_wait.start(download);
    return;
  }
  // Loads the state string from the save first, so that GetStrData below sends the current one.
  g_pOtherData->LoadDataStrData();
  m_wait.start([](MyHttpLink::Done done) {
    hlink->SetPlayerInfoFromNet(hashedDeviceID(), g_pOtherData->GetStrData(), -1, std::move(done));
  });
}

// Takes the answer to whichever request is running; status 1 is success. A failed upload with
// progress still unsent ends as Failed, while one with nothing left unsent goes on to the
// download. A download must also pass TakesStateString before it counts.
ServiceWait::Next MainMenu::MyInfoUpDate(int status) {
  if (m_bUploading) {
    // Uploaded, or refused for good (the service's copy then stands): the download follows.
    // Otherwise it failed as a download fails.
    if (status != 1 && g_pOtherData->HasUnsentProgress())
      return ServiceWait::Next::Failed;
    // Cleared before the next request is sent, so that its answer is taken as a download. The wait
    // goes on, hence Waiting.
    m_bUploading = false;
    m_wait.send(download);
    return ServiceWait::Next::Waiting;
  }
  if (status == 1 && !TakesStateString(g_strData))
    status = 2; // refused like a failed request: retry or give up, the save left as it was
  if (status != 1)
    return ServiceWait::Next::Failed;
  if (MyLayer *overlay = m_wait.overlay())
    overlay->MyConnetShowWord();
  // The short delay leaves the overlay's message on the screen before the map replaces it.
  scheduleOnce([this](float) { MyInfoUpDate2(); }, 0.2f, "MyInfoUpDate2");
  return ServiceWait::Next::Done;
}

// The downloaded string is written to the save before the map screen is opened, so the map starts
// from the new state.
void MainMenu::MyInfoUpDate2() {
  m_wait.removeOverlay();
  g_pOtherData->UpDataStrData(g_strData);
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}

// Goes through startDownload again, which checks anew whether progress has to be uploaded first.
void MainMenu::MyConnect() {
  startDownload(true);
}

void MainMenu::MyCloyr() {
  // Unless the networked mode was asked for alone, the fresh home screen offers the local one.
  g_bOfferLocal = g_iPlayMode == 0;
  // Leaving and entering the same screen builds a fresh home screen, whose constructor reads the
  // offer flag.
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
}

void MainMenu::connetDataCallback(const std::string &data) {
  g_pOtherData->m_strAccountID = hashedDeviceID();
  g_pOtherData->UpDateAccountIDData();
  g_pOtherData->LoadOtherDataToSql();
  m_strLoginData = data;
  scheduleOnce([this](float) { connetDataSchedule(); }, 0.1f, "connetDataSchedule");
}

// A failed login does not stop the game: if networked play was asked for, the map opens with the
// save as it is, without a download.
void MainMenu::connetDataCallback2() {
  if (m_iConOrLockMode != 1)
    return;
  PlayEffectSound(kPositiveSound);
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}

// Replaces the local progress with that of a new account, then starts the download. Nothing is
// reset while the screen does not take touches.
void MainMenu::connetDataSchedule() {
  m_iConOrLockMode = 1;
  if (!m_bCanTouch)
    return;
  PlayEffectSound(kPositiveSound);
  PlayEffectSound(kPositiveSound);
  // Emptied before the login data is read, so that values from an earlier login do not remain.
  a_PlayerInfoStruct = {};
  RankingList::getMyInstance(m_strLoginData)->readJsonPlayerInfo();

  // A host login starts from a fresh local save: the first map and its first stage open.
  Database::initDB("tav.db");
  Database::ModifyData(sqlFormat("update MapUnlock set map%d = %d", 1, 1));
  for (int map = 2; map <= 6; ++map)
    Database::ModifyData(sqlFormat("update MapUnlock set map%d = %d", map, 0));
  struct StageTable {
    const char *name;
    int stages;
  };
  for (StageTable table :
       {StageTable{"MapShanMai", 10}, StageTable{"MapPingYuan", 5}, StageTable{"MapHaiAn", 5},
        StageTable{"MapShaMo", 10}, StageTable{"MapHuoShan", 10}, StageTable{"Map6", 10}}) {
    // Collects the updates of one table into a single call. Ten stages make ten statements with
    // nine semicolons between them. An ID the table does not hold is simply not matched by its
    // update.
    std::string statements;
    for (int id = 1; id <= table.stages; ++id) {
      // Stage 1 of MapShanMai is the one row that gets Easy = 1; the other rows listed here are
      // closed and lose their easy stars.
      bool first = id == 1 && std::string(table.name) == "MapShanMai";
      statements +=
          first
              ? sqlFormat("update %s set Easy = %d ,EasyStarsNum = %d where ID = %d", table.name, 1, 0, id)
              : sqlFormat("update %s set Easy = %d  ,EasyStarsNum = %d where ID = %d", table.name, 0, 0, id);
      if (id < table.stages)
        statements += ";";
    }
    Database::ModifyData(statements);
  }
  // Closed here because the OtherData calls that follow have their own opening and closing calls,
  // MyInit and MyClose.
  Database::closeDB();

  OtherData &data = *g_pOtherData;
  data.MyInit();
  // The UpDate methods get no value, only a flag, so each field has to be set before its method is
  // called. This order holds for all the pairs below.
  data.m_iHpOnLine = 5;
  data.UpDateHpOnLineData(true);
  data.m_iTypeWeapon = 1;
  data.UpDateTypeWeaponData(true);
  data.m_iWeapon07 = data.m_iWeapon06 = data.m_iWeapon05 = data.m_iWeapon04 = data.m_iWeapon03 =
      data.m_iWeapon02 = 0;
  data.UpDateWeapon07Data(true);
  data.UpDateWeapon06Data(true);
  data.UpDateWeapon05Data(true);
  data.UpDateWeapon04Data(true);
  data.UpDateWeapon03Data(true);
  data.UpDateWeapon02Data(true);
  data.m_iWeapon01 = 1;
  data.UpDateWeapon01Data(true);
  data.m_iGold = 0;
  data.UpDateGoleData(true);
  data.m_iPr01 = 0;
  data.UpDatePr01Data(true);
  data.m_iLockPeople = 200;
  data.UpDateLockPeopleData(true);
  data.MyModModifyData();
  data.MyClose();
  // A fresh save holds nothing the service lacks: the account's own copy comes down.
  data.ForgetUnsent();

  // Passes false because the sound for this step has been played. With the unsent progress
  // forgotten, the download can start without an upload before it.
  if (m_iConOrLockMode == 1)
    startDownload(false);
}

// Opens the map on the local save, with no download and no wait.
void MainMenu::LocalModelCallback() {
  PlayEffectSound(kPositiveSound);
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMapScreen);
}
