#include "game/save/SaveSchema.h"
#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <future>

namespace {

// The desktop host's order: listen at once, open the database later on another thread.
std::future<httplib::Result> getUserData(int port) {
  return std::async(std::launch::async, [port] {
    httplib::Client client("127.0.0.1", port);
    std::string data = encodePayload("r=getUserData&sn=" + md5Hex("device 1"), "bnf_wepa_ryl6", 3600).value();
    return client.Get("/gameservice/index.php?data=" + data);
  });
}

TEST(ListenFirstTest, ARequestSentBeforeTheDatabaseIsOpenWaitsForIt) {
  tv::test::TempDir dir;
  ServiceOptions options;
  options.dataDir = dir.path();
  GameService service(options);
  std::string error;
  ASSERT_TRUE(service.listen(error)) << error;
  ASSERT_GT(service.port(), 0);

  std::future<httplib::Result> reply = getUserData(service.port());
  EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  ASSERT_TRUE(service.start(error)) << error;
  httplib::Result result = reply.get();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200) << result->body;
  rapidjson::Document json;
  json.Parse(result->body.c_str());
  EXPECT_EQ(std::string(json["data"]["data"].GetString()), kFirstRunStateString);
}

TEST(ListenFirstTest, WithoutItsDatabaseItAnswersADatabaseErrorRatherThanLeaveRequestsWaiting) {
  tv::test::TempDir dir;
  std::ofstream(dir.file("taken")) << "a file where the data folder should be";
  ServiceOptions options;
  options.dataDir = dir.file("taken");
  GameService service(options);
  std::string error;
  ASSERT_TRUE(service.listen(error)) << error;
  EXPECT_FALSE(service.start(error));
  EXPECT_FALSE(error.empty());

  httplib::Result result = getUserData(service.port()).get();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 500);
  EXPECT_NE(result->body.find("50000"), std::string::npos) << result->body;
}

} // namespace
