// The host's assets and HTTP as the game reaches them through the library, in a real JVM
// with the reference host.

#include <jni.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "platform/android/JniAssets.h"
#include "platform/android/JniHost.h"
#include "platform/android/JniHttp.h"
#include "tests/platform/android/Jvm.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace std::chrono_literals;

// Each test plugs a JNI-backed asset source or HTTP backend, built on `host`, into the
// process-wide FileUtils or HttpClient. TearDown unplugs both, so none of them serves a later
// test.
class PhoneHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    env = tv::test::startJvm();
    ASSERT_TRUE(env);
    hostClass = env->FindClass(TAVRIN_HOST_CLASS);
    ASSERT_TRUE(hostClass);
    host = std::make_shared<JniHost>(tv::test::jvm(), TAVRIN_HOST_CLASS);
  }
  void TearDown() override {
    tv::HttpClient::shared().setBackend(nullptr);
    tv::FileUtils::shared().setAssetSource(nullptr);
  }

  JNIEnv *env = nullptr;
  jclass hostClass = nullptr;
  std::shared_ptr<JniHost> host;
};

// Binary mode and the stream buffer keep each byte as it is on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PhoneHostTest, AssetsComeFromTheHostsFolderAndNothingOutsideIt) {
  jfieldID assets = env->GetStaticFieldID(hostClass, "assets", "Lcom/tavrin/host/FolderAssets;");
  jclass folderClass = env->FindClass("com/tavrin/host/FolderAssets");
  jobject folder =
      env->NewObject(folderClass, env->GetMethodID(folderClass, "<init>", "(Ljava/lang/String;)V"),
                     env->NewStringUTF(TAVRIN_BINARY_DIR "/assets"));
  // The library reaches the assets through this static field, so the folder object has to be in
  // place before the first lookup.
  env->SetStaticObjectField(hostClass, assets, folder);
  tv::FileUtils &files = tv::FileUtils::shared();
  // With no search paths nothing is found on disk, so what the lookups below find comes from the
  // host.
  files.setSearchPaths({});
  files.setAssetSource(std::make_shared<JniAssets>(host));

  std::optional<std::string> layout = files.getStringFromFile("UI/quit.json");
  ASSERT_TRUE(layout);
  EXPECT_EQ(*layout, fileText(TAVRIN_BINARY_DIR "/assets/UI/quit.json"));
  EXPECT_EQ(files.fullPathForFilename("UI/quit.json"), "UI/quit.json");
  struct Missing {
    const char *name;
    const char *why;
  };
  for (Missing missing :
       {Missing{"UI/no-such.json", "not in the folder"}, Missing{"../CMakeCache.txt", "outside the folder"},
        Missing{"UI", "a folder, not a file"}, Missing{"UI/\xff.json", "no text the JVM takes"}}) {
    SCOPED_TRACE(missing.why);
    EXPECT_FALSE(files.isFileExist(missing.name));
    EXPECT_FALSE(files.getDataFromFile(missing.name));
  }
  // The language's own picture first, the common one where it has none.
  files.setLanguage("en");
  EXPECT_EQ(files.fullPathForFilename("UI/common/c_connect_word.png"), "en/UI/common/c_connect_word.png");
  EXPECT_EQ(files.fullPathForFilename("UI/common/c_connect_frame.png"), "UI/common/c_connect_frame.png");
  // Language and search paths belong to the shared FileUtils and TearDown leaves them alone, so
  // the test puts them back itself.
  files.setLanguage("");
  // A file on the search paths is read from disk before the host is asked.
  tv::test::TempDir disk;
  std::filesystem::create_directories(disk.file("UI"));
  // The content differs from the host's copy, which shows which of the two was read. The temporary
  // stream closes at the end of the statement, so the text is on disk before the lookup.
  std::ofstream(disk.file("UI/quit.json")) << "{}";
  files.setSearchPaths({disk.path()});
  EXPECT_EQ(files.getStringFromFile("UI/quit.json"), "{}");
  files.setSearchPaths({});
}

// A service on loopback with the replies the cases want.
class Replies {
public:
  Replies() {
    // One request a connection, so that stopping waits for no kept-alive connection.
    server_.set_keep_alive_max_count(1);
    server_.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
      // The length is given because the text holds a zero byte: 4 + 1 + 4 + 1 = 10 bytes, where a
      // plain C string would end after "head".
      res.set_content(std::string("head\0tail\xff", 10), "application/octet-stream");
    });
    server_.Get("/fail", [](const httplib::Request &, httplib::Response &res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server_.Get("/limit", [](const httplib::Request &, httplib::Response &res) {
      res.set_content(std::string(tv::kMaxReplyBytes, 'x'), "text/plain");
    });
    server_.Get("/over", [](const httplib::Request &, httplib::Response &res) {
      // One byte past the limit must fail, while /limit, of exactly kMaxReplyBytes, must still
      // arrive whole.
      res.set_content(std::string(tv::kMaxReplyBytes + 1, 'x'), "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
      res.status = 302;
      res.set_header("Location", "/ok");
    });
    server_.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
      // Longer than the 0.3 s read timeout of the first HTTP test, and shorter than the 1000 ms
      // the shutdown test waits.
      std::this_thread::sleep_for(800ms);
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so the port is known to url() as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits about 5 s at most for the server to run before a test sends to it or stops it.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(1ms);
  }
  ~Replies() {
    // Stopping makes the listening call return, so the join can end; the thread must be joined
    // before it and the server are destroyed.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(PhoneHostTest, TheHostsHttpAnswersOnTheMainThreadWithinTheLimits) {
  Replies replies;
  tv::HttpClient &client = tv::HttpClient::shared();
  client.setBackend([this](tv::HttpBackend::Deliver deliver) {
    return std::make_unique<JniHttp>(host, std::move(deliver));
  });
  client.setConnectTimeout(2);
  client.setReadTimeout(0.3);
  struct Case {
    std::string url;
    // Whether an HTTP answer came at all: a 500 or an unfollowed 302 counts as one.
    bool reply;
    long status;
    std::size_t bytes;
    std::string why; // in the error of no reply
  };
  const Case cases[] = {
      {replies.url("/ok"), true, 200, 10, ""},
      {replies.url("/fail"), true, 500, 4, ""},
      {replies.url("/limit"), true, 200, tv::kMaxReplyBytes, ""},
      {replies.url("/over"), false, 0, 0, "longer than"},
      {replies.url("/moved"), true, 302, 0, ""}, // not followed, as libcurl does not
      {replies.url("/slow"), false, 0, 0, ""},   // past the transfer limit
      {"http://127.0.0.1:1/", false, 0, 0, ""},  // nothing listens
      {"ftp://127.0.0.1/", false, 0, 0, "only http and https"},
      {"http://127.0.0.1/\xff", false, 0, 0, "not text"},
  };
  // Sized up front, so each callback can write its own slot by index, in whatever order the
  // replies come.
  std::vector<tv::HttpResponse> answers(std::size(cases));
  std::vector<bool> answered(std::size(cases));
  const std::thread::id mainThread = std::this_thread::get_id();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    tv::HttpRequest request;
    request.url = cases[i].url;
    request.onResponse = [&, i](const tv::HttpResponse &response) {
      // Callbacks have to run inside dispatchResponses on this thread, not on the one that did the
      // fetch.
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      answers[i] = response;
      answered[i] = true;
    };
    client.send(std::move(request));
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  // Stops when all the cases are answered or after 10 s, so a lost answer fails the check below
  // instead of hanging the test.
  while (std::count(answered.begin(), answered.end(), true) < std::ptrdiff_t(std::size(cases)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);
    client.dispatchResponses();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    ASSERT_TRUE(answered[i]);
    EXPECT_EQ(answers[i].succeed, cases[i].reply) << answers[i].errorBuffer;
    EXPECT_EQ(answers[i].responseCode, cases[i].status);
    EXPECT_EQ(answers[i].data.size(), cases[i].bytes);
    if (!cases[i].reply) {
      EXPECT_NE(answers[i].errorBuffer.find(cases[i].why), std::string::npos) << answers[i].errorBuffer;
    }
  }
  // Comparing with the explicit length proves that the zero byte and 0xff came through Java
  // unchanged.
  EXPECT_EQ(std::string(answers[0].data.begin(), answers[0].data.end()), std::string("head\0tail\xff", 10));
  EXPECT_FALSE(client.hasRequestsInFlight());
  // The timeouts sit on the shared client, so the 0.3 s limit must not stay for later tests.
  client.setConnectTimeout(10);
  client.setReadTimeout(30);
}

TEST_F(PhoneHostTest, ARequestDroppedByShutdownIsNeverAnswered) {
  Replies replies;
  tv::HttpClient &client = tv::HttpClient::shared();
  client.setBackend([this](tv::HttpBackend::Deliver deliver) {
    return std::make_unique<JniHttp>(host, std::move(deliver));
  });
  bool answered = false;
  tv::HttpRequest request;
  request.url = replies.url("/slow");
  request.onResponse = [&](const tv::HttpResponse &) { answered = true; };
  client.send(std::move(request));
  // Drops the request while the server still holds its reply back. That reply is due after 800 ms,
  // so by the end of the 1000 ms wait a late answer would be there for dispatchResponses to hand
  // over.
  client.shutdown();
  std::this_thread::sleep_for(1000ms); // the host's fetch ends meanwhile
  client.dispatchResponses();
  EXPECT_FALSE(answered);
  // A dropped request must leave the in-flight count too, although it never got an answer.
  EXPECT_FALSE(client.hasRequestsInFlight());
}

} // namespace
