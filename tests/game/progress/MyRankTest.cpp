/*
 * Drives the stage popup from opening to its possible ends: leaderboard, buy dialog, reconnect
 * dialog, main menu or stage. The fixture points the game's HTTP client at a real service or at a
 * scripted server on its own thread, so a test must choose one before it opens the popup. The
 * stage comes from the globals g_Index and g_smallIndex, and the reply passes through globals that
 * SetUp clears. Time is stepped on the game's clock, while the servers answer in real time.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/HostBridge.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/progress/MyLayer.h"
#include "game/progress/MyRank.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScreenTest.h"

namespace {

// The popup over a stand-in world map, in the networked mode, against either our own
// service (SQLite in a temp dir) or a test server that answers as `reply` says.
class MyRankTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // 1 selects the networked mode, in which the popup asks for the leaderboard; the last test
    // sets 2 for the local mode.
    m_iConOrLockMode = 1;
    g_Index = 0;
    g_smallIndex = 0;
    // The reply flag and the ranking data are globals that outlive a test, so a value left over
    // could pass for a new reply.
    isLink = 0;
    AllRankDate.clear();
    a_PlayerRankStruct = {};
    map = tv::Layer::create();
    // The tag lets the scene switch find this plain layer as the world map, put the popup on it
    // and remove it later.
    scene->addChild(map, 0, kMapScreen);
    hlink = MyHttpLink::getInstanceHttpLink();
  }

  // The order matters: the client stops first, then a held reply is released, then the server is
  // stopped and its thread joined. Without the release a slow handler could hold up the shutdown
  // for its full five seconds, and a thread still joinable at destruction would end the program.
  void TearDown() override {
    tv::HttpClient::shared().shutdown();
    {
      // The flag is set under the mutex that the waiting handler uses, so the wake-up cannot slip
      // between its check and its wait.
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    held_.notify_all();
    if (fake_) {
      fake_->stop();
      fakeThread_.join();
    }
    service_.reset();
    MyHttpLink::deleteMyLink();
    RankingList::del();
    ScreenTest::TearDown();
  }

  void useService() {
    // The service keeps its data in this test's own temporary directory, so scores from one test
    // do not show in another.
    ServiceOptions options;
    options.dataDir = serviceDir.path();
    service_ = std::make_unique<GameService>(options);
    std::string error;
    ASSERT_TRUE(service_->start(error)) << error;
    // The port is read after the start has succeeded, and the client gets its address last. A
    // failed start ends this method, not the calling test.
    MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(service_->port()) + "/");
  }

  // What the test server does with each request.
  enum class Reply { Body, Status500, Truncated, Slow, Huge };
  void useFake(Reply reply, const std::string &body = "") {
    fake_ = std::make_unique<httplib::Server>();
    // The handler runs on the server's threads; reply and body are captured by value because the
    // caller's arguments are gone by then.
    fake_->Get(".*", [this, reply, body](const httplib::Request &req, httplib::Response &res) {
      {
        // The lock ends with this block, before the reply is produced, so the slow case can take
        // the same mutex again.
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
      }
      switch (reply) {
      case Reply::Body:
        res.set_content(body, "application/json");
        break;
      case Reply::Status500:
        res.status = 500;
        // The body alone would be a valid empty leaderboard, so the client has to reject this
        // reply for its status.
        res.set_content(R"({"code":200,"data":{"top":[]}})", "application/json");
        break;
      case Reply::Huge:
        // 10 << 20 is 10,485,760 opening brackets: a very large body that would also be extremely
        // deep nesting for a JSON parser.
        res.set_content(std::string(10 << 20, '['), "application/json");
        break;
      case Reply::Truncated:
        // Promises a body and closes the connection half-way.
        res.set_content_provider(1000, "application/json",
                                 [](size_t offset, size_t, httplib::DataSink &sink) {
                                   // The first call sends 15 of the 1000 promised bytes; the
                                   // second has a positive offset and returns false, which breaks
                                   // off the reply.
                                   if (offset > 0)
                                     return false;
                                   sink.write(R"({"code":200,"da)", 15);
                                   return true;
                                 });
        break;
      case Reply::Slow: {
        std::unique_lock lock(mutex_);
        // Holds the reply for up to five real seconds or until TearDown sets the flag. The
        // predicate covers a flag set before the wait begins and wake-ups without a cause.
        held_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
        res.set_content(body, "application/json");
        break;
      }
      }
    });
    // Binding first gives a free port chosen by the system, so tests need no fixed number.
    // Listening blocks and therefore gets its own thread.
    int port = fake_->bind_to_any_port("127.0.0.1");
    fakeThread_ = std::thread([this] { fake_->listen_after_bind(); });
    // Waits until the server runs, so that neither a request nor an early stop can come before it
    // listens.
    while (!fake_->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(port) + "/");
  }

  // What a player of the service scored, sent as the results screen would.
  void scored(const std::string &name, int stage, int score, int avatar = 0) {
    // Uses its own client, so the game's reply flags and request queue stay untouched. The hash of
    // the name serves as the player's identifier, so the same name is the same player.
    httplib::Client client("127.0.0.1", service_->port());
    std::string sn = md5Hex(name);
    std::string avatarText = std::to_string(avatar);
    for (const std::string &text : {"r=avatar&sn=" + sn + "&name=" + name + "&avatar=" + avatarText,
                                    "r=save&sn=" + sn + "&name=" + name + "&stage=" + std::to_string(stage) +
                                        "&score=" + std::to_string(score) + "&avatar=" + avatarText})
      ASSERT_TRUE(
          client.Get("/gameservice/index.php?data=" + encodePayload(text, "bnf_wepa_ryl6", 3600).value()));
  }

  void setStamina(int points) {
    // The value is set in memory and then written, because the popup may read it back from the
    // save.
    data.m_iHpOnLine = points;
    data.UpDateHpOnLineData(false);
  }

  // Looks the popup up afresh, so the result turns null once it is removed and a test holds no
  // stale pointer.
  MyRank *popup() const { return dynamic_cast<MyRank *>(map->getChildByTag(kRankScreen)); }

  // As the map opens it, for the stage its selection values name.
  void open() {
    // The globals count from 0 and the stage choice from 1: page 2 and index 7 become map 3, stage
    // 8.
    SceneSwitch::GameSwitchScene(kRankScreen, {g_Index + 1, g_smallIndex + 1});
    frame();
  }

  // The same tag may belong to a plain text or to a digit label, so both types are tried; "(none)"
  // marks a missing or different widget.
  std::string text(tv::Node *root, int tag) {
    if (auto *label = dynamic_cast<tv::ui::Text *>(tv::ui::seekWidgetByTag(root, tag)))
      return label->getString();
    if (auto *atlas = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(root, tag)))
      return atlas->getString();
    return "(none)";
  }

  std::string picture(tv::Node *root, int tag) {
    auto *image = dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByTag(root, tag));
    return image ? image->getTextureName() : "(none)";
  }

  std::vector<std::string> targets() {
    // Returns a copy made under the lock, since a server thread may be adding a request at the
    // same time.
    std::lock_guard lock(mutex_);
    return targets_;
  }

  tv::Layer *map = nullptr;
  tv::test::TempDir serviceDir;
  std::unique_ptr<GameService> service_;
  std::unique_ptr<httplib::Server> fake_;
  std::thread fakeThread_;
  // Guards targets_ and released_, which the test thread and the server threads share.
  std::mutex mutex_;
  std::condition_variable held_;
  bool released_ = false;
  std::vector<std::string> targets_;
};

TEST_F(MyRankTest, WithoutStaminaTheBuyDialogOpensAndThePopupStaysEmpty) {
  useService();
  setStamina(0);
  open();
  ASSERT_TRUE(popup());
  EXPECT_TRUE(popup()->getChildren().empty());
  EXPECT_TRUE(map->getChildByTag(kBuyStaminaOnMapScreen)) << "the buy dialog on the map";
  EXPECT_TRUE(targets().empty());
}

TEST_F(MyRankTest, TheLeaderboardShowsTheTopWithCrownsAndTheOwnRow) {
  useService();
  scored("ann", 101, 1200, 2);
  scored("bo", 101, 900, 1);
  scored("cy", 101, 300, 3);
  scored("dee", 202, 5000); // another stage
  open();
  EXPECT_TRUE(find("connect_Layer")) << "the overlay while waiting";
  step(0.5f);
  ASSERT_TRUE(popup()->m_pPanel);
  EXPECT_FALSE(find("connect_Layer"));
  const char *names[] = {"ann", "bo", "cy"};
  const char *scores[] = {"1200", "900", "300"};
  // Avatar numbers do not match the picture numbers in order: 2 shows CH02, 1 shows CH03 and 3
  // shows CH04.
  const char *pictures[] = {"UI/common/c_head_CH02_icon.png", "UI/common/c_head_CH03_icon.png",
                            "UI/common/c_head_CH04_icon.png"};
  const char *crowns[] = {"crown_Gold", "crown_Silver", "crown_Copper"};
  for (int i = 0; i < 3; ++i) {
    tv::Node *row = find("rank_Row" + std::to_string(i + 1));
    ASSERT_TRUE(row) << i;
    // Rows are tagged from 500. Inside a row, tag 8 is the rank, 13 the name, 20 the score and 11
    // the picture.
    EXPECT_EQ(row->getTag(), 500 + i);
    EXPECT_EQ(text(row, 8), std::to_string(i + 1));
    EXPECT_EQ(text(row, 13), names[i]);
    EXPECT_EQ(text(row, 20), scores[i]);
    EXPECT_EQ(picture(row, 11), pictures[i]);
    EXPECT_TRUE(row->getChildByName(crowns[i]));
  }
  EXPECT_FALSE(find("rank_Row4"));
  // The player has no score on the stage yet: the own row shows the local name and 0.
  tv::Node *own = tv::ui::seekWidgetByTag(popup()->m_pPanel, 26);
  EXPECT_EQ(text(own, 30), data.m_strPlayName);
  EXPECT_EQ(text(own, 31), "0");
  // Rows go down the list from its top.
  EXPECT_GT(find("rank_Row1")->getPositionY(), find("rank_Row2")->getPositionY());
}

TEST_F(MyRankTest, AWonStageShowsThePlayerWithNameAndRank) {
  useService();
  scored("ann", 101, 5000);
  scored("bo", 101, 100);
  // The results screen's report of a won stage.
  isLink = 0;
  hlink->initDate(hashedDeviceID(), data.m_strPlayName, 101, 1500, 1, data.GetStrData());
  frame();
  ASSERT_EQ(isLink, 1);
  // The report has set the flag to 1; it is cleared so that the popup waits for its own reply. The
  // score of 1500 lies between 5000 and 100, which gives rank 2.
  isLink = 0;
  open();
  step(0.5f);
  ASSERT_TRUE(popup()->m_pPanel);
  EXPECT_EQ(text(find("rank_Row2"), 13), data.m_strPlayName);
  EXPECT_EQ(text(find("rank_Row2"), 20), "1500");
  tv::Node *own = tv::ui::seekWidgetByTag(popup()->m_pPanel, 26);
  EXPECT_EQ(text(own, 30), data.m_strPlayName);
  EXPECT_EQ(text(own, 31), "1500");
  EXPECT_EQ(a_PlayerRankStruct.iRank, 2);
}

TEST_F(MyRankTest, OnlyTwentyRowsOfTwentyFive) {
  useService();
  // Scores fall from 1000 to 976, so the order is known and the twentieth row is p19 with 981.
  for (int i = 0; i < 25; ++i)
    scored("p" + std::to_string(i), 101, 1000 - i);
  open();
  step(0.5f);
  EXPECT_TRUE(find("rank_Row20"));
  EXPECT_FALSE(find("rank_Row21"));
  EXPECT_EQ(text(find("rank_Row20"), 13), "p19");
  EXPECT_FALSE(find("crown_Gold")->getParent() == find("rank_Row4"));
}

TEST_F(MyRankTest, ANameThatIsNoTextShowsQuestionMarks) {
  useFake(Reply::Body,
          R"({"code":200,"data":{"myRank":"2","myScore":"350","myAvatarID":"3","top":[)"
          R"({"name":"top","avatar":"0","score":"900"},{"name":null,"avatar":"2","score":"350"}]}})");
  open();
  step(0.5f);
  // The null name still gets a row, so the rank and score of that player are not lost. The own row
  // takes its values from the separate my fields of the reply.
  tv::Node *row = find("rank_Row2");
  ASSERT_TRUE(row);
  EXPECT_EQ(text(row, 13), "???");
  EXPECT_EQ(picture(row, 11), "UI/common/c_head_CH02_icon.png");
  EXPECT_EQ(text(row, 20), "350");
  tv::Node *own = tv::ui::seekWidgetByTag(popup()->m_pPanel, 26);
  EXPECT_EQ(text(own, 31), "350");
  EXPECT_EQ(picture(own, 11), "UI/common/c_head_CH04_icon.png");
}

TEST_F(MyRankTest, TheStageNumberCountsPagesInHundreds) {
  useFake(Reply::Body, R"({"code":200,"data":{"top":[]}})");
  // The request names the stage as (2 + 1) * 100 + (7 + 1) = 308.
  g_Index = 2;
  g_smallIndex = 7;
  open();
  step(0.2f);
  ASSERT_EQ(targets().size(), 1u);
  std::string plain;
  // 28 is the length of "/gameservice/index.php?data=", so what remains is the encoded payload.
  ASSERT_EQ(decodePayload(targets()[0].substr(28), "bnf_wepa_ryl6", 3600, plain), PayloadError::None);
  EXPECT_NE(plain.find("&stage=308&score=0&"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("userdata"), std::string::npos);
}

// The popup says which stage the start button starts and what it asks for, from the stage
// data of the page shown.
TEST_F(MyRankTest, ThePopupShowsTheStageNumberAndItsGoals) {
  useFake(Reply::Body, R"({"code":200,"data":{"top":[]}})");
  g_Index = 2;
  g_smallIndex = 3;
  open();
  step(0.5f);
  ASSERT_TRUE(popup()->m_pPanel);
  auto *number = dynamic_cast<tv::Label *>(find("stage_Number"));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->getString(), "第4关");
  // Loads the data of map 3, the page counted from 1, while the entry below uses the stage index
  // counted from 0; entry 3 is thus the stage shown as number 4.
  LoadMapMessage(3);
  const STEPMESSAGE &stage = vStepMessageXml.at(3);
  std::vector<std::string> expected, shown;
  for (auto [kind, count] :
       {std::pair{stage.iTaskType1, stage.iTaskNum1}, std::pair{stage.iTaskType2, stage.iTaskNum2},
        std::pair{stage.iTaskType3, stage.iTaskNum3}})
    if (kind != -1)
      expected.push_back("×" + std::to_string(std::abs(count)));
  // Guards against two empty lists comparing equal.
  ASSERT_FALSE(expected.empty());
  for (tv::Node *child : find("stage_Goals")->getChildren())
    if (child->getName() == "goal_Count")
      shown.push_back(dynamic_cast<tv::Label *>(child)->getString());
  EXPECT_EQ(shown, expected);
}

TEST_F(MyRankTest, AHostileServiceEndsInTheReconnectDialog) {
  struct Case {
    const char *what;
    Reply reply;
    std::string body;
  };
  const Case cases[] = {
      {"garbage", Reply::Body, "<html>oops</html>"},
      {"truncated JSON", Reply::Body, R"({"code":200,"data":{"top":[{"name":"a")"},
      {"wrong types", Reply::Body, R"({"code":"x","data":[]})"},
      {"code 500", Reply::Body, R"({"code":500})"},
      {"HTTP 500", Reply::Status500, ""},
      {"10 MB body", Reply::Huge, ""},
      {"closed mid-body", Reply::Truncated, ""},
  };
  // The cases share one test, so each must clear away popup, client and server as TearDown would.
  // The join has to come before the next useFake, since assigning to a thread that is still
  // joinable ends the program, and resetting fake_ keeps TearDown from joining again.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    useFake(c.reply, c.body);
    open();
    step(0.5f);
    EXPECT_TRUE(find("conncet_Panel"));
    EXPECT_FALSE(popup()->m_pPanel);
    EXPECT_FALSE(find("connect_Layer"));
    SceneSwitch::GameLeaveScene(kRankScreen);
    frame();
    tv::HttpClient::shared().shutdown();
    fake_->stop();
    fakeThread_.join();
    fake_.reset();
  }
}

TEST_F(MyRankTest, NoServiceAtAllEndsInTheReconnectDialog) {
  // The test counts on nothing listening on this port, so the connection itself fails.
  MyHttpLink::setBaseAddress("http://127.0.0.1:9/");
  open();
  step(0.5f);
  EXPECT_TRUE(find("conncet_Panel"));
}

TEST_F(MyRankTest, ASilentServiceGivesUpAfterFifteenSeconds) {
  useFake(Reply::Slow, R"({"code":200,"data":{"top":[]}})");
  tv::HttpClient::shared().setConnectTimeout(
      tv::test::loopbackSeconds(0.2)); // the real-time cap on holding frames
  open();
  // The limit runs on the stepped clock: at 14.5 s the overlay is still waiting, and one second
  // later, past 15 s, the dialog has replaced it.
  step(14.5f);
  EXPECT_FALSE(find("conncet_Panel"));
  EXPECT_TRUE(find("connect_Layer"));
  step(1.0f);
  EXPECT_TRUE(find("conncet_Panel"));
  EXPECT_FALSE(find("connect_Layer"));
}

TEST_F(MyRankTest, RetryAsksAgainAndQuitGoesToTheMainMenu) {
  MyHttpLink::setBaseAddress("http://127.0.0.1:9/");
  open();
  step(0.5f);
  ASSERT_TRUE(find("conncet_Panel"));
  // The service comes up and the address changes while the dialog is open, so the retry must send
  // a new request to the current address.
  useService();
  tap("re_Button");
  EXPECT_FALSE(find("conncet_Panel"));
  step(0.5f);
  EXPECT_TRUE(popup()->m_pPanel) << "the list after the retry";

  // Quitting from the dialog leaves the popup and the map for the main menu.
  tv::HttpClient::shared().shutdown();
  service_.reset();
  MyHttpLink::setBaseAddress("http://127.0.0.1:9/");
  SceneSwitch::GameLeaveScene(kRankScreen);
  open();
  step(0.5f);
  tap("quit_Button");
  EXPECT_FALSE(scene->getChildByTag(kMapScreen));
  EXPECT_TRUE(scene->getChildByTag(kMainMenuScreen));
}

TEST_F(MyRankTest, TheShownLeaderboardStaysHoweverLongThePlayerWaits) {
  useService();
  open();
  step(0.5f);
  ASSERT_TRUE(popup()->m_pPanel);
  // 40 s is well past the 15 s limit, so the limit must stop counting once the list is shown.
  step(40);
  EXPECT_FALSE(find("conncet_Panel"));
  EXPECT_TRUE(popup()->m_pPanel);
}

TEST_F(MyRankTest, CloseRemovesThePopupOnly) {
  useService();
  open();
  step(0.5f);
  tap("close_Button");
  EXPECT_FALSE(popup());
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
}

TEST_F(MyRankTest, StartSpendsAPointSavesThePageAndOpensTheStage) {
  useService();
  setStamina(3);
  g_Index = 0;
  g_smallIndex = 0;
  open();
  step(0.5f);
  tap("start_Button");
  EXPECT_TRUE(scene->getChildByTag(kStageScreen));
  EXPECT_FALSE(scene->getChildByTag(kMapScreen));
  EXPECT_EQ(g_iCheckpointID, 1);
  EXPECT_EQ(g_sMapID, "MapShanMai");
  // The values are loaded again before the comparison, so the checks see what was stored: 3 points
  // less the one spent, and page 0.
  data.LoadHPOnLine();
  EXPECT_EQ(data.m_iHpOnLine, 2);
  data.LoadCurMapOnLine();
  EXPECT_EQ(data.m_iCurMapOnLine, 0);
}

TEST_F(MyRankTest, TheLocalModeStartsTheStageAtOnce) {
  m_iConOrLockMode = 2;
  // The local mode spends from its own Hp column and not from the online stamina. The one point is
  // enough to start, leaves 0, and no server is needed.
  sql("update Otherdata set Hp = 1");
  g_Index = 0;
  g_smallIndex = 2;
  open();
  frame();
  EXPECT_TRUE(scene->getChildByTag(kStageScreen));
  EXPECT_FALSE(scene->getChildByTag(kMapScreen));
  EXPECT_EQ(g_iCheckpointID, 3);
  data.LoadOtherDataToSql();
  EXPECT_EQ(data.m_iHp, 0);
}

} // namespace
