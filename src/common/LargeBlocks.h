// Memory for arrays of picture size.
#pragma once
#include <cstddef>

namespace qv {

// Blocks above kLargeBlock are taken from AllocateLarge: aligned to 2 MB and marked for large pages where the system
// offers them (Linux), plain aligned memory elsewhere: the system then supplies a picture's
// memory in a few dozen steps instead of one per 4 KB (each a costly fault in a virtual
// machine), and passes down a picture's columns stay within the address translation caches.
// AllocateLarge throws std::bad_alloc; FreeLarge gives back what it returned. The last few
// blocks given back (at most four, 512 MB in all) are kept and serve the next requests of the
// same size without new memory from the system: a new picture of the size of the last takes
// its memory, already supplied, instead of memory faulted in and cleared page by page.
inline constexpr size_t kLargeBlock = size_t{4} << 20;
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p) noexcept;
// The bytes of the blocks kept for reuse; giving them back to the system (also done when an
// allocation fails).
size_t KeptLargeBytes();
void ReleaseKeptLargeBlocks() noexcept;

}  // namespace qv
