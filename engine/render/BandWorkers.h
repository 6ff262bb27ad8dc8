#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

// Threads that stay for the life of the process and share out numbered pieces of one job:
// a frame drawn in bands of rows wakes them once, not once a sprite.
class BandWorkers {
public:
  // One thread a core this process may run on (the caller among them), at most eight: past
  // that a frame's fixed costs outweigh what more bands save.
  static BandWorkers &shared();

  explicit BandWorkers(int threads);
  ~BandWorkers();
  BandWorkers(const BandWorkers &) = delete;
  BandWorkers &operator=(const BandWorkers &) = delete;

  // The calling thread included.
  int threads() const { return int(threads_.size()) + 1; }
  // Calls job(band, thread) once for each band in [0, bands) and returns when all are done,
  // waking as many threads as `helpers` asks (at most threads() - 1). `thread` is below
  // threads() and no two calls at the same time share it; the caller is 0. While another
  // thread's run() is under way, this one does every band on its caller.
  void run(int bands, int helpers, const std::function<void(int band, int thread)> &job);

private:
  void work(int thread);
  void take(int thread);

  std::vector<std::thread> threads_;
  std::mutex running_; // one run() at a time
  std::mutex lock_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int)> *job_ = nullptr;
  int bands_ = 0, next_ = 0, finished_ = 0;
  unsigned generation_ = 0;
  bool stopping_ = false;
};

} // namespace tv
