#include "common/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qv {

void* AllocateLarge(size_t bytes) {
  constexpr size_t kPage = size_t{2} << 20;
  if (bytes > SIZE_MAX - kPage) throw std::bad_alloc();
  const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
  void* p = std::aligned_alloc(kPage, rounded);
  if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without large pages the memory serves as it is
#endif
  return p;
}

void FreeLarge(void* p) noexcept { std::free(p); }

}  // namespace qv
