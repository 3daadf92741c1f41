#include "common/ParallelPieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "common/HelperThreads.h"

namespace qv {

namespace {
std::atomic<int> threadOverride{0};
}  // namespace

void OverrideThreadCount(int threads) { threadOverride = threads > 0 ? threads : 0; }

int ThreadsForBytes(size_t bytes) {
  if (const int forced = threadOverride.load()) return forced;
  const unsigned hw = std::thread::hardware_concurrency();
  return bytes >= (size_t{4} << 20) && hw > 1 ? static_cast<int>(hw) : 1;
}

bool RunPieces(long count, int threads, const std::function<void(long, int)>& work,
               const std::function<bool(long)>& progress) {
  if (count <= 0) return !(progress && progress(0));
  if (threads <= 0) {
    const unsigned hw = std::thread::hardware_concurrency();
    threads = hw > 0 ? static_cast<int>(hw) : 1;
  }
  const int used = static_cast<int>(std::clamp<long>(threads, 1, count));
  std::vector<std::atomic<bool>> done(static_cast<size_t>(count));
  for (auto& d : done) d.store(false, std::memory_order_relaxed);
  std::atomic<long> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto take = [&](int worker) {
    if (stop.load(std::memory_order_relaxed)) return false;
    const long piece = next.fetch_add(1, std::memory_order_relaxed);
    if (piece >= count) return false;
    try {
      work(piece, worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
      return false;
    }
    done[static_cast<size_t>(piece)].store(true, std::memory_order_release);
    return true;
  };
  // Fewer helpers than asked: the calling thread and those started do the pieces.
  HelperThreads helpers(used - 1, [&](int t) {
    while (take(t)) {
    }
  });
  long reported = 0;
  auto report = [&] {
    const long before = reported;
    while (reported < count && done[static_cast<size_t>(reported)].load(std::memory_order_acquire)) ++reported;
    if (reported > before && progress && progress(reported)) stop = true;
  };
  while (take(0)) report();
  helpers.Join();
  if (failure) std::rethrow_exception(failure);
  if (!stop) report();
  return !stop;
}

}  // namespace qv
