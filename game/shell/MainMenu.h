#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/progress/ServiceWait.h"
#include "game/shell/DaDefineStruct.h"

// The home screen: the title scene, Play, Options, the help pages, the version label and,
// on hosts with accounts of their own, the account switch.
class MainMenu : public tv::Layer {
public:
  static MainMenu *create();
  MainMenu();

  // Touches count once the opening fade is over.
  void CanTouch() { m_bCanTouch = true; }

  // Widget and menu handlers.
  void PlayCallback();
  void OptionCallback();
  void HelpCallback();
  // The local mode: the world map on the save's own tables.
  void LocalModelCallback();

  // The answers of the upload and the download, and the map once the state string is stored.
  ServiceWait::Next MyInfoUpDate(int status);
  void MyInfoUpDate2();
  // The reconnect dialog: retry, or a fresh home screen.
  void MyConnect();
  void MyCloyr();

  // The host's login answered (platforms with their own accounts).
  void connetDataCallback(const std::string &data);
  void connetDataCallback2();
  void connetDataSchedule();

  int m_iBgIndex = 0;      // the background drawn at random, 0 or 1
  bool m_bCanTouch = true; // false while the opening fade runs
  int m_iHelpPage = 2;     // the next help picture
  // The wait for the service; the dim overlay stays under its dialog.
  ServiceWait m_wait{this,
                     {1.0f, ServiceWait::kGivingUpPoll, true, 10001},
                     [this](int status) { return MyInfoUpDate(status); },
                     [this] { MyConnect(); },
                     [this] { MyCloyr(); }};
  bool m_bUploading = false;  // Play sends the unacknowledged progress before it downloads
  std::string m_strLoginData; // what the host login handed over

protected:
  ~MainMenu() override;

private:
  // Play and the mode panel's networked button; `item` is the Play item, which waits for
  // the opening fade in every branch and clicks twice.
  void play(bool item);
  // Sends get-user-data and waits for it behind the connecting overlay.
  void startDownload(bool click);
  void buildBackground();
  void buildModeChoice();
  void buildMenu();
  void buildHelp();
  void showHelpPage();
  void closeHelp();
  // Shows or hides a panel the way the screen keeps its hidden ones: far off and untouchable.
  static void showPanel(tv::ui::Widget *panel, bool shown, tv::Vec2 at = {});

  // json/DateDefine_MainMenu.json, read while the screen is built; the records belong to
  // the reading, which the next home screen may replace before this one goes.
  std::vector<DaDefineStruct *> m_vRecords;
  std::string m_strBackground, m_strTwinkleSheet; // what the destructor gives back
  tv::ui::Widget *m_pModeChoose = nullptr;        // UI/modelChoose.json
  tv::ui::Widget *m_pHelp = nullptr;              // UI/help.json
  tv::Sprite *m_pHelpPointer = nullptr;
  tv::Vec2 m_menuPosition;
};

extern MainMenu *g_pMainMenu;
