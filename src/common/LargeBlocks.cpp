#include "common/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qv {

namespace {

constexpr size_t kPage = size_t{2} << 20;

// The blocks handed out (address -> rounded size), and a few given back, kept for the next
// request of the same size: opening a picture sets the last one aside and frees it once the
// new one stands, so the next picture of that size takes memory the system has already
// supplied, instead of new memory that is faulted in and cleared page by page.
struct Blocks {
  std::mutex lock;
  std::unordered_map<void*, size_t> live;
  struct Kept {
    void* p;
    size_t bytes;
  };
  std::vector<Kept> kept;  // oldest first
  size_t keptBytes = 0;
};

Blocks& TheBlocks() {
  static Blocks* blocks = new Blocks;  // never destroyed: blocks may be freed during exit
  return *blocks;
}

constexpr size_t kMostKept = 4;
constexpr size_t kMostKeptBytes = size_t{512} << 20;

}  // namespace

void* AllocateLarge(size_t bytes) {
  if (bytes > SIZE_MAX - kPage) throw std::bad_alloc();
  const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
  Blocks& b = TheBlocks();
  {
    std::lock_guard<std::mutex> hold(b.lock);
    for (size_t i = b.kept.size(); i-- > 0;) {
      if (b.kept[i].bytes != rounded) continue;
      void* p = b.kept[i].p;
      b.live.emplace(p, rounded);  // may throw: the block then stays kept
      b.kept.erase(b.kept.begin() + static_cast<std::ptrdiff_t>(i));
      b.keptBytes -= rounded;
      return p;
    }
  }
  void* p = std::aligned_alloc(kPage, rounded);
  if (p == nullptr) {
    ReleaseKeptLargeBlocks();  // the kept blocks may be what stands in the way
    p = std::aligned_alloc(kPage, rounded);
    if (p == nullptr) throw std::bad_alloc();
  }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without large pages the memory serves as it is
#endif
  try {
    std::lock_guard<std::mutex> hold(b.lock);
    b.live.emplace(p, rounded);
  } catch (...) {
    std::free(p);
    throw std::bad_alloc();
  }
  return p;
}

void FreeLarge(void* p) noexcept {
  if (p == nullptr) return;
  Blocks& b = TheBlocks();
  void* release[kMostKept + 1];
  size_t released = 0;
  {
    std::lock_guard<std::mutex> hold(b.lock);
    const auto it = b.live.find(p);
    const size_t bytes = it == b.live.end() ? 0 : it->second;
    if (it != b.live.end()) b.live.erase(it);
    bool keep = bytes > 0 && bytes <= kMostKeptBytes;
    if (keep) {
      try {
        b.kept.reserve(kMostKept + 1);
      } catch (...) {
        keep = false;
      }
    }
    if (keep) {
      b.kept.push_back({p, bytes});
      b.keptBytes += bytes;
      while (b.kept.size() > kMostKept || b.keptBytes > kMostKeptBytes) {
        release[released++] = b.kept.front().p;
        b.keptBytes -= b.kept.front().bytes;
        b.kept.erase(b.kept.begin());
      }
    } else {
      std::free(p);
    }
  }
  for (size_t i = 0; i < released; ++i) std::free(release[i]);
}

size_t KeptLargeBytes() {
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> hold(b.lock);
  return b.keptBytes;
}

void ReleaseKeptLargeBlocks() noexcept {
  Blocks& b = TheBlocks();
  std::vector<Blocks::Kept> release;
  {
    std::lock_guard<std::mutex> hold(b.lock);
    release.swap(b.kept);
    b.keptBytes = 0;
  }
  for (const auto& k : release) std::free(k.p);
}

}  // namespace qv
