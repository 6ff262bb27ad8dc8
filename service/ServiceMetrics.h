#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// The service's counters in the Prometheus text format: requests by action and code, their
// durations as a histogram, open connections and database failures.
class ServiceMetrics {
public:
  void count(const std::string &action, int code, double seconds);
  std::string text(int openConnections, uint64_t databaseFailures) const;

private:
  static constexpr std::array<double, 10> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,  0.1,    0.25,  0.5,  1.0};
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::array<uint64_t, kBuckets.size()> buckets_{}; // each counts the durations up to its bound
  uint64_t observed_ = 0;
  double sum_ = 0;
};
