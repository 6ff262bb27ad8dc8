/*
 * Runs a real loopback server and checks how one director step treats a request still unanswered.
 * Under virtual time the step holds on, in real time, until the reply comes or the client's
 * connect timeout has passed; under real time it goes straight on. Each test sets that timeout,
 * sends, steps, then looks at the collected replies or at steady_clock, which the virtual clock
 * leaves alone.
 */
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace tv {
namespace {

using namespace std::chrono_literals;

// A loopback server whose "/late" answers after 300 ms and whose "/silent" holds on for 1.5 s.
class VirtualClockWaitTest : public ::testing::Test {
protected:
  void SetUp() override {
    server_.Get("/late", [](const httplib::Request &, httplib::Response &res) {
      std::this_thread::sleep_for(300ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/silent", [](const httplib::Request &, httplib::Response &res) {
      std::this_thread::sleep_for(1500ms);
      res.set_content("too late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(1ms);
    // The client is shared by the whole process, so its timeout is kept here for TearDown to put
    // back.
    connectTimeout_ = HttpClient::shared().connectTimeout();
    Clock::useVirtualTime();
  }
  void TearDown() override {
    // Pending requests hold a callback that captures this fixture, so the client shuts down before
    // the fixture's members go.
    HttpClient::shared().shutdown();
    HttpClient::shared().setConnectTimeout(connectTimeout_);
    server_.stop();
    thread_.join();
    Director::shared().reset();
    Clock::useRealTime();
  }
  void send(const std::string &path) {
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port_) + path;
    request.onResponse = [this](const HttpResponse &response) {
      replies_.push_back(std::string(response.data.begin(), response.data.end()));
    };
    HttpClient::shared().send(request);
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  double connectTimeout_ = 0;
  std::vector<std::string> replies_;
};

TEST_F(VirtualClockWaitTest, TheNextFrameHandlesTheReplyAsIfTheServiceWereInstant) {
  HttpClient::shared().setConnectTimeout(10);
  send("/late");
  Director::shared().step(1.f / 60);
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0], "late");
}

TEST_F(VirtualClockWaitTest, ASilentServiceHoldsFramesOnlyUpToTheCap) {
  HttpClient::shared().setConnectTimeout(0.2);
  send("/silent");
  auto started = std::chrono::steady_clock::now();
  Director::shared().step(1.f / 60);
  EXPECT_TRUE(replies_.empty());
  // Past the cap the request no longer holds a frame back.
  for (int i = 0; i < 60; ++i)
    Director::shared().step(1.f / 60);
  // Fails if the first step waits out the 1.5 s answer, or if each of the 61 steps waits 0.2 s
  // again, 12.2 s in all.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1200ms);
  EXPECT_TRUE(replies_.empty());
}

TEST_F(VirtualClockWaitTest, TheRealClockNeverWaits) {
  Clock::useRealTime();
  HttpClient::shared().setConnectTimeout(10);
  send("/silent");
  auto started = std::chrono::steady_clock::now();
  Director::shared().step(1.f / 60);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

} // namespace
} // namespace tv
