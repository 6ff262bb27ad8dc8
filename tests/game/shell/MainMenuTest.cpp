#include "engine/net/HttpClient.h"
#include "engine/ui/UIHelper.h"
#include "game/common/PlayMode.h"
#include "game/progress/MyLayer.h"
#include "game/progress/MyMap.h"
#include "game/save/OtherData.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/DateDefine.h"
#include "protocol/PayloadCodec.h"
#include "protocol/StateStringFormat.h"
#include "tests/game/shell/ShellFixture.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/RunProgram.h"

namespace {

class MainMenuTest : public ShellFixture {
protected:
  // Points the service client at `base`; a silent service is given up on quickly in real
  // time (the virtual clock keeps the game's own limit).
  void useService(const std::string &base) {
    MyHttpLink::setBaseAddress(base);
    hlink = MyHttpLink::getInstanceHttpLink();
    tv::HttpClient::shared().setConnectTimeout(tv::test::loopbackSeconds(0.2));
  }

  // Null also when the home screen itself is gone, so a missing overlay alone does not prove that
  // the screen is still open.
  tv::Node *overlay() const { return g_pMainMenu ? g_pMainMenu->getChildByTag(MyLayer::kTag) : nullptr; }

  // The plain parameter text of a request the service got.
  static std::string plainText(const std::string &target) {
    // A target with another prefix, or one that does not decode, comes back whole in angle
    // brackets, so that a failed comparison shows what was really sent. The prefix is tested
    // first, which keeps substr within the text.
    const std::string prefix = "/gameservice/index.php?data=";
    std::string text;
    if (target.rfind(prefix, 0) != 0 ||
        decodePayload(target.substr(prefix.size()), MyHttpLink::kDefaultRequestKey, MyHttpLink::kExpiry,
                      text) != PayloadError::None)
      return "<" + target + ">";
    return text;
  }

  // The requests of the main menu: the map it opens asks the service's clock on its own.
  static size_t menuRequests(tv::test::LoopbackService &service) {
    size_t n = 0;
    for (const std::string &target : service.targets())
      n += target.find("now.php") == std::string::npos;
    return n;
  }

  // The service's answer to getUserData with `state` as the stored data.
  static std::string userData(const std::string &state) {
    return R"({"code": 200, "data": {"name": "abc", "data": ")" + state + R"("}})";
  }
  static std::string stateWith(const std::string &from, const std::string &to) {
    std::string text = kFirstRunStateString;
    text.replace(text.find(from), from.size(), to);
    return text;
  }
};

TEST_F(MainMenuTest, TheFirstHomeScreenFadesInAndASecondOneTakesTouchesAtOnce) {
  launch();
  step(3.1f);
  ASSERT_TRUE(g_pMainMenu);
  EXPECT_FALSE(g_pMainMenu->m_bCanTouch);
  tap("option_Button");
  EXPECT_FALSE(screen(kMainMenuScreen)->getChildByTag(kOptionsScreen)); // not during the fade
  step(0.5f);
  EXPECT_TRUE(g_pMainMenu->m_bCanTouch);
  EXPECT_EQ(isStartPlot, 1);
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
  EXPECT_TRUE(g_pMainMenu->m_bCanTouch);
  tap("option_Button");
  EXPECT_TRUE(screen(kMainMenuScreen)->getChildByTag(kOptionsScreen));
}

TEST_F(MainMenuTest, AHomeScreenThatGoesAfterItsSuccessorLeavesTheSuccessorsDefinition) {
  toMainMenu();
  tv::Ptr<MainMenu> old = g_pMainMenu; // held, as a running callback would hold it
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
  DateDefine *fresh = DateDefine::rs;
  ASSERT_TRUE(fresh);
  old = nullptr;
  EXPECT_EQ(DateDefine::rs, fresh);
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  step(0.1f);
  EXPECT_EQ(DateDefine::rs, nullptr);
}

TEST_F(MainMenuTest, PlayDownloadsTheStateStringAndOpensTheMap) {
  tv::test::LoopbackService service;
  const std::string state = stateWith("H:5;", "H:4;");
  service.answer(200, userData(state));
  useService(service.base());
  toMainMenu();
  tap("play_Button");
  EXPECT_EQ(m_iConOrLockMode, 1);
  ASSERT_TRUE(overlay());
  EXPECT_EQ(overlay()->getLocalZOrder(), MyLayer::kZOrder);
  step(1.05f); // the first look, a second after sending
  ASSERT_EQ(service.targets().size(), 1u);
  EXPECT_EQ(plainText(service.targets()[0]), "r=getUserData&sn=" + g_AccountID);
  step(0.3f);
  EXPECT_FALSE(g_pMainMenu);
  EXPECT_TRUE(screen(3));
  g_pOtherData->LoadDataStrData();
  EXPECT_EQ(g_pOtherData->m_strData, state);
}

// What a hostile or broken service may send as the player's data is checked before it is
// stored: a state string the game cannot hold is refused like a failed request, on the
// reconnect dialog, and the save keeps the string it had.
TEST_F(MainMenuTest, AStateStringTheGameCannotHoldIsRefusedAndTheSaveKeepsItsOwn) {
  const std::string cases[] = {
      "",
      std::string(kFirstRunStateString).substr(0, 100),
      stateWith("G:0;", "G:12345678901234567890;"),
      stateWith("M:1000000000000;", "M:0000000000000;"),
      stateWith("H:5;", "H:9;"),
      std::string(200000, 'x'),
  };
  tv::test::LoopbackService service;
  useService(service.base());
  toMainMenu();
  g_pOtherData->LoadDataStrData();
  const std::string kept = g_pOtherData->m_strData;
  ASSERT_EQ(stateStringProblem(kept), nullptr);
  for (const std::string &bad : cases) {
    SCOPED_TRACE(bad.substr(0, 60));
    service.answer(200, userData(bad));
    tv::Node *dialog = find("conncet_Panel");
    tap(dialog ? tv::ui::seekWidgetByName(dialog, "re_Button") : find("play_Button"));
    step(1.5f);
    EXPECT_TRUE(find("conncet_Panel"));
    EXPECT_TRUE(g_pMainMenu);
    EXPECT_FALSE(screen(3));
    g_pOtherData->LoadDataStrData();
    EXPECT_EQ(g_pOtherData->m_strData, kept);
  }
}

TEST_F(MainMenuTest, AFailedDownloadOffersToRetryOrToGoBack) {
  tv::test::LoopbackService service;
  service.answer(500, "");
  useService(service.base());
  toMainMenu();
  tap("play_Button");
  step(1.2f);
  ASSERT_TRUE(find("conncet_Panel"));
  EXPECT_EQ(find("conncet_Panel")->getLocalZOrder(), 10001);
  ASSERT_TRUE(overlay()); // emptied, still in the way
  EXPECT_EQ(overlay()->getChildrenCount(), 0u);
  step(1);
  EXPECT_EQ(service.targets().size(), 1u);

  // Retry: the same request again with fresh flags; this time the service answers.
  service.answer(200, userData(kFirstRunStateString));
  tap("re_Button");
  EXPECT_FALSE(find("conncet_Panel"));
  step(1.5f);
  EXPECT_EQ(menuRequests(service), 2u);
  EXPECT_TRUE(screen(3));
}

TEST_F(MainMenuTest, GivingUpRebuildsTheHomeScreenWithTheLocalModeOffered) {
  tv::test::LoopbackService service;
  service.answer(500, "");
  useService(service.base());
  toMainMenu();
  tap("play_Button");
  step(1.2f);
  // Held, so that the new home screen cannot be given the old one's address.
  tv::Ptr<MainMenu> before = g_pMainMenu;
  tap(tv::ui::seekWidgetByName(find("conncet_Panel"), "quit_Button"));
  step(0.1f);
  ASSERT_TRUE(g_pMainMenu);
  EXPECT_NE(g_pMainMenu, before.get());
  tv::Node *choice = find("modelChoose_Panel");
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->isVisible());
  tap("local_Button");
  EXPECT_EQ(m_iConOrLockMode, 2);
  EXPECT_TRUE(screen(3));
  EXPECT_FALSE(screen(kMainMenuScreen));
}

// The steps bracket the limit: after 14 virtual seconds the overlay is still waiting, and at 16
// the panel is there.
TEST_F(MainMenuTest, ASilentServiceIsGivenUpAfterFifteenSeconds) {
  tv::test::SilentService service;
  useService(service.base());
  toMainMenu();
  tap("play_Button");
  step(14.0f);
  EXPECT_FALSE(find("conncet_Panel"));
  EXPECT_TRUE(overlay());
  step(2.0f);
  EXPECT_TRUE(find("conncet_Panel"));
}

TEST_F(MainMenuTest, TheLocalModeFromTheCommandLineNeedsNoService) {
  g_iPlayMode = 2;
  toMainMenu();
  tap("play_Button");
  EXPECT_EQ(m_iConOrLockMode, 2);
  EXPECT_TRUE(screen(3));
  EXPECT_FALSE(screen(kMainMenuScreen));
}

TEST_F(MainMenuTest, HostsWithTheirOwnLoginLogInThroughTheHost) {
  tv::test::LoopbackService service;
  service.answer(200, userData(kFirstRunStateString));
  useService(service.base());
  host.platform = 105;
  sql("update Otherdata set Gold = 900");
  sql("update MapUnlock set map3 = 1");
  toMainMenu();
  tap("play_Button");
  EXPECT_EQ(host.loginCalls, 1);
  EXPECT_FALSE(overlay()); // nothing sent by the game itself
  step(2);
  EXPECT_TRUE(service.targets().empty());

  // The host answers: the save starts afresh and the download runs.
  loginCallback(1, R"({"code": 200, "data": {"name": "abc", "data": "x"}})");
  step(0.2f);
  ASSERT_TRUE(overlay());
  step(1.5f);
  ASSERT_EQ(menuRequests(service), 1u);
  EXPECT_TRUE(screen(3));
  g_pOtherData->LoadOtherDataToSql();
  EXPECT_EQ(g_pOtherData->m_iGold, 0);
  EXPECT_EQ(g_pOtherData->m_iWeapon01, 1);
  g_pOtherData->LoadPeopleToSql();
  EXPECT_EQ(g_pOtherData->m_iLockPeople, 200);
}

// A result of 0 does not hold the player on the home screen: the map opens straight from the
// callback, with no step of the clock.
TEST_F(MainMenuTest, AFailedHostLoginOpensTheMapInTheNetworkedMode) {
  host.platform = 2;
  toMainMenu();
  tap("play_Button");
  loginCallback(0, "");
  EXPECT_TRUE(screen(3));
}

TEST_F(MainMenuTest, TheAccountSwitchShowsOnlyOnHostsWithAccounts) {
  for (int platform : {0, 201, 360}) {
    SCOPED_TRACE(platform);
    host.platform = platform;
    toMainMenu();
    tv::Node *change = find("change_Button");
    ASSERT_TRUE(change);
    EXPECT_EQ(change->isVisible(), platform != 0);
    if (platform) {
      tap(change);
      EXPECT_EQ(host.switchAccountCalls, 1);
      host.switchAccountCalls = 0;
    }
    // Each pass builds a home screen of its own, so the director is cleared before the next
    // platform is tried.
    tv::Director::shared().reset();
  }
}

TEST_F(MainMenuTest, TheHelpPagesCloseOnlyOnTheLast) {
  toMainMenu();
  tap("help_Button");
  tv::Node *panel = find("help_Panel");
  // The button is looked up inside the panel because the connection panel uses the same name. The
  // condition avoids searching under a null panel.
  tv::Node *quit = find("help_Panel") ? tv::ui::seekWidgetByName(panel, "quit_Button") : nullptr;
  ASSERT_TRUE(panel && quit);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(find("helpPointer")->isVisible());
  // The button is still hidden before each of the five taps and shows only after the fifth, when
  // the pointer disappears.
  for (int touch = 1; touch <= 5; ++touch) {
    EXPECT_FALSE(quit->isVisible()) << touch;
    tap(panel);
  }
  EXPECT_TRUE(quit->isVisible());
  EXPECT_FALSE(find("helpPointer")->isVisible());
  tap(quit);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(g_pMainMenu->m_iHelpPage, 2);
  // Open again: it starts over.
  tap("help_Button");
  // One tap after reopening must leave the button hidden. If the page count had carried over from
  // the last visit, it could show too early.
  tap(panel);
  EXPECT_FALSE(quit->isVisible());
}

} // namespace
