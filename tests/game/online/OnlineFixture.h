#pragma once

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "game/online/MyHttpLink.h"
#include "game/online/PayloadCodec.h"
#include "game/online/RankingList.h"
#include "game/save/SaveSchema.h"
#include "tests/game/save/SaveFixture.h"

#include <httplib.h>

#include <mutex>
#include <thread>

// A save fixture with a fresh save, the service client pointed at a loopback server that
// records every request and answers with `status` and `body`, and the reply globals cleared.
class OnlineFixture : public SaveFixture {
protected:
  void SetUp() override {
    SaveFixture::SetUp();
    CreateDataBase();
    server_.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MyHttpLink::setBaseAddress(base());
    hlink = MyHttpLink::getInstanceHttpLink();
    isLink = isLink2 = isLink3 = isLink4 = isLink5 = 0;
    g_strData.clear();
    AllRankDate.clear();
    AllTimeDate.clear();
    a_PlayerRankStruct = {};
    a_PlayerTimeStruct = {};
  }

  void TearDown() override {
    tv::HttpClient::shared().shutdown();
    server_.stop();
    if (thread_.joinable())
      thread_.join();
    MyHttpLink::deleteMyLink();
    RankingList::del();
    tv::Director::shared().reset();
    SaveFixture::TearDown();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void answer(int status, const std::string &body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = body;
  }

  // One frame: on the virtual clock it waits for the reply and hands it to its handler.
  void frame() { tv::Director::shared().step(1.f / 60); }

  std::vector<std::string> targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

  // The plain parameter text of the last request, decoded as the service would.
  std::string lastPlainText() {
    std::vector<std::string> all = targets();
    if (all.empty())
      return "<no request>";
    std::string target = all.back();
    const std::string prefix = "/gameservice/index.php?data=";
    if (target.rfind(prefix, 0) != 0)
      return "<not encoded: " + target + ">";
    std::string text;
    PayloadError error = decodePayload(target.substr(prefix.size()), MyHttpLink::kDefaultRequestKey,
                                       MyHttpLink::kExpiry, text);
    return error == PayloadError::None ? text : std::string("<") + payloadErrorText(error) + ">";
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  int status_ = 200;
  std::string body_ = "{}";
};
