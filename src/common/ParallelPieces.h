// Work split into numbered pieces, done by several threads at once within one long
// operation.
#pragma once
#include <cstddef>
#include <functional>

namespace qv {

// Threads for a pass over `bytes` bytes when the caller leaves the choice (0): one for small
// work, where starting threads costs more than it saves, else every core.
int ThreadsForBytes(size_t bytes);

// From now on ThreadsForBytes answers `threads` whatever the size (tests of the splitting on
// small pictures); 0 returns to the choice by size.
void OverrideThreadCount(int threads);

// Runs work(piece, worker) for the pieces 0 .. count - 1 on up to `threads` threads (0: every
// core), the calling thread among them; the pieces are taken in order as threads come free,
// and `worker` (0 .. threads - 1) tells which thread's scratch memory a piece may use. After
// each piece the calling thread completes, progress(done) gets the number of leading pieces
// complete; when it returns true no further piece is begun. An exception thrown by a piece
// stops the others the same way and is thrown again on the calling thread once all have
// finished. Returns false when progress asked to stop.
bool RunPieces(long count, int threads, const std::function<void(long piece, int worker)>& work,
               const std::function<bool(long done)>& progress);

}  // namespace qv
