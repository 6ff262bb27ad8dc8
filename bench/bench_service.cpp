// The game service under a mix of leaderboard reads (a save with score 0, as the stage
// popup sends it) and saves of results, on loopback, with the load generator in the same
// run: eight client threads on kept-alive connections. Reports requests per second and the
// p50 / p99 latency of one request, on SQLite and on PostgreSQL (a throwaway cluster; skipped
// when the server binaries are missing).
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PostgresCluster.h"

namespace {

constexpr int kClients = 8;
constexpr int kRequestsPerClient = 250;
constexpr int kPlayers = 200;
constexpr int kStages[] = {101, 102, 103, 201, 305, 1009};

// The targets one client sends, in order: four reads to one save.
std::vector<std::string> requestsFor(int client) {
  std::mt19937 random(client);
  std::vector<std::string> targets;
  for (int i = 0; i < kRequestsPerClient; ++i) {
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

void runMix(benchmark::State &state, const std::string &database) {
  tv::test::TempDir dir;
  ServiceOptions options;
  options.dataDir = dir.path();
  options.database = database;
  GameService service(options);
  std::string error;
  if (!service.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::vector<std::string>> plans;
  for (int c = 0; c < kClients; ++c)
    plans.push_back(requestsFor(c));

  std::vector<double> latencies;
  double seconds = 0;
  long requests = 0;
  std::atomic<int> failures = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> perClient(kClients);
    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", service.port());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        for (const std::string &target : plans[c]) {
          auto sent = std::chrono::steady_clock::now();
          auto res = client.Get(target.c_str());
          if (!res || res->status != 200)
            ++failures;
          perClient[c].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        }
      });
    for (std::thread &client : clients)
      client.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const auto &some : perClient)
      latencies.insert(latencies.end(), some.begin(), some.end());
    requests += kClients * kRequestsPerClient;
  }
  if (failures > 0)
    state.SkipWithError("requests failed");
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty() ? 0 : latencies[size_t(p * (latencies.size() - 1))];
  };
  state.counters["req_per_s"] = requests / seconds;
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
}

void BM_ServiceMixSqlite(benchmark::State &state) {
  runMix(state, "");
}

void BM_ServiceMixPostgres(benchmark::State &state) {
  static tv::test::PostgresCluster cluster;
  if (cluster.url().empty()) {
    state.SkipWithError(cluster.problem().c_str());
    return;
  }
  runMix(state, cluster.url());
}

BENCHMARK(BM_ServiceMixSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ServiceMixPostgres)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
