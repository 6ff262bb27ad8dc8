/*
 * Tallies answered requests and renders the tallies as text for a Prometheus scrape. Each count
 * call updates the request counter, the histogram and the sum under one lock, and text takes the
 * same lock, so a scrape never sees a request half counted. Open connections and database failures
 * are not kept here; the caller passes their current values to text.
 */
#include "service/ServiceMetrics.h"

#include <cstdio>

void ServiceMetrics::count(const std::string &action, int code, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{action, code}];
  // Buckets are cumulative, as the histogram format wants: 0.03 s raises the five from 0.05 to
  // 1.0, while 2 s raises none and shows only in observed_ and sum_.
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i])
      ++buckets_[i];
  ++observed_;
  sum_ += seconds;
}

std::string ServiceMetrics::text(int openConnections, uint64_t databaseFailures) const {
  std::lock_guard lock(mutex_);
  std::string out;
  char line[512];
  out += "# HELP tavrin_requests_total Requests answered, by action and reply code.\n"
         "# TYPE tavrin_requests_total counter\n";
  for (const auto &[key, n] : requests_) {
    // Actions are the service's own words, never the client's.
    std::snprintf(line, sizeof line, "tavrin_requests_total{action=\"%s\",code=\"%d\"} %llu\n",
                  key.first.c_str(), key.second, static_cast<unsigned long long>(n));
    out += line;
  }
  out += "# HELP tavrin_request_duration_seconds Time from a whole request to its reply.\n"
         "# TYPE tavrin_request_duration_seconds histogram\n";
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    std::snprintf(line, sizeof line, "tavrin_request_duration_seconds_bucket{le=\"%g\"} %llu\n", kBuckets[i],
                  static_cast<unsigned long long>(buckets_[i]));
    out += line;
  }
  // The +Inf bucket has no entry in kBuckets; it is observed_, so it equals the count line.
  std::snprintf(line, sizeof line,
                "tavrin_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n"
                "tavrin_request_duration_seconds_sum %.6f\n"
                "tavrin_request_duration_seconds_count %llu\n",
                static_cast<unsigned long long>(observed_), sum_, static_cast<unsigned long long>(observed_));
  out += line;
  std::snprintf(line, sizeof line,
                "# HELP tavrin_open_connections Client connections open now.\n"
                "# TYPE tavrin_open_connections gauge\n"
                "tavrin_open_connections %d\n"
                "# HELP tavrin_database_errors_total Database statements that failed.\n"
                "# TYPE tavrin_database_errors_total counter\n"
                "tavrin_database_errors_total %llu\n",
                openConnections, static_cast<unsigned long long>(databaseFailures));
  out += line;
  return out;
}
