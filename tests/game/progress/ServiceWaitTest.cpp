// The shared wait for the game service, on the virtual clock against our own service on
// loopback: an answer in time, the give-up time and its reconnect dialog, a retry that
// succeeds, and a further request that restarts the count.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/MyLayer.h"
#include "game/progress/ServiceWait.h"
#include "service/GameService.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScreenTest.h"

namespace {

using Next = ServiceWait::Next;

class ServiceWaitTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ServiceOptions options;
    options.dataDir = serviceDir.path();
    service = std::make_unique<GameService>(options);
    std::string error;
    ASSERT_TRUE(service->start(error)) << error;
    useService();
    MyHttpLink::getInstanceHttpLink(); // made first: it sets the connect time-out
    screen = tv::Layer::create();
    scene->addChild(screen);
  }
  void TearDown() override {
    tv::HttpClient::shared().shutdown();
    service.reset();
    MyHttpLink::deleteMyLink();
    ScreenTest::TearDown();
  }
  void useService() {
    MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(service->port()) + "/");
  }
  void useSilentService() {
    MyHttpLink::setBaseAddress(silent.base());
    // The real-time cap on holding frames for the reply that never comes.
    tv::HttpClient::shared().setConnectTimeout(tv::test::loopbackSeconds(0.2));
  }

  // A wait on `screen` for the server time, as the map and the menu wait.
  std::unique_ptr<ServiceWait> makeWait(ServiceWait::Rules rules, std::function<Next(int)> answer = {}) {
    return std::make_unique<ServiceWait>(
        screen, rules,
        [this, answer](int status) {
          answers.push_back(status);
          return answer ? answer(status) : status == 1 ? Next::Done : Next::Failed;
        },
        [this] { wait->start(serverTime); }, [this] { ++quits; });
  }
  static void serverTime(MyHttpLink::Done done) {
    MyHttpLink::getInstanceHttpLink()->GetServerTime(std::move(done));
  }
  MyLayer *overlay() const { return dynamic_cast<MyLayer *>(screen->getChildByTag(MyLayer::kTag)); }

  tv::test::TempDir serviceDir;
  std::unique_ptr<GameService> service;
  tv::test::SilentService silent;
  tv::Layer *screen = nullptr;
  std::unique_ptr<ServiceWait> wait;
  std::vector<int> answers;
  int quits = 0;
};

TEST_F(ServiceWaitTest, AnAnswerInTimeGoesToTheScreenAtThePollAfterIt) {
  wait = makeWait({1.0f, 150, true, 10001});
  wait->start(serverTime);
  ASSERT_TRUE(overlay());
  step(0.95f);
  EXPECT_TRUE(answers.empty()) << "no poll before the first one's time";
  step(0.1f);
  EXPECT_EQ(answers, std::vector<int>{1});
  step(20);
  EXPECT_EQ(answers, std::vector<int>{1}) << "the polls stop with the answer";
  EXPECT_TRUE(overlay()) << "the overlay is the screen's to take away";
  EXPECT_FALSE(wait->dialog());
}

TEST_F(ServiceWaitTest, ASilentServiceIsGivenUpForTheReconnectDialogWhoseRetrySucceeds) {
  struct Case {
    const char *what;
    ServiceWait::Rules rules;
    float givenUpAfter;
  };
  const Case cases[] = {
      {"dim kept, first poll at once", {0.1f, 150, true, 10001}, 15.0f},
      {"overlay gone, first poll after 1 s", {1.0f, 150, false, 100001}, 15.9f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    answers.clear();
    useSilentService();
    wait = makeWait(c.rules);
    wait->start(serverTime);
    step(c.givenUpAfter - 0.05f);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(wait->dialog());
    step(0.1f);
    EXPECT_EQ(answers, std::vector<int>{-1});
    ASSERT_TRUE(wait->dialog());
    EXPECT_EQ(wait->dialog()->getLocalZOrder(), c.rules.dialogZOrder);
    if (c.rules.dimUnderDialog) {
      ASSERT_TRUE(overlay());
      EXPECT_EQ(overlay()->getChildrenCount(), 0u) << "only the dim layer under the dialog";
    } else {
      EXPECT_FALSE(overlay());
    }

    useService();
    tap("re_Button");
    EXPECT_FALSE(wait->dialog());
    ASSERT_TRUE(overlay());
    EXPECT_GT(overlay()->getChildrenCount(), 0u) << "a fresh overlay with its spinner";
    step(c.rules.firstPoll + 0.05f);
    EXPECT_EQ(answers, (std::vector<int>{-1, 1}));
    EXPECT_FALSE(wait->dialog());
    EXPECT_EQ(quits, 0);
    screen->removeAllChildren();
    tv::HttpClient::shared().shutdown();
  }
}

TEST_F(ServiceWaitTest, QuitLeavesItToTheScreen) {
  MyHttpLink::setBaseAddress("http://127.0.0.1:9/"); // nothing listens: a failure at once
  wait = makeWait({0.1f, 150, true, 10001});
  wait->start(serverTime);
  step(0.15f);
  ASSERT_TRUE(wait->dialog());
  tap("quit_Button");
  EXPECT_EQ(quits, 1);
}

// A screen that sends a second request on the first answer (the menu's upload, then its
// download) waits for that one, and its give-up time counts from it.
TEST_F(ServiceWaitTest, AFurtherRequestIsWaitedForAndRestartsTheCount) {
  wait = makeWait({0.1f, 150, true, 10001}, [this](int) {
    if (answers.size() > 1)
      return Next::Done;
    useSilentService();
    wait->send(serverTime);
    return Next::Waiting;
  });
  wait->start(serverTime);
  step(0.15f);
  ASSERT_EQ(answers, std::vector<int>{1});
  step(14.9f);
  EXPECT_EQ(answers, std::vector<int>{1});
  step(0.1f);
  EXPECT_EQ(answers, (std::vector<int>{1, -1}));
}

// A screen that goes while its request is out leaves nothing for the reply to reach.
TEST_F(ServiceWaitTest, AReplyAfterTheWaitIsGoneIsDropped) {
  wait = makeWait({1.0f, 150, true, 10001});
  wait->start(serverTime);
  wait.reset();
  screen->removeFromParent();
  step(1.5f);
  EXPECT_TRUE(answers.empty());
}

} // namespace
