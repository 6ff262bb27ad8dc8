/*
 * Runs the shared HttpClient against a real httplib server on a loopback port. The test thread
 * sends requests, then polls dispatch(), which lets the client call the handlers on that thread
 * and fills responses_; the server's handlers run on other threads and meet the test only through
 * the gate's mutex and condition variable. As the client is one instance for the whole process,
 * the fixture shuts it down and restores its timeouts after each test. The last test uses no
 * fixture: its child process exits before any reply has come.
 */
#include "engine/net/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>

namespace tv {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The length is given because the plain C string constructor would stop at the NUL and keep 4 of
// the 10 bytes. A client that handled bodies as C strings would fail on this one.
const std::string kBinaryBody("head\0tail\xff", 10);

// A listening socket on an ephemeral loopback port; the kernel completes
// connections to it even though nobody ever accepts them.
struct LoopbackSocket {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;

  explicit LoopbackSocket(bool listening) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address makes the kernel pick a free port, and getsockname() reads back
    // which one. If either call fails, port stays 0, which callers can test for.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    if (listening)
      listen(fd, 4);
  }
  ~LoopbackSocket() { close(fd); }
};

class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    connectTimeout_ = client().connectTimeout();
    readTimeout_ = client().readTimeout();

    server_.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
      res.set_content(kBinaryBody, "application/octet-stream");
    });
    server_.Get("/fail", [](const httplib::Request &, httplib::Response &res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server_.Get(R"(/echo/(\w+))", [](const httplib::Request &req, httplib::Response &res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    // A body of exactly the length asked for, announced or streamed in chunks.
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
      res.set_content(std::string(std::stoul(req.matches[1].str()), 'x'), "text/plain");
    });
    server_.Get("/endless", [](const httplib::Request &, httplib::Response &res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink &sink) {
        static const std::string chunk(64 * 1024, 'x');
        return sink.write(chunk.data(), chunk.size()); // until the client goes
      });
    });
    // Holds its reply until the test opens the gate (bounded, so teardown never hangs).
    server_.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
      std::unique_lock lock(gateMutex_);
      // Counted under the lock before the wait, so waitForSlowEntered() returning true means the
      // request is inside this handler. One condition variable serves both directions, hence
      // notify_all() and a predicate on each side.
      ++slowEntered_;
      gateChanged_.notify_all();
      gateChanged_.wait_for(lock, 5s, [this] { return gateOpen_; });
      res.set_content("slow", "text/plain");
    });

    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    serverThread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server_.is_running());
  }

  // Runs even when an assertion in SetUp() failed, hence the joinable() check. The gate opens
  // before stop() so that a held /slow handler returns at once instead of sitting out its 5 s, and
  // the join comes before the members those handlers use are destroyed.
  void TearDown() override {
    client().shutdown();
    openGate();
    server_.stop();
    if (serverThread_.joinable())
      serverThread_.join();
    client().setConnectTimeout(connectTimeout_);
    client().setReadTimeout(readTimeout_);
  }

  static HttpClient &client() { return HttpClient::shared(); }

  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A request whose handler records the response and checks where it runs.
  HttpRequest request(const std::string &target, const std::string &tag) {
    HttpRequest request;
    request.url = target;
    request.tag = tag;
    request.userData = this;
    // inDispatch_ is true only while dispatch() runs, so a handler called straight from send()
    // fails even though the thread is right. Copying the response keeps it past the callback.
    request.onResponse = [this](const HttpResponse &response) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);
      EXPECT_TRUE(inDispatch_);
      responses_.push_back(response);
    };
    return request;
  }

  void dispatch() {
    inDispatch_ = true;
    client().dispatchResponses();
    inDispatch_ = false;
  }

  // Dispatches replies, a millisecond apart, until `count` have arrived or 5 s pass.
  bool dispatchUntil(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (responses_.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
      dispatch();
    }
    // The count is a total for the whole test, so a wait for 3 is followed by a wait for 4.
    // Equality makes a surplus fail too: two replies in one dispatch while waiting for 1 give
    // false.
    return responses_.size() == count;
  }

  bool waitForSlowEntered(int count) {
    std::unique_lock lock(gateMutex_);
    return gateChanged_.wait_for(lock, 5s, [&] { return slowEntered_ >= count; });
  }

  void openGate() {
    std::lock_guard lock(gateMutex_);
    gateOpen_ = true;
    gateChanged_.notify_all();
  }

  // Gives the first match or null. The pointer goes into responses_, so it must not be kept across
  // a dispatch, which may grow the vector and move its elements.
  const HttpResponse *responseTagged(const std::string &tag) const {
    for (const HttpResponse &response : responses_)
      if (response.request.tag == tag)
        return &response;
    return nullptr;
  }

  httplib::Server server_;
  std::thread serverThread_;
  int port_ = 0;

  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  bool gateOpen_ = false;
  int slowEntered_ = 0;

  const std::thread::id mainThread_ = std::this_thread::get_id();
  bool inDispatch_ = false;
  std::vector<HttpResponse> responses_;

  double connectTimeout_ = 0;
  double readTimeout_ = 0;
};

TEST_F(HttpClientTest, ReplyOfAnyStatusReachesTheHandlerWithItsBytes) {
  struct Case {
    std::string path;
    long code;
    std::string body;
  };
  // succeed says that a reply came, isSuccessStatus() that its code was a success: 500 and 404 set
  // the first and not the second. No handler is set for /missing, so the server itself answers
  // 404.
  const Case cases[] = {{"/ok", 200, kBinaryBody}, {"/fail", 500, "oops"}, {"/missing", 404, ""}};
  for (const Case &c : cases)
    client().send(request(url(c.path), c.path));
  ASSERT_TRUE(dispatchUntil(std::size(cases)));

  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse *response = responseTagged(c.path);
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->succeed);
    EXPECT_EQ(response->responseCode, c.code);
    EXPECT_EQ(std::string(response->data.begin(), response->data.end()), c.body);
    EXPECT_EQ(response->isSuccessStatus(), c.code == 200);
    EXPECT_EQ(response->errorBuffer, "");
    EXPECT_EQ(response->request.url, url(c.path));
    EXPECT_EQ(response->request.userData, this);
  }
}

// A service that only binds at start serves from the first request on, which waits in its
// queue while it starts.
TEST_F(HttpClientTest, TheFirstRequestStartsWhatItTalksToAndWaitsForIt) {
  httplib::Server late;
  late.Get("/late",
           [](const httplib::Request &, httplib::Response &res) { res.set_content("late", "text/plain"); });
  int port = late.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving;
  int prepared = 0;
  client().beforeFirstRequest([&] {
    ++prepared;
    serving = std::thread([&] { late.listen_after_bind(); });
  });
  EXPECT_EQ(prepared, 0);
  const std::string target = "http://127.0.0.1:" + std::to_string(port) + "/late";
  client().send(request(target, "first"));
  client().send(request(target, "second"));
  bool answered = dispatchUntil(2);
  // Stopped and joined before the assertion, because a failed ASSERT_TRUE returns from the test,
  // and destroying a thread that is still joinable ends the process.
  late.stop();
  if (serving.joinable())
    serving.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(prepared, 1);
  for (const HttpResponse &response : responses_) {
    EXPECT_EQ(response.responseCode, 200) << response.request.tag;
    EXPECT_EQ(std::string(response.data.begin(), response.data.end()), "late");
  }
}

TEST_F(HttpClientTest, FailedTransferIsNoReplyWithCurlsReason) {
  // The temporary closes its socket at the end of this statement, leaving the number of a port
  // that was free a moment ago and has no listener, so connecting is refused.
  int closedPort = LoopbackSocket(false).port;
  ASSERT_GT(closedPort, 0);
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/";

  struct Case {
    std::string url;
    std::string reason;
  };
  // Only HTTP is spoken: other schemes are refused rather than read.
  const Case cases[] = {{refused, "connect"}, {"file:///etc/hostname", "file"}, {"not a url", "URL"}};
  for (const Case &c : cases)
    client().send(request(c.url, c.url));
  ASSERT_TRUE(dispatchUntil(std::size(cases)));

  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const HttpResponse *response = responseTagged(c.url);
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->succeed);
    EXPECT_FALSE(response->isSuccessStatus());
    EXPECT_EQ(response->responseCode, 0);
    EXPECT_TRUE(response->data.empty());
    EXPECT_THAT(response->errorBuffer, HasSubstr(c.reason));
  }
}

// A reply is held to its request's limit however it comes: one too long, announced or
// endless, is stopped as it passes the limit and handed over as no reply.
TEST_F(HttpClientTest, AReplyPastItsLimitIsStoppedAndIsNoReply) {
  // The limit itself is allowed: 1048576 bytes are delivered whole, while 1048577 count as no
  // reply, with data left empty rather than cut short.
  struct Case {
    std::string path;
    bool delivered;
  } cases[] = {{"/sized/" + std::to_string(kMaxReplyBytes), true},
               {"/sized/" + std::to_string(kMaxReplyBytes + 1), false},
               {"/endless", false}};
  client().setReadTimeout(30); // the limit, not the clock, ends the endless one
  auto sent = std::chrono::steady_clock::now();
  for (const Case &c : cases)
    client().send(request(url(c.path), c.path));
  ASSERT_TRUE(dispatchUntil(std::size(cases)));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse *response = responseTagged(c.path);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->succeed, c.delivered);
    EXPECT_EQ(response->data.size(), c.delivered ? kMaxReplyBytes : 0u);
    EXPECT_THAT(response->errorBuffer, HasSubstr(c.delivered ? "" : "longer than 1048576 bytes"));
  }
  // A request may ask for less.
  HttpRequest small = request(url("/ok"), "small");
  // That allows 9 bytes for a body of 10, so one byte over is enough. responses_ still holds the
  // three earlier replies, hence the wait for a fourth.
  small.maxReplyBytes = kBinaryBody.size() - 1;
  client().send(small);
  ASSERT_TRUE(dispatchUntil(std::size(cases) + 1));
  EXPECT_FALSE(responseTagged("small")->succeed);
}

TEST_F(HttpClientTest, SlowReplyTimesOutAsNoReply) {
  client().setReadTimeout(0.3);
  auto sent = std::chrono::steady_clock::now();
  client().send(request(url("/slow"), "slow"));
  ASSERT_TRUE(dispatchUntil(1));

  // The server would answer by itself after 5 s, so finishing within 4 shows that the 0.3 s read
  // timeout ended the transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 4s);
  EXPECT_FALSE(responses_[0].succeed);
  EXPECT_EQ(responses_[0].responseCode, 0);
  EXPECT_TRUE(responses_[0].data.empty());
  EXPECT_THAT(responses_[0].errorBuffer, HasSubstr("timed out"));
}

TEST_F(HttpClientTest, RequestsInFlightTogetherAnswerInAnyOrder) {
  client().send(request(url("/slow"), "slow"));
  // Without this wait the quick requests might be over before the slow one reached the server, and
  // nothing would have overlapped.
  ASSERT_TRUE(waitForSlowEntered(1));
  const std::string quick[] = {"one", "two", "three"};
  for (const std::string &tag : quick)
    client().send(request(url("/echo/" + tag), tag));

  // The slow one is still held by the server while the others finish.
  ASSERT_TRUE(dispatchUntil(3));
  EXPECT_EQ(responseTagged("slow"), nullptr);
  openGate();
  ASSERT_TRUE(dispatchUntil(4));

  for (const char *tag : {"slow", "one", "two", "three"}) {
    const HttpResponse *response = responseTagged(tag);
    ASSERT_NE(response, nullptr) << tag;
    EXPECT_EQ(response->responseCode, 200);
    EXPECT_EQ(std::string(response->data.begin(), response->data.end()), tag);
  }
}

TEST_F(HttpClientTest, ShutdownDropsRequestsInFlightAndTheClientStartsAgain) {
  client().send(request(url("/slow"), "dropped"));
  ASSERT_TRUE(waitForSlowEntered(1));
  client().send(request(url("/ok"), "queued"));
  client().shutdown();
  openGate();

  // Nothing of the old worker comes back; a new send starts a new one.
  client().send(request(url("/echo/again"), "again"));
  ASSERT_TRUE(dispatchUntil(1));
  EXPECT_EQ(responses_[0].request.tag, "again");
  // Leaves a stray reply time to arrive, then dispatches once more: a late "dropped" or "queued"
  // would raise the count to 2.
  std::this_thread::sleep_for(50ms);
  dispatch();
  EXPECT_EQ(responses_.size(), 1u);
}

// Sends a request that never gets a reply, then exits the process with it in flight.
[[noreturn]] void exitWithRequestInFlight() {
  LoopbackSocket silent(true);
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(silent.port) + "/";
  HttpClient::shared().send(request);
  // Exit only once the worker is connected and waiting.
  pollfd connected{silent.fd, POLLIN, 0};
  // A listening socket polls readable once a connection waits to be accepted; a timeout exits with
  // 2 so that it can't pass for a clean exit. std::exit() runs static destructors but not those of
  // locals, so the socket stays open meanwhile.
  std::exit(poll(&connected, 1, 5000) == 1 ? 0 : 2);
}

TEST(HttpClientDeathTest, ExitWithARequestInFlightIsClean) {
  // This style starts the test binary anew for the child, rather than carrying on in a fork of a
  // process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWithRequestInFlight(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tv
