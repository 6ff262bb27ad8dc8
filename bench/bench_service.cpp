// The game service under a mix of leaderboard reads (a save with score 0, as the stage
// popup sends it) and saves of results, on loopback, from 1 to 1024 connections kept alive or
// one connection a request; beside it, in the same run, Debian's nginx serving a static file
// of a reply's size as the yardstick. Reports requests per second and the p50 / p99 latency
// of one request, on SQLite and on PostgreSQL (a throwaway cluster; skipped when the server
// binaries are missing). BM_HeaderFlood reports the program's peak memory under 64 floods of
// tiny header fields.
//
// The load generator is one epoll loop over non-blocking sockets, so a thousand connections
// cost it no thousand threads.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/RunProgram.h"

namespace {

using Clock = std::chrono::steady_clock;
// With 1000 targets, each player turns up about five times on average. The player number alone
// gives the `sn`, the name and the avatar, so repeated requests for a player differ in nothing but
// stage and score.
constexpr int kPlayers = 200;
constexpr int kStages[] = {101, 102, 103, 201, 305, 1009};

// Requests in order: four reads to one save.
std::vector<std::string> serviceTargets() {
  // The fixed seed makes the list the same in every run and for every database. `mt19937` has a
  // sequence set by the standard, and plain `%` keeps it, where a library distribution could
  // differ between standard libraries.
  std::mt19937 random(7);
  std::vector<std::string> targets;
  for (int i = 0; i < 1000; ++i) {
    int player = random() % kPlayers;
    int stage = kStages[random() % std::size(kStages)];
    int score = i % 5 == 4 ? int(random() % 100000) : 0;
    std::string text = "r=save&sn=" + md5Hex("bench " + std::to_string(player)) + "&name=p" +
                       std::to_string(player) + "&stage=" + std::to_string(stage) +
                       "&score=" + std::to_string(score) + "&avatar=" + std::to_string(player % 4);
    targets.push_back("/gameservice/index.php?data=" + encodePayload(text, "bnf_wepa_ryl6", 3600).value());
  }
  return targets;
}

// `latencies` holds successful requests only, so its size is also the count of successes.
// `seconds` is the wall time of the whole drive, connecting included.
struct Load {
  double seconds = 0;
  std::vector<double> latencies; // ms
  int failures = 0;
};

// `connections` clients send `total` requests in all, each waiting for its reply before the
// next; with `keepAlive` false each request has a connection of its own.
Load drive(int port, const std::vector<std::string> &targets, int connections, bool keepAlive, int total) {
  // One slot for each connection, reused from request to request. `fd` is -1 while the slot has no
  // socket, `sent` is how much of `out` has gone out, and `in` gathers the reply until it is
  // complete.
  struct Client {
    int fd = -1;
    std::string out;
    size_t sent = 0;
    std::string in;
    Clock::time_point started;
  };
  Load load;
  int epoll = epoll_create1(0);
  std::vector<Client> clients(static_cast<size_t>(connections));
  int issued = 0, finished = 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is non-blocking, so `connect` may return before the connection stands; a failed one
  // shows up later as an error from `send` or `recv`. `TCP_NODELAY` keeps the kernel from holding
  // back a small request.
  auto open = [&](size_t i) {
    Client &c = clients[i];
    c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int one = 1;
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connect(c.fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // The event carries the slot's index, not the descriptor, so the loop finds the client without
    // a lookup.
    epoll_event event{EPOLLIN | EPOLLOUT, {.u64 = i}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &event);
  };
  // Gives slot `i` its next request, or closes its socket once `total` requests have been handed
  // out. Targets are used in a circle: with 1000 of them, request 1000 is target 0 again.
  auto next = [&](size_t i) {
    Client &c = clients[i];
    if (issued >= total) {
      if (c.fd >= 0)
        close(c.fd);
      c.fd = -1;
      return;
    }
    if (c.fd < 0)
      open(i);
    c.out = "GET " + targets[size_t(issued++) % targets.size()] + " HTTP/1.1\r\nHost: bench\r\n" +
            (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    c.sent = 0;
    c.in.clear();
    // The latency runs from here to the moment the loop has read the whole reply, so it includes
    // any time the socket waits its turn in this single thread.
    c.started = Clock::now();
    // A kept-alive socket was left watching for input only after its last request, so output has
    // to be switched on again or the new request would never be sent.
    epoll_event event{EPOLLIN | EPOLLOUT, {.u64 = i}};
    epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event);
  };
  // Books the result of slot `i` and at once starts its next request. A failed connection is
  // dropped even with `keepAlive`, because leftovers of a broken reply would be taken for the
  // start of the next one.
  auto finish = [&](size_t i, bool ok) {
    Client &c = clients[i];
    ++finished;
    if (ok)
      load.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.started).count());
    else
      ++load.failures;
    if (!keepAlive || !ok) {
      close(c.fd);
      c.fd = -1;
    }
    next(i);
  };
  auto begin = Clock::now();
  for (size_t i = 0; i < clients.size(); ++i)
    next(i);
  std::vector<epoll_event> events(256);
  char buffer[65536];
  // The drive gives up after 60 seconds. The one-second timeout of `epoll_wait` makes sure the
  // deadline is looked at even when no socket stirs.
  while (finished < total && Clock::now() - begin < std::chrono::seconds(60)) {
    int n = epoll_wait(epoll, events.data(), int(events.size()), 1000);
    for (int e = 0; e < n; ++e) {
      size_t i = events[size_t(e)].data.u64;
      Client &c = clients[i];
      if (c.fd < 0)
        continue;
      if ((events[size_t(e)].events & EPOLLOUT) && c.sent < c.out.size()) {
        // `MSG_NOSIGNAL` turns a write to a closed connection into an error; without it SIGPIPE
        // would end the benchmark.
        ssize_t w = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        // A partial send leaves output watched, and the rest goes on a later event. Once all is
        // out, output must be dropped: epoll is level-triggered here, and an idle writable socket
        // would wake the loop without end.
        if (w > 0 && (c.sent += size_t(w)) == c.out.size()) {
          epoll_event event{EPOLLIN, {.u64 = i}};
          epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event);
        } else if (w < 0 && errno != EAGAIN) {
          finish(i, false);
        }
        continue;
      }
      ssize_t r = recv(c.fd, buffer, sizeof buffer, 0);
      if (r > 0)
        c.in.append(buffer, size_t(r));
      else if (r < 0 && errno == EAGAIN)
        continue;
      // A reply is complete when the buffer holds the headers, the four bytes of the blank line
      // and the body. With `head` at 120 and a length of 900 that takes 120 + 4 + 900 = 1024
      // bytes. The 16 skips "Content-Length: " itself.
      size_t head = c.in.find("\r\n\r\n");
      size_t length = c.in.find("Content-Length: ");
      if (head != std::string::npos && length != std::string::npos && length < head &&
          c.in.size() >= head + 4 + std::stoul(c.in.substr(length + 16)))
        finish(i, c.in.compare(0, 12, "HTTP/1.1 200") == 0);
      else if (r <= 0)
        finish(i, false);
    }
  }
  load.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  // Sockets are still open here only when the deadline cut the run short; otherwise `next` has
  // closed each one.
  for (Client &c : clients)
    if (c.fd >= 0)
      close(c.fd);
  close(epoll);
  return load;
}

// Sorts the latencies in place, which the percentiles depend on. The index is rounded down: of
// 4000 latencies, p99 is number 3959, counted from 0.
void report(benchmark::State &state, Load &load, int total) {
  std::sort(load.latencies.begin(), load.latencies.end());
  auto percentile = [&](double p) {
    return load.latencies.empty() ? 0 : load.latencies[size_t(p * double(load.latencies.size() - 1))];
  };
  // Only successes count towards the rate.
  state.counters["req_per_s"] = double(load.latencies.size()) / load.seconds;
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  // This comes to `total` less the successes, so requests without an answer at the deadline count
  // as failed too.
  state.counters["failed"] = load.failures + (total - int(load.latencies.size()) - load.failures);
}

// The floor of 4000 holds up to 500 connections; 1024 connections get 8192 requests, eight each.
int requestsFor(int connections) {
  return std::max(4000, connections * 8);
}

// Args: connections, kept alive (1) or one a request (0).
void runService(benchmark::State &state, const std::string &database) {
  // Declared before the service, so it is destroyed after it and the data folder outlasts its
  // user.
  tv::test::TempDir dir;
  ServiceOptions options;
  options.dataDir = dir.path();
  options.database = database;
  options.limits.maxConnections = 8192;
  GameService service(options);
  std::string error;
  if (!service.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  int connections = int(state.range(0));
  bool keepAlive = state.range(1) != 0;
  std::vector<std::string> targets = serviceTargets();
  drive(service.port(), targets, 16, true, 1000); // the players exist, the caches are warm
  Load load;
  for (auto _ : state)
    load = drive(service.port(), targets, connections, keepAlive, requestsFor(connections));
  report(state, load, requestsFor(connections));
}

void BM_ServiceSqlite(benchmark::State &state) {
  runService(state, "");
}

void BM_ServicePostgres(benchmark::State &state) {
  // Static, so one cluster serves all the argument pairs, and it is set up only when this
  // benchmark first runs.
  static tv::test::PostgresCluster cluster;
  if (cluster.url().empty()) {
    state.SkipWithError(cluster.problem().c_str());
    return;
  }
  // The cluster outlives a single run, so the tables of the run before are dropped before the
  // service starts.
  std::string error;
  if (auto db = openPostgresDatabase(cluster.url(), 1, error))
    db->run("DROP TABLE IF EXISTS stamina, scores, players, schema_version", {});
  runService(state, cluster.url());
}

// nginx, one worker, serving a file the size of a leaderboard reply.
void BM_NginxStatic(benchmark::State &state) {
  const char nginx[] = "/usr/sbin/nginx";
  if (!std::filesystem::exists(nginx)) {
    state.SkipWithError("no nginx");
    return;
  }
  tv::test::TempDir dir;
  std::filesystem::create_directories(dir.file("www"));
  // The temporary stream closes at the end of the statement, so the file is complete before nginx
  // starts. The content doesn't matter to `drive`, which looks only at the status and the length.
  std::ofstream(dir.file("www/reply.json")) << std::string(900, 'x');
  int port = tv::test::freeLoopbackPort();
  // Without daemon and master, nginx stays the one process whose pid the shell notes through `$!`,
  // so the SIGTERM at the end reaches the server itself. The high `keepalive_requests` matters
  // with one connection, where all 4000 requests use the same socket.
  std::ofstream(dir.file("nginx.conf"))
      << "daemon off;\nmaster_process off;\nworker_processes 1;\nworker_rlimit_nofile 8192;\npid "
      << dir.file("nginx.pid") << ";\nerror_log " << dir.file("error.log") << ";\n"
      << "events { worker_connections 4096; }\nhttp {\n  access_log off;\n  keepalive_requests 100000;\n"
      << "  client_body_temp_path " << dir.file("t1") << ";\n  proxy_temp_path " << dir.file("t2")
      << ";\n  fastcgi_temp_path " << dir.file("t3") << ";\n  uwsgi_temp_path " << dir.file("t4")
      << ";\n  scgi_temp_path " << dir.file("t5") << ";\n  server {\n    listen 127.0.0.1:" << port
      << " backlog=4096;\n    root " << dir.file("www") << ";\n  }\n}\n";
  tv::test::runProgram(std::string(nginx) + " -c " + dir.file("nginx.conf") + " >/dev/null 2>&1 & echo $! >" +
                       dir.file("started"));
  int pid = std::stoi("0" + tv::test::fileContents(dir.file("started")));
  std::vector<std::string> targets = {"/reply.json"};
  // Waits until nginx answers: up to 200 single requests, 10 ms apart, so about two seconds of
  // sleep at most.
  for (int i = 0; i < 200 && drive(port, targets, 1, true, 1).latencies.empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int connections = int(state.range(0));
  Load load;
  for (auto _ : state)
    load = drive(port, targets, connections, state.range(1) != 0, requestsFor(connections));
  report(state, load, requestsFor(connections));
  kill(pid, SIGTERM);
}

// One real client on a kept-alive connection while 64 slow senders dribble a header a byte at
// a time and 1000 idle connections stay open (SQLite).
void BM_RealClientBesideSlowAndIdle(benchmark::State &state) {
  tv::test::TempDir dir;
  ServiceOptions options;
  options.dataDir = dir.path();
  options.limits.maxConnections = 8192;
  GameService service(options);
  std::string error;
  if (!service.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(service.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The first 64 sockets belong to the slow senders; the other 1000 never send a byte.
  std::vector<int> held;
  for (int i = 0; i < 1064; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    held.push_back(fd);
  }
  std::atomic<bool> running = true;
  // The first round sends a request line and the start of a header, each later round a little more
  // of that header. The blank line that ends the headers never comes, so the requests stay
  // incomplete.
  std::thread slow([&] {
    for (size_t n = 0; running; ++n) {
      for (size_t i = 0; i < 64; ++i)
        send(held[i], n == 0 ? "GET /gameservice/now.php HTTP/1.1\r\nX: " : "x", n == 0 ? 39 : 1,
             MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::vector<std::string> targets = serviceTargets();
  drive(service.port(), targets, 1, true, 200);
  Load load;
  for (auto _ : state)
    load = drive(service.port(), targets, 1, true, 2000);
  report(state, load, 2000);
  // The thread must be joined before the sockets close, since it still writes to them; a closed
  // number could meanwhile belong to another file.
  running = false;
  slow.join();
  for (int fd : held)
    close(fd);
}

// The program's peak resident memory before and after 64 clients each send 2,000,000 fields.
void BM_HeaderFlood(benchmark::State &state) {
  tv::test::TempDir dir;
  // The service runs as its own process, so the peak read below is its memory alone and not that
  // of the load generator.
  tv::test::ServiceProgram program = tv::test::startServiceProgram("--data-dir " + dir.path(), dir.path());
  if (!program.port) {
    state.SkipWithError("the service did not start");
    return;
  }
  // `VmHWM` is the highest resident size so far and doesn't fall when memory is freed, so one
  // reading after the floods still shows their peak. Without a match the result is 0.
  auto peakKb = [&] {
    std::smatch peak;
    std::string status = tv::test::fileContents("/proc/" + std::to_string(program.pid) + "/status");
    return std::regex_search(status, peak, std::regex("VmHWM:\\s+(\\d+) kB")) ? std::stod(peak[1]) : 0.0;
  };
  double before = peakKb();
  // One block is 20000 fields of 4 bytes, 80000 bytes. Sent 100 times it makes 2,000,000 fields or
  // 8 MB for each client, 512 MB for all 64.
  std::string fields;
  for (int i = 0; i < 20000; ++i)
    fields += "a:\r\n";
  for (auto _ : state) {
    std::vector<std::thread> floods;
    for (int f = 0; f < 64; ++f)
      floods.emplace_back([&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(program.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        std::string start = "GET /gameservice/now.php HTTP/1.1\r\nHost: b\r\n";
        send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        // Stops early once the service closes the connection and `send` fails.
        for (int i = 0; i < 100 && send(fd, fields.data(), fields.size(), MSG_NOSIGNAL) > 0; ++i) {
        }
        close(fd);
      });
    for (std::thread &flood : floods)
      flood.join();
  }
  state.counters["peak_mb_before"] = before / 1024;
  // Read before the SIGTERM, while the process still has its entry in /proc.
  state.counters["peak_mb_after"] = peakKb() / 1024;
  kill(program.pid, SIGTERM);
}

// Ten runs for each benchmark. One iteration is enough, as it already holds thousands of requests,
// and real time is measured because much of the work happens outside the benchmark's own thread.
void connectionCounts(benchmark::internal::Benchmark *b) {
  for (int keepAlive : {1, 0})
    for (int connections : {1, 16, 64, 256, 1024})
      b->Args({connections, keepAlive});
  b->ArgNames({"conns", "keepalive"})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_NginxStatic)->Apply(connectionCounts);
BENCHMARK(BM_ServiceSqlite)->Apply(connectionCounts);
BENCHMARK(BM_ServicePostgres)->Apply(connectionCounts);
BENCHMARK(BM_RealClientBesideSlowAndIdle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_HeaderFlood)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
