// The service as a public server meets it: slow and huge requests, idle and excess
// connections, a taken port. Traffic goes to loopback only and every loop is bounded.
#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A raw client socket, for what no well-behaved client library sends.
class Raw {
public:
  // A failed connect is only recorded, for callers to test with `connected()`. The time-outs apply
  // to each single recv or send, not to the whole exchange.
  explicit Raw(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    timeval wait{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  }
  ~Raw() { close(fd_); }
  // The object owns its descriptor; a copy would close it a second time, perhaps after the number
  // had been reused.
  Raw(const Raw &) = delete;
  Raw &operator=(const Raw &) = delete;

  bool connected() const { return connected_; }
  // False once the server has closed or reset the connection.
  bool send(const std::string &bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the test program. Success only means that the kernel took every byte: the first
    // write after the server closes may still succeed and a later one fail.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // What arrives until the server closes, or the five seconds of the socket's time-out.
  std::string receive() {
    std::string all;
    char chunk[4096];
    ssize_t n;
    // recv returns 0 on an orderly close and -1 on a reset or time-out; either ends the loop, and
    // what came before is kept.
    while ((n = recv(fd_, chunk, sizeof chunk, 0)) > 0)
      all.append(chunk, size_t(n));
    return all;
  }
  // The status of the reply's first line, 0 for none.
  int status() {
    std::string reply = receive();
    // The prefix is nine characters long, so the status is the three from position 9: `HTTP/1.1
    // 431` gives 431.
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(reply.substr(9, 3)) : 0;
  }

private:
  int fd_;
  bool connected_ = false;
};

// Left without the blank line that ends a header, so a test can append fields and then close the
// header, or never close it.
const std::string kGet = "GET /gameservice/now.php HTTP/1.1\r\nHost: t\r\n";

class HardeningTest : public ::testing::Test {
protected:
  void start(const HttpLimits &limits) {
    ServiceOptions options;
    options.dataDir = dir_.path();
    options.limits = limits;
    service_ = std::make_unique<GameService>(options);
    std::string error;
    ASSERT_TRUE(service_->start(error)) << error;
  }

  // The user data request of a real client, with its status.
  int realClient(httplib::Client &client) {
    // A complete, valid request that needs the player's record, so a 200 shows more than an open
    // port. The caller passes the client and so decides whether its connection is kept. 0 means
    // that no answer came.
    std::string data = encodePayload("r=getUserData&sn=" + md5Hex("real"), "bnf_wepa_ryl6", 3600).value();
    auto res = client.Get("/gameservice/index.php?data=" + data);
    return res ? res->status : 0;
  }

  // Members are destroyed in reverse order, so the service goes before the folder that holds its
  // database.
  tv::test::TempDir dir_;
  std::unique_ptr<GameService> service_;
};

TEST_F(HardeningTest, SlowSendersHoldNoWorkerAndAreCutOffByTheRequestTimeLimit) {
  // Two workers face 64 unfinished headers: if each connection tied up a worker, the 20 real
  // requests below would be stuck behind the slow senders.
  HttpLimits limits;
  limits.workers = 2;
  limits.requestSeconds = 2;
  start(limits);
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<Raw>(service_->port()));
    ASSERT_TRUE(slow.back()->send("GET /gameservice/now.php HTTP/1.1\r\n"));
  }
  httplib::Client client("127.0.0.1", service_->port());
  client.set_read_timeout(5, 0);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(realClient(client), 200) << "request " << i;
  // A byte every 100 ms keeps each read short; the whole request still has two seconds.
  bool closed = false;
  for (int i = 0; i < 60 && !closed; ++i) {
    std::this_thread::sleep_for(100ms);
    // `send` stands to the left of `||` so that every sender gets its byte in each round; the
    // other way round, the first closed one would keep those after it from sending.
    for (auto &sender : slow)
      closed = !sender->send("X") || closed;
  }
  EXPECT_TRUE(closed) << "six seconds of one header never ended";
  EXPECT_EQ(slow[0]->receive(), "") << "cut off without a reply";
}

TEST_F(HardeningTest, IdleAndKeptAliveConnectionsLeaveTheWorkersFree) {
  HttpLimits limits;
  limits.workers = 2;
  start(limits);
  std::vector<std::unique_ptr<Raw>> idle;
  for (int i = 0; i < 1000; ++i) {
    // The service runs inside the test process, so both ends of each connection count against its
    // limit of open files: over 2,000 descriptors for the idle ones alone.
    idle.push_back(std::make_unique<Raw>(service_->port()));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  std::vector<std::unique_ptr<httplib::Client>> kept;
  for (int i = 0; i < 16; ++i) {
    kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", service_->port()));
    kept.back()->set_keep_alive(true);
    EXPECT_EQ(realClient(*kept.back()), 200);
  }
  httplib::Client client("127.0.0.1", service_->port());
  client.set_read_timeout(5, 0);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(realClient(client), 200) << "request " << i;
  auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  std::smatch open;
  ASSERT_TRUE(std::regex_search(metrics->body, open, std::regex("tavrin_open_connections (\\d+)")));
  EXPECT_GE(std::stoi(open[1]), 1000);
  // The 16 kept clients and the 20 requests after them make 36; the request for /metrics is not
  // among them. The newline keeps 36 from matching 360.
  EXPECT_NE(metrics->body.find("tavrin_requests_total{action=\"getUserData\",code=\"200\"} 36\n"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("tavrin_request_duration_seconds_count 36\n"), std::string::npos);
}

TEST_F(HardeningTest, ConnectionsBeyondTheCapAreRefusedAtOnce) {
  HttpLimits limits;
  limits.maxConnections = 8;
  start(limits);
  std::vector<std::unique_ptr<Raw>> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(std::make_unique<Raw>(service_->port()));
    ASSERT_TRUE(held.back()->send("G"));
  }
  std::this_thread::sleep_for(100ms); // all eight accepted
  Raw excess(service_->port());
  // Nothing was sent on this connection, so the refusal has to come without waiting for a request.
  std::string reply = excess.receive();
  EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 503") << reply;
  EXPECT_NE(reply.find("\"code\":503"), std::string::npos) << reply;
  // Destroying the sockets closes them; the pause then gives the service time to notice and free
  // their places.
  held.clear();
  std::this_thread::sleep_for(100ms);
  httplib::Client client("127.0.0.1", service_->port());
  EXPECT_EQ(realClient(client), 200) << "served again once they closed";
}

TEST_F(HardeningTest, OversizedAndStrangeRequestsGetAJsonRefusalAndTheConnectionCloses) {
  start({});
  struct Case {
    const char *what;
    std::string request;
    int status;
  };
  // 65 fields, or 66 with the Host of `kGet`, all tiny, so it is their number that is refused and
  // not their size.
  std::string manyFields;
  for (int i = 0; i < 65; ++i)
    manyFields += "X-" + std::to_string(i) + ": 1\r\n";
  // The last two requests are well formed, so they ask for the close themselves: `receive` reads
  // until the connection ends and would otherwise sit out its time-out if the service kept it
  // open.
  const Case cases[] = {
      {"a long target",
       "GET /gameservice/now.php?" + std::string(10000, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", 414},
      {"a target over its cap",
       "GET /gameservice/now.php?" + std::string(5000, 'a') + " HTTP/1.1\r\nHost: t\r\n\r\n", 414},
      {"a huge field", kGet + "X: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"many fields", kGet + manyFields + "\r\n", 431},
      {"a body",
       "GET /gameservice/now.php HTTP/1.1\r\nHost: t\r\nContent-Length: 9000\r\n\r\n" +
           std::string(9000, 'c'),
       413},
      {"not HTTP", "HELLO\r\n\r\n", 400},
      {"another method",
       "POST /gameservice/index.php HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       405},
      {"another path", "GET /admin HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 404},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(service_->port());
    // The result is ignored because the service may refuse and close before it has read a large
    // request to its end.
    raw.send(c.request);
    std::string reply = raw.receive();
    ASSERT_EQ(reply.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << reply.substr(0, 200);
    EXPECT_NE(reply.find("{\"code\":" + std::to_string(c.status) + ",\"error\":\""), std::string::npos)
        << reply;
  }
}

TEST_F(HardeningTest, ASecondServiceOnATakenPortIsRefusedWithAClearReason) {
  start({});
  ServiceOptions second;
  second.dataDir = dir_.path();
  second.port = service_->port();
  GameService other(second);
  std::string error;
  EXPECT_FALSE(other.listen(error));
  EXPECT_NE(error.find("another program holds the port"), std::string::npos) << error;

  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR "/tavrin-service --data-dir ") + dir_.path() +
                           " --listen 127.0.0.1:" + std::to_string(service_->port()));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("another program holds the port"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("listening"), std::string::npos) << run.output;
}

TEST_F(HardeningTest, StoppingLetsTheRequestBeingHandledFinish) {
  start({});
  httplib::Client client("127.0.0.1", service_->port());
  ASSERT_EQ(realClient(client), 200); // the player exists
  // Another program holds the file's write lock: the next save waits for it inside the service.
  sqlite3 *holder = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.file(GameService::kSqliteFile).c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string save = "r=save&sn=" + md5Hex("real") + "&name=r&stage=101&score=321&avatar=0";
  auto answer = std::async(std::launch::async, [&] {
    httplib::Client saver("127.0.0.1", service_->port());
    auto res = saver.Get("/gameservice/index.php?data=" + encodePayload(save, "bnf_wepa_ryl6", 3600).value());
    return res ? res->status : 0;
  });
  std::this_thread::sleep_for(300ms); // the save is in the service, waiting
  auto stopped = std::async(std::launch::async, [&] { service_->stop(); });
  // This must not become an ASSERT: returning here would leave the write lock held while the
  // destructors of both futures wait for their threads.
  EXPECT_EQ(stopped.wait_for(300ms), std::future_status::timeout) << "stop waits for it";
  // Releasing the lock lets the waiting save finish with 200, and only then can `stop` return.
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(answer.get(), 200);
  stopped.get();
  EXPECT_EQ(tv::test::queryValue(dir_.file(GameService::kSqliteFile), "select score from scores"), "321");
}

TEST_F(HardeningTest, HealthFollowsTheDatabase) {
  start({});
  httplib::Client client("127.0.0.1", service_->port());
  auto healthy = client.Get("/healthz");
  ASSERT_TRUE(healthy);
  EXPECT_EQ(healthy->status, 200);

  std::ofstream(dir_.file("taken")) << "a file where the data folder should be";
  ServiceOptions options;
  options.dataDir = dir_.file("taken");
  GameService broken(options);
  std::string error;
  // Listening comes before `start`, which fails here on the database. The port stays open all the
  // same, so a health check gets a 503 with the reason instead of a refused connection.
  ASSERT_TRUE(broken.listen(error)) << error;
  EXPECT_FALSE(broken.start(error));
  httplib::Client other("127.0.0.1", broken.port());
  auto down = other.Get("/healthz");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503);
  EXPECT_NE(down->body.find("database"), std::string::npos);
}

TEST(HealthTest, APostgreSqlThatGoesAwayMakesTheHealthCheckFail) {
  // Held by pointer so that the server can be stopped in mid-test while the service keeps running.
  auto cluster = std::make_unique<tv::test::PostgresCluster>();
  if (cluster->url().empty())
    GTEST_SKIP() << cluster->problem();
  ServiceOptions options;
  options.database = cluster->url();
  GameService service(options);
  std::string error;
  ASSERT_TRUE(service.start(error)) << error;
  httplib::Client client("127.0.0.1", service.port());
  auto up = client.Get("/healthz");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);
  cluster.reset(); // the server stops
  auto down = client.Get("/healthz");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503) << down->body;
  auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->body.find("tavrin_database_errors_total 0\n"), std::string::npos) << metrics->body;
}

// The program, whose whole memory the kernel counts.
TEST(HeaderFloodTest, EightFloodsOfTinyHeadersAreRefusedAndTheServiceStaysSmall) {
  tv::test::TempDir dir;
  // A process of its own, so the peak read below leaves out the memory of the test and its
  // flooding threads.
  tv::test::ServiceProgram program = tv::test::startServiceProgram("--data-dir " + dir.path(), dir.path());
  ASSERT_NE(program.port, 0) << tv::test::fileContents(dir.file("err"));

  // 20,000 fields of four bytes make 80,000 bytes a send, so one connection offers up to 8 MB and
  // the eight together 64 MB.
  std::string fields;
  for (int i = 0; i < 20000; ++i)
    fields += "a:\r\n";
  std::vector<std::thread> floods;
  std::atomic<int> refused = 0;
  for (int f = 0; f < 8; ++f)
    floods.emplace_back([&] {
      Raw raw(program.port);
      raw.send(kGet);
      // 100 x 20,000 = 2,000,000 fields, until the service stops reading them.
      for (int i = 0; i < 100 && raw.send(fields); ++i) {
      }
      // A failed send ends the flood, but a refusal that arrived before it can still be read.
      if (raw.status() == 431)
        ++refused;
    });
  for (std::thread &flood : floods)
    flood.join();
  EXPECT_EQ(refused, 8);

  std::smatch peak;
  // Read while the program runs, since its /proc entry goes when it ends; the signal therefore
  // comes last. VmHWM is the peak of resident memory, so memory freed again before this point
  // still counts.
  std::string status = tv::test::fileContents("/proc/" + std::to_string(program.pid) + "/status");
  ASSERT_TRUE(std::regex_search(status, peak, std::regex("VmHWM:\\s+(\\d+) kB")));
  EXPECT_LT(std::stol(peak[1]), 64 * 1024) << "kB at the peak";
  kill(program.pid, SIGTERM);
}

} // namespace
