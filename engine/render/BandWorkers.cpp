/*
 * Splits one job into numbered bands that the caller and waiting threads draw from a shared
 * counter. run() publishes the job and raises generation_, which lets work() through; caller and
 * helpers then loop in take() until no band is left, and the last band finished releases run().
 * The job pointer, counters and stop flag are touched only under lock_.
 */
#include "engine/render/BandWorkers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tv {

namespace {

int availableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return CPU_COUNT(&set);
#endif
  return int(std::thread::hardware_concurrency());
}

} // namespace

BandWorkers &BandWorkers::shared() {
  static BandWorkers workers(std::clamp(availableCores(), 1, 8));
  return workers;
}

BandWorkers::BandWorkers(int threads) {
  for (int i = 1; i < threads; ++i)
    threads_.emplace_back([this, i] { work(i); });
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread &thread : threads_)
    thread.join();
}

void BandWorkers::run(int bands, int helpers, const std::function<void(int, int)> &job) {
  std::unique_lock<std::mutex> alone(running_, std::try_to_lock);
  // The caller takes bands too, so 4 bands need at most 3 helpers, and a single band runs inline.
  helpers = std::min({helpers, int(threads_.size()), bands - 1});
  if (!alone || helpers <= 0) {
    for (int band = 0; band < bands; ++band)
      job(band, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    job_ = &job;
    bands_ = bands, next_ = 0, finished_ = 0;
    ++generation_;
  }
  for (int i = 0; i < helpers; ++i)
    wake_.notify_one();
  take(0);
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [this] { return finished_ == bands_; });
}

// Bands go to whoever is free, so a thread the machine keeps waiting holds up no one: the
// run is over when its bands are, whether or not every thread woke for it.
void BandWorkers::take(int thread) {
  std::unique_lock<std::mutex> hold(lock_);
  while (next_ < bands_) {
    int band = next_++;
    // The job outlives the unlocked call below, since run() waits until this band is counted.
    const std::function<void(int, int)> &job = *job_;
    hold.unlock();
    job(band, thread);
    hold.lock();
    if (++finished_ == bands_)
      done_.notify_one();
  }
}

void BandWorkers::work(int thread) {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      // Comparing generations catches a run announced while this thread was busy.
      wake_.wait(hold, [&] { return stopping_ || generation_ != seen; });
      if (stopping_)
        return;
      seen = generation_;
    }
    take(thread);
  }
}

} // namespace tv
