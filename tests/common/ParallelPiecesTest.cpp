// Pieces of work shared out to threads: each done once, progress in order on the calling
// thread, a stop or a failure ends the work early and is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace qv::test
