#pragma once

#include "engine/net/HttpResponse.h"

#include <functional>
#include <string>

// Status flags, one per request kind: 0 sent and no answer yet (cleared as the request is
// sent), 1 success, 2 HTTP failure, -1 no reply, 3 name rejected (avatar only).
extern int isLink;  // save: the leaderboard arrived
extern int isLink2; // avatar: name and avatar set
extern int isLink3; // server time
extern int isLink4; // get user data: g_strData holds the state string
extern int isLink5; // set user data

extern std::string g_strData; // the state string received

// The player's stored record as the service returns it.
struct PlayerInfoStruct {
  std::string id;
  std::string name;
  std::string data;
};
extern PlayerInfoStruct a_PlayerInfoStruct; // zeroed on each user-data reply

// The game-service client. Each request is sent on the engine's HTTP client and answered
// on the main thread by its handler, which stores the results and sets the request's flag
// (cleared when the request is sent), then calls the request's `done` with the flag's value.
class MyHttpLink {
public:
  static MyHttpLink *getInstanceHttpLink();
  static void deleteMyLink();

  // The service's base address (scheme, host, port and a trailing "/"); a missing "/" is added.
  static void setBaseAddress(const std::string &address);
  static const std::string &baseAddress();
  // The key every encoded request is encrypted with.
  static void setRequestKey(const std::string &key);
  static const std::string &requestKey();
  static constexpr const char *kDefaultRequestKey = "bnf_wepa_ryl6";
  static constexpr int kExpiry = 3600;
  static constexpr double kConnectTimeout = 10;

  // The payload encoding; empty when `text` is over the encodable length.
  static std::string encode(const std::string &text, const std::string &key, int expiry);

  // What a request's answer is handed to, on the main thread: the status its flag got.
  using Done = std::function<void(int status)>;

  // Requests; `sn` is the hashed device ID.
  void initDate(const std::string &sn, const std::string &name, int stage, int score, int avatar,
                const std::string &userdata, Done done = {}); // save -> isLink
  void ModificationDate(const std::string &sn, const std::string &name, int avatar,
                        Done done = {});                            // avatar -> isLink2
  void GetPlayerInfoFromNet(const std::string &sn, Done done = {}); // getUserData -> isLink4
  void SetPlayerInfoFromNet(const std::string &sn, const std::string &userdata, int avatar,
                            Done done = {}); // setUserData -> isLink5
  void SetDelHP(const std::string &v);       // useHP, reply ignored
  void GetServerTime(Done done = {});        // now.php -> isLink3

  // Reply handlers.
  void onHttpReq(const tv::HttpResponse &response);
  void onHttpReq2(const tv::HttpResponse &response);
  void onHttpReqGetInfo(const tv::HttpResponse &response);
  void onHttpReqSetInfo(const tv::HttpResponse &response);
  void onHttpReqTime(const tv::HttpResponse &response);
  void onHttpReqHP(const tv::HttpResponse &response);

  std::string m_strReply; // the body of the last reply read
  // The state strings of the last save and set-user-data requests, acknowledged by their replies.
  std::string m_strSavedData;
  std::string m_strSetData;

private:
  using Handler = void (MyHttpLink::*)(const tv::HttpResponse &);
  MyHttpLink();
  // `flag` is the request's status flag (null: none), `done` gets its value after the handler.
  void sendEncoded(std::string text, const char *action, Handler handler, int *flag, Done done);
  void send(const std::string &url, const char *tag, Handler handler, int *flag, Done done);
  void keepBody(const tv::HttpResponse &response);
};

// Callers keep the client here.
extern MyHttpLink *hlink;
