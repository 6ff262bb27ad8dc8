// The networked mode of the map and the results against the real game service on loopback:
// the stamina clock is the service's, the score goes to its leaderboard, and a silent
// service leads to the reconnect dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <httplib.h>
#include <rapidjson/document.h>

#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/TextAtlas.h"
#include "game/board/GameLogic.h"
#include "game/common/HostBridge.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/MyLayer.h"
#include "game/progress/MyMap.h"
#include "game/progress/Settlement.h"
#include "game/progress/StageStart.h"
#include "game/progress/Stamina.h"
#include "game/shell/MainMenu.h"
#include "game/stage/TotalLayer.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

class Networked : public ProgressTest {
protected:
  void SetUp() override {
    ProgressTest::SetUp();
    m_iConOrLockMode = 1;
    startService(0);
    MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(service->port()) + "/");
    isLink = isLink3 = 0;
  }
  // On `port`, 0 for any; the data stays in serviceDir.
  void startService(int port) {
    ServiceOptions options;
    options.dataDir = serviceDir.path();
    options.port = port;
    options.clock = [] { return tv::Clock::epochSeconds(); };
    options.limits.workers = 2;
    service = std::make_unique<GameService>(options);
    std::string error;
    ASSERT_TRUE(service->start(error)) << error;
  }
  // The state string the service holds for this device.
  std::string serviceCopy() {
    httplib::Client client("127.0.0.1", service->port());
    auto res = client.Get(
        "/gameservice/index.php?data=" +
        encodePayload("r=getUserData&sn=" + hashedDeviceID(), MyHttpLink::requestKey(), 3600).value());
    rapidjson::Document json;
    if (!res || json.Parse(res->body.c_str()).HasParseError() || !json.HasMember("data"))
      return "<no answer>";
    return json["data"]["data"].GetString();
  }
  // From the home screen: Play, through the download, to the map.
  void playFromTheHomeScreen() {
    ASSERT_TRUE(until([&] { return g_pMainMenu && g_pMainMenu->m_bCanTouch; }));
    tap("play_Button");
    ASSERT_TRUE(until([&] { return scene->getChildByTag(kMapScreen) != nullptr; }, 20));
  }
  void TearDown() override {
    tv::HttpClient::shared().shutdown();
    service->stop();
    MyHttpLink::deleteMyLink();
    ProgressTest::TearDown();
  }
  // Frames until `done`, giving the loopback replies real time to arrive.
  template <class Done> bool until(Done done, float seconds = 10) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frame();
    }
    return done();
  }
  std::string state() const { return value("select strData from UERLOCK"); }
  void setField(const std::string &field, const std::string &to) {
    std::string s = state();
    size_t at = s.find(field);
    s.replace(at, s.find(';', at) - at, field + to);
    exec("update UERLOCK set strData = '" + s + "'");
  }
  bool overlay(tv::Node *layer) const { return layer && layer->getChildByTag(MyLayer::kTag); }
  // Stage 1 of map 1 won with `score` (thresholds 100, 200, 300), the results counted.
  void finishFirstStage(int score);
  // The player's best score on the service's leaderboard of stage number `stage`.
  std::string bestOn(int stage) {
    httplib::Client client("127.0.0.1", service->port());
    auto res = client.Get("/gameservice/index.php?data=" +
                          encodePayload("r=save&sn=" + hashedDeviceID() +
                                            "&name=me&stage=" + std::to_string(stage) + "&score=0&avatar=0",
                                        MyHttpLink::requestKey(), 3600)
                              .value());
    rapidjson::Document json;
    if (!res || json.Parse(res->body.c_str()).HasParseError() || !json.HasMember("data"))
      return "<no answer>";
    return json["data"]["myScore"].GetString();
  }

  tv::test::TempDir serviceDir;
  std::unique_ptr<GameService> service;
};

TEST_F(Networked, TheMapWaitsForTheServiceClockAndFillsStamina) {
  exec("update MapUnlock set map1 = 2");
  setField("H:", "2");
  SceneSwitch::GameSwitchScene(kMapScreen);
  ASSERT_TRUE(overlay(g_pMyMap));
  ASSERT_TRUE(until([&] { return !overlay(g_pMyMap); }));
  // The first networked opening finds the reference at 0: a very long absence.
  EXPECT_NE(state().find("H:5;"), std::string::npos) << state();
  EXPECT_NEAR(number("select onLineTime from LocaTime"), tv::Clock::epochSeconds(), 2);
  EXPECT_EQ(g_Hp, 5);
  auto *counter = dynamic_cast<tv::ui::TextAtlas *>(find("power_AtlasLabel"));
  EXPECT_EQ(counter->getString(), "5");
}

TEST_F(Networked, APointComesBackOnTheServiceClock) {
  exec("update MapUnlock set map1 = 2; update LocaTime set onLineTime = " +
       std::to_string(tv::Clock::epochSeconds() - 1490));
  setField("H:", "3");
  SceneSwitch::GameSwitchScene(kMapScreen);
  ASSERT_TRUE(until([&] { return !overlay(g_pMyMap); }));
  EXPECT_LE(g_pMyMap->m_iRemainSec, 10);
  for (int i = 0; i < 12; ++i)
    frame(1.0f);
  EXPECT_NE(state().find("H:4;"), std::string::npos) << state();
}

TEST_F(Networked, ASilentServiceLeadsToTheReconnectDialog) {
  exec("update MapUnlock set map1 = 2");
  service->stop();
  SceneSwitch::GameSwitchScene(kMapScreen);
  ASSERT_TRUE(until([&] { return g_pMyMap->m_wait.dialog() != nullptr; }, 20));
  // The dim layer stays over the map under the dialog.
  ASSERT_TRUE(overlay(g_pMyMap));
  EXPECT_EQ(g_pMyMap->getChildByTag(MyLayer::kTag)->getChildrenCount(), 0u);
  tap("re_Button");
  EXPECT_EQ(g_pMyMap->m_wait.dialog(), nullptr);
  EXPECT_TRUE(overlay(g_pMyMap));
  ASSERT_TRUE(until([&] { return g_pMyMap->m_wait.dialog() != nullptr; }, 20));
  tap("quit_Button");
  EXPECT_EQ(g_pMyMap, nullptr);
  EXPECT_NE(scene->getChildByTag(kMainMenuScreen), nullptr);
}

// The service's data folder is new for each test, so a single score ranks first. 250 lies between
// 200 and 300 and earns two stars, written in the state string as 3 (stars plus one); the 1 after
// it is the opened second stage.
TEST_F(Networked, TheResultsReportTheScoreAndShowTheRank) {
  finishFirstStage(250);
  ASSERT_TRUE(until([&] { return find("rank_Panel")->isVisible(); }));
  step(1);
  auto *rank = dynamic_cast<tv::ui::TextAtlas *>(find("word_AtlasLabel"));
  EXPECT_EQ(rank->getString(), "1");
  EXPECT_TRUE(dynamic_cast<tv::ui::Widget *>(find("next_Button"))->isTouchEnabled());
  // The stars went into the state string, and the next stage with them.
  EXPECT_NE(state().find("S:1:3100000000;"), std::string::npos) << state();
}

// The stage started is the one the results report and the one replay plays again, also
// when it is not the first stage of the first map.
TEST_F(Networked, TheStagePlayedIsTheOneReportedAndReplayed) {
  exec("update Otherdata set Hp = 5");
  std::string error;
  ASSERT_TRUE(StartStage(2, 3, error)) << error;
  g_smallIndex = 0; // what the stage was started as counts, not what the selection says now
  g_Index = 4;
  // The board decides the stage; the stage layer hands over to the results.
  GameLogic *board = g_pGameLogic;
  ASSERT_TRUE(board);
  const int score = gCurrentcheckpoint.iOneStarScore;
  board->m_iStageScore = score;
  isCleaRance = true;
  board->m_bStageOver = board->m_bBonusAllowed = board->m_bResultShown = true;
  ASSERT_TRUE(until([&] { return g_pSettlement && find("rank_Panel")->isVisible(); }, 20));
  EXPECT_EQ(bestOn(203), std::to_string(score));
  EXPECT_EQ(bestOn(101), "0");
  tap("replay_Button");
  ASSERT_TRUE(g_pGTotalLayer);
  EXPECT_EQ(g_pGTotalLayer->Stage().map, 2);
  EXPECT_EQ(g_pGTotalLayer->Stage().stage, 3);
}

TEST_F(Networked, UnansweredResultsOfferToSendAgainOrToLeave) {
  service->stop();
  finishFirstStage(250);
  ASSERT_TRUE(until([&] { return g_pSettlement->m_wait.dialog() != nullptr; }, 20));
  EXPECT_FALSE(dynamic_cast<tv::ui::Widget *>(find("next_Button"))->isTouchEnabled());
  EXPECT_FALSE(overlay(g_pSettlement));
  tap("re_Button");
  EXPECT_TRUE(overlay(g_pSettlement));
  ASSERT_TRUE(until([&] { return g_pSettlement->m_wait.dialog() != nullptr; }, 20));
  tap("quit_Button");
  EXPECT_EQ(g_pSettlement, nullptr);
  EXPECT_NE(scene->getChildByTag(kMainMenuScreen), nullptr);
}

TEST_F(Networked, AThreeStarResultWhoseReportFailedIsStillThereAfterTheNextPlay) {
  int port = service->port();
  service->stop();
  finishFirstStage(350);
  ASSERT_TRUE(until([&] { return g_pSettlement->m_wait.dialog() != nullptr; }, 20));
  tap("quit_Button");
  ASSERT_NE(state().find("S:1:4100000000;"), std::string::npos) << state();

  startService(port); // back, with its older copy
  playFromTheHomeScreen();
  EXPECT_NE(state().find("S:1:4100000000;"), std::string::npos)
      << "the download took the stars back: " << state();
  EXPECT_NE(serviceCopy().find("S:1:4100000000;"), std::string::npos) << "uploaded before the download";
  EXPECT_FALSE(g_pOtherData->HasUnsentProgress());
}

TEST_F(Networked, ASpentStaminaPointIsStillSpentAfterTheNextPlay) {
  ASSERT_NE(serviceCopy().find(";H:5;"), std::string::npos);
  ASSERT_TRUE(SpendStaminaPoint());
  EXPECT_NE(state().find(";H:4;"), std::string::npos) << state();
  // The report alone changes the service's copy.
  ASSERT_TRUE(until([&] { return serviceCopy().find(";H:4;") != std::string::npos; })) << serviceCopy();
  SceneSwitch::GameSwitchScene(kMainMenuScreen);
  playFromTheHomeScreen();
  EXPECT_NE(state().find(";H:4;"), std::string::npos) << state();
}

void Networked::finishFirstStage(int score) {
  g_mID = 1;
  g_Index = 0;
  g_sMapID = "MapShanMai";
  g_smallIndex = 0;
  g_iCheckpointID = 1;
  LoadMapMessage(1);
  gCurrentcheckpoint = vCheckpointMessageXml[0];
  gCurrentcheckpoint.iOneStarScore = 100;
  gCurrentcheckpoint.iTwoStarScore = 200;
  gCurrentcheckpoint.iThreeStarScore = 300;
  iGameCount = score;
  isCleaRance = true;
  SceneSwitch::GameSwitchScene(kResultsScreen, {1, 1});
  step(8);
}

} // namespace
