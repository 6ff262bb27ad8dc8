/*
 * Checks the client of the game service from both ends: the requests it sends and what it makes of
 * the replies. A request goes out through hlink, the test server records its target and answers,
 * and frame() lets the reply reach its handler. The handler reports through a global flag, isLink
 * to isLink5, one for each kind of request, and fills the global result records. Tests therefore
 * reset a flag, or give it a marker value, where an earlier result could be mistaken for a new
 * one.
 */
#include "tests/game/online/OnlineFixture.h"

#include <functional>

namespace {

using MyHttpLinkTest = OnlineFixture;

// 32 lower-case hex characters, the same form as hashedDeviceID() gives.
const std::string kSn = "0123456789abcdef0123456789abcdef";

TEST_F(MyHttpLinkTest, EachRequestCarriesItsParametersInOrder) {
  struct Case {
    std::function<void()> send;
    int platform;
    std::string text;
  };
  std::string device = hashedDeviceID();
  // The texts are compared after decoding. Empty user data and an avatar of -1 leave their
  // parameter out, while avatar 0 is sent. Platform 1 adds "&platform=ios" at the very end; 0 and
  // 102 add nothing. Values go in as they are, so the name "a b&c" is not escaped.
  const Case cases[] = {
      {[] { hlink->initDate(kSn, "ann", 204, 1500, 2, "H:5;"); }, 0,
       "r=save&sn=" + kSn + "&name=ann&stage=204&score=1500&avatar=2&userdata=H:5;"},
      {[] { hlink->initDate(kSn, "ann", 101, 0, 0, ""); }, 0,
       "r=save&sn=" + kSn + "&name=ann&stage=101&score=0&avatar=0"},
      {[] { hlink->initDate(kSn, "ann", 101, 0, 0, "H:5;"); }, 1,
       "r=save&sn=" + kSn + "&name=ann&stage=101&score=0&avatar=0&userdata=H:5;&platform=ios"},
      {[] { hlink->ModificationDate(kSn, "a b&c", 3); }, 1,
       "r=avatar&sn=" + kSn + "&name=a b&c&avatar=3&platform=ios"},
      {[] { hlink->GetPlayerInfoFromNet(kSn); }, 0, "r=getUserData&sn=" + kSn},
      {[] { hlink->SetPlayerInfoFromNet(kSn, "M:1;", -1); }, 0, "r=setUserData&sn=" + kSn + "&userdata=M:1;"},
      {[] { hlink->SetPlayerInfoFromNet(kSn, "M:1;", 2); }, 1,
       "r=setUserData&sn=" + kSn + "&userdata=M:1;&avatar=2&platform=ios"},
      {[] { hlink->SetDelHP("-1"); }, 0, "r=useHP&sn=" + device + "&v=-1"},
      {[] { hlink->SetDelHP("5"); }, 102, "r=useHP&sn=" + device + "&v=5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    bridge_.platform = c.platform;
    // targets() grows over the whole test, so each case counts from what was there before.
    size_t before = targets().size();
    c.send();
    frame();
    ASSERT_EQ(targets().size(), before + 1);
    EXPECT_EQ(lastPlainText(), c.text);
  }
}

TEST_F(MyHttpLinkTest, TheClockIsAPlainGetWithoutPayloadOrPlatform) {
  bridge_.platform = 1;
  hlink->GetServerTime();
  frame();
  ASSERT_EQ(targets().size(), 1u);
  EXPECT_EQ(targets()[0], "/gameservice/now.php");
}

TEST_F(MyHttpLinkTest, TheBaseAddressAndKeyAreSettings) {
  MyHttpLink::setBaseAddress(base() + "sub");
  // The missing slash at the end is added, so that paths can be appended directly.
  EXPECT_EQ(MyHttpLink::baseAddress(), base() + "sub/");
  MyHttpLink::setRequestKey("another key");
  hlink->GetPlayerInfoFromNet(kSn);
  frame();
  // The key is a static setting that would carry over into later tests. It is put back before the
  // first ASSERT, which could end this test early.
  MyHttpLink::setRequestKey(MyHttpLink::kDefaultRequestKey);
  ASSERT_EQ(targets().size(), 1u);
  EXPECT_EQ(targets()[0].rfind("/sub/gameservice/index.php?data=", 0), 0u) << targets()[0];
  std::string text;
  // 32 is the length of "/sub/gameservice/index.php?data=", so the rest is the payload alone. It
  // opens only with the key that was set when the request was made.
  EXPECT_EQ(decodePayload(targets()[0].substr(32), "another key", MyHttpLink::kExpiry, text),
            PayloadError::None);
  EXPECT_EQ(tv::HttpClient::shared().connectTimeout(), 10);
}

TEST_F(MyHttpLinkTest, AnOverlongRequestIsNotSentAndEndsAsNoReply) {
  // The 800 characters of user data alone are over the limit of 721 bytes.
  hlink->SetPlayerInfoFromNet(kSn, std::string(800, 'x'), -1);
  // The flag is set within the call, before any frame has run, so a waiting screen sees a normal
  // failure.
  EXPECT_EQ(isLink5, -1);
  frame();
  EXPECT_TRUE(targets().empty());
  EXPECT_TRUE(logged("over the 721-byte limit"));
}

// A reply as the HTTP client hands it over; status 0 is no reply at all.
tv::HttpResponse reply(long status, const std::string &body) {
  tv::HttpResponse response;
  // Any status other than 0 counts as a reply, even 500; the handlers have to judge the status
  // themselves.
  response.succeed = status != 0;
  response.responseCode = status;
  response.data.assign(body.begin(), body.end());
  return response;
}

// Mixes the forms a reply can take: numbers as text, plain JSON numbers and a name that is null.
const std::string kBoard =
    R"({"code":200,"data":{"myRank":"4","myScore":"900","myAvatarID":"1","top":[)"
    R"({"name":"ann","avatar":"0","score":"1200"},{"name":null,"avatar":"2","score":"350"},)"
    R"({"name":"bo","avatar":3,"score":300}]}})";

// Calls the handlers directly with made-up replies, without any network. For all five, 1 is
// success and -1 is no reply, but a bad reply is not reported alike: the save and time handlers
// give 2 for garbage, the avatar and user data handlers -1.
TEST_F(MyHttpLinkTest, EachHandlerSetsItsFlag) {
  struct Case {
    const char *what;
    void (MyHttpLink::*handler)(const tv::HttpResponse &);
    int *flag;
    long status;
    std::string body;
    int expected;
  };
  const std::string player = R"({"code":200,"data":{"id":"7","name":"abc","data":"M:1;"}})";
  const std::string time = R"({"t":1767225600,"year":2026,"month":1,"day":1,"hour":0,"minute":0,"second":0})";
  // An error status outweighs a good body: "save 500" and "time 503" carry valid data and still
  // give 2. The avatar handler goes by the code in the body instead, so 10000 gives 3 even with
  // status 400. The handler for setting user data looks at the status only, as "anything" is
  // accepted.
  const Case cases[] = {
      {"save ok", &MyHttpLink::onHttpReq, &isLink, 200, kBoard, 1},
      {"save empty top", &MyHttpLink::onHttpReq, &isLink, 200, R"({"code":200,"data":{"top":[]}})", 1},
      {"save code 500", &MyHttpLink::onHttpReq, &isLink, 200, R"({"code":500})", 2},
      {"save 500", &MyHttpLink::onHttpReq, &isLink, 500, kBoard, 2},
      {"save no reply", &MyHttpLink::onHttpReq, &isLink, 0, "", -1},
      {"save garbage", &MyHttpLink::onHttpReq, &isLink, 200, "<html>", 2},
      {"save truncated", &MyHttpLink::onHttpReq, &isLink, 200, kBoard.substr(0, 40), 2},
      {"save code as text", &MyHttpLink::onHttpReq, &isLink, 200, R"({"code":"200","data":5})", 1},
      {"save wrong types", &MyHttpLink::onHttpReq, &isLink, 200,
       R"({"code":200,"data":{"myRank":[],"top":{"x":1}}})", 1},
      {"avatar ok", &MyHttpLink::onHttpReq2, &isLink2, 200, R"({"code":200})", 1},
      {"avatar taken", &MyHttpLink::onHttpReq2, &isLink2, 400, R"({"code":10000})", 3},
      {"avatar other", &MyHttpLink::onHttpReq2, &isLink2, 200, R"({"code":1})", -1},
      {"avatar garbage", &MyHttpLink::onHttpReq2, &isLink2, 200, "{", -1},
      {"avatar code wrong type", &MyHttpLink::onHttpReq2, &isLink2, 200, R"({"code":{}})", -1},
      {"avatar no reply", &MyHttpLink::onHttpReq2, &isLink2, 0, "", -1},
      {"time ok", &MyHttpLink::onHttpReqTime, &isLink3, 200, time, 1},
      {"time missing keys", &MyHttpLink::onHttpReqTime, &isLink3, 200, R"({"t":5})", 1},
      {"time garbage", &MyHttpLink::onHttpReqTime, &isLink3, 200, "nope", 2},
      {"time array", &MyHttpLink::onHttpReqTime, &isLink3, 200, "[1,2]", 2},
      {"time 503", &MyHttpLink::onHttpReqTime, &isLink3, 503, time, 2},
      {"time no reply", &MyHttpLink::onHttpReqTime, &isLink3, 0, "", -1},
      {"info ok", &MyHttpLink::onHttpReqGetInfo, &isLink4, 200, player, 1},
      {"info code 404", &MyHttpLink::onHttpReqGetInfo, &isLink4, 200, R"({"code":404,"data":{}})", -1},
      {"info no data", &MyHttpLink::onHttpReqGetInfo, &isLink4, 200, R"({"code":200})", -1},
      {"info data not text", &MyHttpLink::onHttpReqGetInfo, &isLink4, 200,
       R"({"code":200,"data":{"name":"a","data":7}})", -1},
      {"info truncated", &MyHttpLink::onHttpReqGetInfo, &isLink4, 200, player.substr(0, 30), -1},
      {"info 500", &MyHttpLink::onHttpReqGetInfo, &isLink4, 500, player, 2},
      {"info no reply", &MyHttpLink::onHttpReqGetInfo, &isLink4, 0, "", -1},
      {"set ok", &MyHttpLink::onHttpReqSetInfo, &isLink5, 200, "anything", 1},
      {"set 400", &MyHttpLink::onHttpReqSetInfo, &isLink5, 400, "{}", 2},
      {"set no reply", &MyHttpLink::onHttpReqSetInfo, &isLink5, 0, "", -1},
  };
  // The flag is zeroed first because many cases share one, and 0 is not among the expected values:
  // a handler that leaves it alone fails the check.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    *c.flag = 0;
    (hlink->*c.handler)(reply(c.status, c.body));
    EXPECT_EQ(*c.flag, c.expected);
  }
}

TEST_F(MyHttpLinkTest, TheLeaderboardReplyFillsTheResults) {
  // The reply has no name for the player's own record, so it is taken from the local save, which
  // must be loaded for the comparison.
  data_.LoadOtherDataToSql();
  answer(200, kBoard);
  hlink->initDate(kSn, "ann", 101, 0, 0, "");
  frame();
  ASSERT_EQ(isLink, 1);
  EXPECT_EQ(a_PlayerRankStruct.iRank, 4);
  EXPECT_EQ(a_PlayerRankStruct.lScore, 900);
  EXPECT_EQ(a_PlayerRankStruct.iAvatar, 1);
  EXPECT_EQ(a_PlayerRankStruct.strName, data_.m_strPlayName);
  EXPECT_EQ(p_name, data_.m_strPlayName);
  ASSERT_EQ(AllRankDate.size(), 3u);
  EXPECT_EQ(AllRankDate[0].strName, "ann");
  EXPECT_EQ(AllRankDate[0].lScore, 1200);
  EXPECT_EQ(AllRankDate[1].strName, "???");
  EXPECT_EQ(AllRankDate[1].iAvatar, 2);
  EXPECT_EQ(AllRankDate[1].lScore, 350);
  EXPECT_EQ(AllRankDate[2].iAvatar, 3) << "JSON numbers are read as well";
  EXPECT_EQ(AllRankDate[2].lScore, 300);

  // A later reply replaces the list.
  answer(200, R"({"code":200,"data":{"top":[{"name":"zed","avatar":"1","score":"5"}]}})");
  isLink = 0;
  hlink->initDate(kSn, "ann", 101, 0, 0, "");
  frame();
  ASSERT_EQ(AllRankDate.size(), 1u);
  EXPECT_EQ(AllRankDate[0].strName, "zed");
}

TEST_F(MyHttpLinkTest, TheUserDataReplyKeepsWhatFollowsTheName) {
  answer(200, R"({"code":200,"data":{"id":"1","name":"abc","data":"H:5;W:2000000;"}})");
  hlink->GetPlayerInfoFromNet(kSn);
  frame();
  EXPECT_EQ(isLink4, 1);
  // Only the inner "data" text is kept here, with its colons and semicolons untouched; the full
  // body stays in m_strReply.
  EXPECT_EQ(g_strData, "H:5;W:2000000;");
  EXPECT_EQ(hlink->m_strReply, R"({"code":200,"data":{"id":"1","name":"abc","data":"H:5;W:2000000;"}})");
}

TEST_F(MyHttpLinkTest, TheTimeReplyIsTheOneRecordKept) {
  answer(200, R"({"t":1767225600,"year":"2026","month":1,"day":2,"hour":3,"minute":4,"second":5})");
  // Two empty records are put in first, so that a handler that appends would leave three instead
  // of one.
  AllTimeDate.push_back({});
  AllTimeDate.push_back({});
  hlink->GetServerTime();
  frame();
  ASSERT_EQ(isLink3, 1);
  ASSERT_EQ(AllTimeDate.size(), 1u);
  const PlayerTimeStruct &t = AllTimeDate[0];
  EXPECT_EQ((std::vector<int>{t.t, t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::vector<int>{1767225600, 2026, 1, 2, 3, 4, 5}));
  EXPECT_EQ(a_PlayerTimeStruct.t, 1767225600);

  // A key missing: the record stays all zero.
  answer(200, R"({"t":1767225600,"year":2026})");
  // The time is all or nothing: with the month and the rest missing, even the t that was sent is
  // not kept. The flag still reports 1, so a reader has to expect a zero record.
  hlink->GetServerTime();
  frame();
  EXPECT_EQ(isLink3, 1);
  EXPECT_EQ(AllTimeDate.at(0).t, 0);
}

TEST_F(MyHttpLinkTest, AnUnansweredAvatarRequestLeavesTheOtherFlags) {
  service_.stop();
  // 7 is a marker that no handler sets, so any write to this flag would show.
  isLink = 7;
  hlink->ModificationDate(kSn, "ann", 1);
  frame();
  EXPECT_EQ(isLink2, -1);
  EXPECT_EQ(isLink, 7);
}

TEST_F(MyHttpLinkTest, ARepliesArrivingAfterTheClientIsGoneAreDropped) {
  hlink->GetServerTime();
  // The client goes away while its request is still under way; the frame below would deliver the
  // reply, and the flag must stay 0.
  MyHttpLink::deleteMyLink();
  EXPECT_EQ(hlink, nullptr);
  frame();
  EXPECT_EQ(isLink3, 0);
}

} // namespace
