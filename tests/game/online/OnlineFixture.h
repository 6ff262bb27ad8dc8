#pragma once

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "game/online/MyHttpLink.h"
#include "protocol/PayloadCodec.h"
#include "game/online/RankingList.h"
#include "game/save/SaveSchema.h"
#include "tests/game/save/SaveFixture.h"
#include "tests/support/LoopbackService.h"

// A save fixture with a fresh save, the service client pointed at a loopback server that
// records every request and answers with `status` and `body`, and the reply globals cleared.
class OnlineFixture : public SaveFixture {
protected:
  void SetUp() override {
    SaveFixture::SetUp();
    CreateDataBase();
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
    service_.stop();
    MyHttpLink::deleteMyLink();
    RankingList::del();
    tv::Director::shared().reset();
    SaveFixture::TearDown();
  }

  std::string base() const { return service_.base(); }
  void answer(int status, const std::string &body) { service_.answer(status, body); }

  // One frame: on the virtual clock it waits for the reply and hands it to its handler.
  void frame() { tv::Director::shared().step(1.f / 60); }

  std::vector<std::string> targets() { return service_.targets(); }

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

  tv::test::LoopbackService service_;
};
