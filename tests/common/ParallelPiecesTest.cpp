// Pieces of work shared out to threads: each done once, progress in order on the calling
// thread, a stop or a failure ends the work early and is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/HelperThreads.h"
#include "common/ParallelPieces.h"

namespace qv::test {
namespace {

TEST(ParallelPieces, EveryPieceOnceProgressInOrderOnTheCallingThread) {
  for (const int threads : {1, 2, 5, 16})
    for (const long count : {1L, 3L, 100L}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " pieces");
      std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
      std::atomic<int> badWorker{0};
      std::vector<long> reports;
      const auto caller = std::this_thread::get_id();
      bool onCaller = true;
      const bool complete = RunPieces(
          count, threads,
          [&](long piece, int worker) {
            if (worker < 0 || worker >= threads) ++badWorker;
            ++seen[static_cast<size_t>(piece)];
          },
          [&](long done) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            reports.push_back(done);
            return false;
          });
      EXPECT_TRUE(complete);
      for (const auto& s : seen) ASSERT_EQ(s.load(), 1);
      EXPECT_EQ(badWorker.load(), 0);
      EXPECT_TRUE(onCaller);
      ASSERT_FALSE(reports.empty());
      EXPECT_EQ(reports.back(), count);
      for (size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1], reports[i]);
    }
}

TEST(ParallelPieces, StopBeginsNoFurtherPiece) {
  std::atomic<long> begun{0};
  // Alone, the calling thread stops right after the piece that asked to stop.
  EXPECT_FALSE(RunPieces(1000, 1, [&](long, int) { ++begun; }, [&](long done) { return done >= 5; }));
  EXPECT_EQ(begun.load(), 5);
  // With helpers, those in a piece finish it and begin no other.
  begun = 0;
  const bool complete = RunPieces(
      2000, 4,
      [&](long, int) {
        ++begun;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      },
      [&](long done) { return done >= 1; });
  EXPECT_FALSE(complete);
  EXPECT_LT(begun.load(), 2000);
}

TEST(ParallelPieces, AFailureIsThrownOnTheCallingThreadAfterTheOthersStop) {
  for (const int threads : {1, 4}) {
    std::atomic<long> begun{0};
    EXPECT_THROW(RunPieces(
                     100000, threads,
                     [&](long piece, int) {
                       ++begun;
                       if (piece == 50) throw std::runtime_error("unreadable");
                       // Later pieces take a little time, so that the others cannot run
                       // through all of them while the failing thread waits for a core.
                       if (piece > 100) std::this_thread::sleep_for(std::chrono::microseconds(200));
                     },
                     nullptr),
                 std::runtime_error);
    EXPECT_LT(begun.load(), 100000);
  }
}

TEST(ParallelPieces, ThreadsBySizeAndTheOverride) {
  EXPECT_EQ(ThreadsForBytes(1000), 1);  // small work stays on one thread
  OverrideThreadCount(3);
  EXPECT_EQ(ThreadsForBytes(1000), 3);
  OverrideThreadCount(0);
  EXPECT_GE(ThreadsForBytes(size_t{64} << 20), 1);
}

// Helper threads are kept from one pass to the next; a pass within a pass, or passes on two
// threads at once, get threads of their own; a task's failure reaches Join and the kept
// threads serve the next pass.
TEST(HelperThreads, KeptBetweenPassesAndNeverShared) {
  auto idsOf = [](int count) {
    std::vector<std::thread::id> ids(static_cast<size_t>(count) + 1);
    HelperThreads helpers(count, [&](int t) { ids[static_cast<size_t>(t)] = std::this_thread::get_id(); });
    EXPECT_EQ(helpers.Started(), count);
    helpers.Join();
    return ids;
  };
  const auto first = idsOf(3);
  const auto second = idsOf(3);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(first[t], second[t]) << t;
    EXPECT_NE(first[t], std::this_thread::get_id()) << t;
  }
  const auto more = idsOf(5);  // more than before: the kept ones and two new
  EXPECT_EQ(more[1], first[1]);
  EXPECT_NE(more[5], std::thread::id());

  // Within a pass: the inner pass runs on threads of its own and completes.
  std::atomic<int> inner{0};
  {
    HelperThreads outer(2, [&](int) {
      HelperThreads nested(3, [&](int) { ++inner; });
      nested.Join();
    });
    outer.Join();
  }
  EXPECT_EQ(inner, 6);

  // Two threads each running passes at the same time.
  std::atomic<long> total{0};
  auto passes = [&] {
    for (int i = 0; i < 50; ++i) {
      HelperThreads h(4, [&](int t) { total += t; });
      h.Join();
    }
  };
  std::thread other(passes);
  passes();
  other.join();
  EXPECT_EQ(total, 2 * 50 * (1 + 2 + 3 + 4));

  // A failure in a task is thrown by Join, once; the next pass runs normally.
  HelperThreads failing(3, [](int t) {
    if (t == 2) throw std::runtime_error("task 2");
  });
  EXPECT_THROW(failing.Join(), std::runtime_error);
  EXPECT_NO_THROW(failing.Join());
  EXPECT_EQ(idsOf(3)[2], first[2]);
}

}  // namespace
}  // namespace qv::test
