// Helper threads for one parallel pass, kept from one pass to the next.
//
// Header only, so that the image conversion library (linked to nothing of the program) keeps
// threads of its own the same way.
#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

namespace detail {

// The kept threads: thread i runs task(i + 1) of each pass that asks for more than i helpers
// and waits for the next pass in between. One pass uses them at a time.
class KeptThreads {
 public:
  static KeptThreads& Get() {
    static KeptThreads* kept = new KeptThreads;  // never destroyed: the threads wait until exit
    return *kept;
  }

  bool TryTake() { return !inUse_.exchange(true, std::memory_order_acquire); }

  // Starts task(1) .. task(count) on kept threads (more are started as needed); returns how
  // many run, fewer when the system refuses new threads.
  int Start(int count, const std::function<void(int)>* task) {
    std::unique_lock<std::mutex> lock(m_);
    while (static_cast<int>(threads_.size()) < count) {
      const int index = static_cast<int>(threads_.size()) + 1;
      try {
        threads_.emplace_back([this, index, seen = generation_] { Loop(index, seen); });
      } catch (const std::system_error&) {
        count = static_cast<int>(threads_.size());
        break;
      }
    }
    task_ = task;
    active_ = count;
    remaining_ = count;
    failure_ = nullptr;
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    return count;
  }

  // Waits for the tasks of the pass, gives the threads back and returns the first exception
  // that left a task.
  std::exception_ptr Finish() {
    std::unique_lock<std::mutex> lock(m_);
    finished_.wait(lock, [this] { return remaining_ == 0; });
    task_ = nullptr;
    std::exception_ptr failure = std::move(failure_);
    failure_ = nullptr;
    lock.unlock();
    inUse_.store(false, std::memory_order_release);
    return failure;
  }

 private:
  void Loop(int index, unsigned long seen) {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (index > active_) continue;
      const std::function<void(int)>* task = task_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*task)(index);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure && !failure_) failure_ = failure;
      if (--remaining_ == 0) finished_.notify_all();
    }
  }

  std::atomic<bool> inUse_{false};
  std::mutex m_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* task_ = nullptr;
  int active_ = 0, remaining_ = 0;
  unsigned long generation_ = 0;
  std::exception_ptr failure_;
};

}  // namespace detail

// task(1) .. task(count) run on helper threads while the calling thread does its own share;
// Join (or the destructor) waits for them. Starting a thread costs a good part of a
// millisecond in a virtual machine, so the helpers are threads kept from the last pass; when
// another pass holds those (a pass within a pass, or one on another thread), this one starts
// threads of its own. Started() can be less than asked when the system refuses threads: the
// caller's share then takes the rest. The first exception that leaves a task is thrown again
// by Join.
class HelperThreads {
 public:
  HelperThreads(int count, std::function<void(int)> task) : task_(std::move(task)) {
    if (count <= 0) return;
    detail::KeptThreads& kept = detail::KeptThreads::Get();
    if (kept.TryTake()) {
      kept_ = true;
      started_ = kept.Start(count, &task_);
      return;
    }
    for (int t = 1; t <= count; ++t) {
      try {
        own_.emplace_back([this, t] {
          try {
            task_(t);
          } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock_);
            if (!failure_) failure_ = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        break;
      }
      started_ = t;
    }
  }
  ~HelperThreads() {
    try {
      Join();
    } catch (...) {
    }
  }
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;

  int Started() const { return started_; }

  void Join() {
    if (kept_) {
      kept_ = false;
      if (std::exception_ptr failure = detail::KeptThreads::Get().Finish()) failure_ = failure;
    }
    for (auto& t : own_) t.join();
    own_.clear();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  std::function<void(int)> task_;
  bool kept_ = false;
  int started_ = 0;
  std::vector<std::thread> own_;
  std::mutex failureLock_;
  std::exception_ptr failure_;
};

}  // namespace qv
