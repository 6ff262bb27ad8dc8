// The game-service client: each request's address and payload, sent on the engine's HTTP
// client, and the reply handlers that set its status flag and keep what came back.
#include "game/online/MyHttpLink.h"

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "game/common/HostBridge.h"
#include "game/online/RankingList.h"
#include "game/save/OtherData.h"
#include "protocol/PayloadCodec.h"

#ifndef TAVRIN_SERVICE_URL
// A build may define another address. It must end in "/", because request paths are appended
// directly and only setBaseAddress adds a missing one.
#define TAVRIN_SERVICE_URL "http://127.0.0.1:8080/"
#endif

int isLink = 0;
int isLink2 = 0;
int isLink3 = 0;
int isLink4 = 0;
int isLink5 = 0;
std::string g_strData;
PlayerInfoStruct a_PlayerInfoStruct;
MyHttpLink *hlink = nullptr;

namespace {

// The single client, made on first use. Replies look it up here when they arrive instead of
// holding a pointer of their own.
MyHttpLink *g_pLink = nullptr;
// Address and key live outside the client, so they can be set before it exists and outlast
// deleteMyLink.
std::string g_strBaseAddress = TAVRIN_SERVICE_URL;
std::string g_strRequestKey = MyHttpLink::kDefaultRequestKey;

// True for an HTTP 200 reply; otherwise sets `flag` to -1 for no reply, 2 for another status.
bool isAnswered(const tv::HttpResponse &response, int &flag) {
  if (response.succeed && response.responseCode == 200)
    return true;
  // On success the flag stays untouched at 0; the handler sets it once the body has been read.
  flag = response.succeed ? 2 : -1;
  return false;
}

} // namespace

MyHttpLink::MyHttpLink() {
  // The timeout is set on the shared HTTP client, so it holds for whatever else is sent through
  // it.
  tv::HttpClient::shared().setConnectTimeout(kConnectTimeout);
}

MyHttpLink *MyHttpLink::getInstanceHttpLink() {
  if (!g_pLink)
    g_pLink = new MyHttpLink;
  return g_pLink;
}

// Clears `hlink` too when it points at this client, so that it does not dangle. A later
// getInstanceHttpLink makes a new client with empty strings.
void MyHttpLink::deleteMyLink() {
  if (hlink == g_pLink)
    hlink = nullptr;
  delete g_pLink;
  g_pLink = nullptr;
}

void MyHttpLink::setBaseAddress(const std::string &address) {
  g_strBaseAddress = address;
  // An address ending in ":8080" becomes ":8080/", and an empty one becomes "/".
  if (g_strBaseAddress.empty() || g_strBaseAddress.back() != '/')
    g_strBaseAddress += '/';
}

const std::string &MyHttpLink::baseAddress() {
  return g_strBaseAddress;
}

void MyHttpLink::setRequestKey(const std::string &key) {
  g_strRequestKey = key;
}

const std::string &MyHttpLink::requestKey() {
  return g_strRequestKey;
}

std::string MyHttpLink::encode(const std::string &text, const std::string &key, int expiry) {
  // A text that cannot be encoded comes back empty, which sendEncoded takes as the sign not to
  // send.
  return encodePayload(text, key, expiry).value_or("");
}

void MyHttpLink::initDate(const std::string &sn, const std::string &name, int stage, int score, int avatar,
                          const std::string &userdata, Done done) {
  std::string text = "r=save&sn=" + sn + "&name=" + name + "&stage=" + std::to_string(stage) +
                     "&score=" + std::to_string(score) + "&avatar=" + std::to_string(avatar);
  if (!userdata.empty())
    text += "&userdata=" + userdata;
  // Stored before sending, since onHttpReq reads it and may run before sendEncoded returns. An
  // empty string means that the reply acknowledges no state.
  m_strSavedData = userdata;
  sendEncoded(text, "save", &MyHttpLink::onHttpReq, &isLink, std::move(done));
}

void MyHttpLink::ModificationDate(const std::string &sn, const std::string &name, int avatar, Done done) {
  sendEncoded("r=avatar&sn=" + sn + "&name=" + name + "&avatar=" + std::to_string(avatar), "avatar",
              &MyHttpLink::onHttpReq2, &isLink2, std::move(done));
}

void MyHttpLink::GetPlayerInfoFromNet(const std::string &sn, Done done) {
  sendEncoded("r=getUserData&sn=" + sn, "getUserData", &MyHttpLink::onHttpReqGetInfo, &isLink4,
              std::move(done));
}

void MyHttpLink::SetPlayerInfoFromNet(const std::string &sn, const std::string &userdata, int avatar,
                                      Done done) {
  std::string text = "r=setUserData&sn=" + sn + "&userdata=" + userdata;
  // An avatar of -1 leaves the field out of the request.
  if (avatar != -1)
    text += "&avatar=" + std::to_string(avatar);
  m_strSetData = userdata;
  sendEncoded(text, "setUserData", &MyHttpLink::onHttpReqSetInfo, &isLink5, std::move(done));
}

void MyHttpLink::SetDelHP(const std::string &v) {
  // Flag and `done` are both left out: `done` is called with the flag's value, so a request
  // without a flag must not pass one.
  sendEncoded("r=useHP&sn=" + hashedDeviceID() + "&v=" + v, "useHP", &MyHttpLink::onHttpReqHP, nullptr, {});
}

void MyHttpLink::GetServerTime(Done done) {
  // This request carries no payload, so it skips the encoding, the key and the platform field.
  send(g_strBaseAddress + "gameservice/now.php", "now", &MyHttpLink::onHttpReqTime, &isLink3,
       std::move(done));
}

void MyHttpLink::sendEncoded(std::string text, const char *action, Handler handler, int *flag, Done done) {
  if (hostPlatform() == 1)
    text += "&platform=ios";
  std::string data = encode(text, g_strRequestKey, kExpiry);
  if (data.empty()) {
    // Nothing of the game comes near the limit; should something, the request ends as
    // unanswered so that the waiting screen offers its retry instead of hanging.
    tv::log("service: the %s request of %zu bytes is over the %zu-byte limit; not sent", action, text.size(),
            kMaxPayloadText);
    tv::HttpResponse response;
    response.errorBuffer = "payload too long";
    // The same steps as for a real reply: clear the flag, run the handler, then `done`. Here they
    // all happen before the request method returns, so a caller must be ready for `done` at once.
    if (flag)
      *flag = 0;
    (this->*handler)(response);
    if (done)
      done(*flag);
    return;
  }
  send(g_strBaseAddress + "gameservice/index.php?data=" + data, action, handler, flag, std::move(done));
}

void MyHttpLink::send(const std::string &url, const char *tag, Handler handler, int *flag, Done done) {
  // Cleared before sending, so that a screen polling the flag does not take the previous request's
  // answer for this one.
  if (flag)
    *flag = 0;
  tv::HttpRequest request;
  request.url = url;
  request.tag = tag;
  // The reply goes to the client alive when it arrives: it may have been deleted meanwhile.
  request.onResponse = [handler, flag, done = std::move(done)](const tv::HttpResponse &response) {
    // With no client alive the reply is dropped: the flag stays as it is and `done` is not called.
    if (!g_pLink)
      return;
    (g_pLink->*handler)(response);
    // Runs after the handler, which has just set the flag. The pointer is still good because the
    // flags are globals, not members of the client.
    if (done)
      done(*flag);
  };
  tv::HttpClient::shared().send(std::move(request));
}

void MyHttpLink::keepBody(const tv::HttpResponse &response) {
  m_strReply.assign(response.data.begin(), response.data.end());
}

void MyHttpLink::onHttpReq(const tv::HttpResponse &response) {
  if (!isAnswered(response, isLink))
    return;
  keepBody(response);
  std::vector<TotalRankStruct> list = RankingList::getMyInstance(m_strReply)->readJsonDte();
  // A lone entry of iType 0 does not count as a leaderboard: the request ends with status 2 and
  // the previous board stays.
  if (list.size() == 1 && list[0].iType == 0) {
    isLink = 2;
    return;
  }
  a_PlayerRankStruct = *RankingList::rk->m_pOwnRank;
  AllRankDate.clear();
  for (const TotalRankStruct &entry : list)
    AllRankDate.push_back({entry.strName, entry.lScore, entry.iAvatar, 1, 0});
  // Hands over the string that was sent, not the current state, which may have changed while the
  // request was under way.
  if (g_pOtherData && !m_strSavedData.empty())
    g_pOtherData->MarkDelivered(m_strSavedData);
  // Set last, so whoever sees 1 finds the board and the player's own rank already in place.
  isLink = 1;
}

// Unlike the other handlers that set a flag, this one reads the body whatever the HTTP status,
// because the verdict is a code inside it: 10000 gives 3, 200 gives 1 and any other code gives -1.
void MyHttpLink::onHttpReq2(const tv::HttpResponse &response) {
  if (!response.succeed) {
    isLink2 = -1;
    return;
  }
  keepBody(response);
  int code = RankingList::getMyInstance(m_strReply)->writeNameCallback();
  isLink2 = code == 10000 ? 3 : code == 200 ? 1 : -1;
}

void MyHttpLink::onHttpReqGetInfo(const tv::HttpResponse &response) {
  if (!isAnswered(response, isLink4))
    return;
  keepBody(response);
  // Emptied before parsing, so a reply without usable data does not leave the previous player's
  // record behind.
  a_PlayerInfoStruct = {};
  std::string info = RankingList::getMyInstance(m_strReply)->readJsonPlayerInfo();
  if (info.empty()) {
    isLink4 = -1;
    return;
  }
  size_t separator = info.find(';');
  // Cuts at the first ";" only: "7;a;b" gives "a;b", while a string without one is kept whole.
  g_strData = separator == std::string::npos ? info : info.substr(separator + 1);
  isLink4 = 1;
}

void MyHttpLink::onHttpReqSetInfo(const tv::HttpResponse &response) {
  if (response.succeed && response.responseCode == 400 && g_pOtherData) {
    // Refused for what it holds, which no retry changes: the service's copy stands.
    tv::log("service: the state string was refused; the service's copy is kept");
    g_pOtherData->ForgetUnsent();
  }
  // A refused string also comes through here and ends with status 2, so the caller still sees a
  // failure.
  if (!isAnswered(response, isLink5))
    return;
  keepBody(response);
  if (g_pOtherData)
    g_pOtherData->MarkDelivered(m_strSetData);
  isLink5 = 1;
}

void MyHttpLink::onHttpReqTime(const tv::HttpResponse &response) {
  if (!isAnswered(response, isLink3))
    return;
  keepBody(response);
  RankingList *reply = RankingList::getMyInstance(m_strReply);
  reply->readJsonTime();
  // A reply without a time counts as a failure, and the time received earlier is kept.
  if (!reply->m_pTime) {
    isLink3 = 2;
    return;
  }
  // Cleared first, so the list holds just the newest time.
  AllTimeDate.clear();
  a_PlayerTimeStruct = *reply->m_pTime;
  AllTimeDate.push_back(a_PlayerTimeStruct);
  isLink3 = 1;
}

// Has to exist because `send` runs a handler for every reply that reaches a live client.
void MyHttpLink::onHttpReqHP(const tv::HttpResponse &) {
  // The service's answer to a stamina report changes nothing here.
}
