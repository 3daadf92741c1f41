// An 8-bit rendering of a picture in plain loops: every float of the column-ordered picture
// read once and its grey byte written once into the rows of a BMP pixel area (stored bottom
// up), on a given number of threads, with nothing else. The grey of a value comes from a small
// function object: the linear and the logarithmic scale of the conversion library written out
// plainly from their definition (one logarithm per pixel), or a table look-up. With a table it
// is the floor of the equalised working copy; with the library's scales it is the plain pass
// beside the renderings, which the library's own loops (vector instructions, the logarithm's
// thresholds found once per call) beat.
//
// Each thread takes a run of picture rows a band at a time: a band's part of a column is
// four cache lines of floats; its bytes are formed in a tile whose rows lie a cache line more
// than a row apart (rows a power of two apart compete for the same few cache sets), then
// copied out a row at a time.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "common/ParallelPieces.h"

namespace qvbench {

// The linear scale as the conversion library defines it: the value clamped to [lo, hi] (a
// value that is not finite counts as lo), (v - lo) times 255 / (hi - lo), the factor rounded
// to a float, the product formed in double precision and truncated. Inverted (255 - grey)
// where the stored copy holds the inverted picture.
struct PlainLinearGrey {
  float lo = 0, hi = 0;
  double scale = 0;
  bool invert = false;

  // False where the range is not a plain finite one (the library widens or blanks it; the
  // floor does not).
  bool Set(float maximum, float minimum, bool inverted) {
    lo = minimum;
    hi = maximum;
    invert = inverted;
    if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo)) return false;
    scale = static_cast<float>(255.0 / (static_cast<double>(hi) - static_cast<double>(lo)));
    return std::isfinite(scale);
  }
  uint8_t operator()(float value) const {
    float v = std::isfinite(value) ? value : lo;
    v = std::clamp(v, lo, hi);
    const auto g = static_cast<uint8_t>(static_cast<int32_t>((static_cast<double>(v) - lo) * scale));
    return invert ? static_cast<uint8_t>(255 - g) : g;
  }
};

// The logarithmic scale: the linear one over ln(value + 1), each logarithm taken in double
// precision and rounded to a float.
struct PlainLogGrey {
  PlainLinearGrey linear;

  static float Level(float v) { return static_cast<float>(std::log(static_cast<double>(v) + 1.0)); }
  bool Set(float maximum, float minimum, bool inverted) { return linear.Set(Level(maximum), Level(minimum), inverted); }
  uint8_t operator()(float value) const { return linear(Level(value)); }
};

// The rows of the pixel area (`rows`, `stride` bytes apart, stored row 0 the picture's bottom
// row) of a W x H picture held column by column in `px`, on `threads` threads.
template <class Grey>
void GreyRowsFloor(const Grey& grey, const float* px, int32_t W, int32_t H, size_t stride, uint8_t* rows,
                   int threads) {
  constexpr int32_t kBand = 64;
  const int32_t perRun = (H / kBand + threads - 1) / threads * kBand;
  qv::RunPieces(threads, threads, [&](long run, int) {
    // A copy of its own: the bytes stored could otherwise be the scale's and make it be read
    // again at every pixel.
    const Grey g = grey;
    static thread_local std::vector<uint8_t> tile;
    const size_t tileStride = static_cast<size_t>(W) + 64;
    if (tile.size() < tileStride * kBand) tile.resize(tileStride * kBand);
    const int32_t from = std::min(H, static_cast<int32_t>(run) * perRun), to = std::min(H, from + perRun);
    for (int32_t y0 = from; y0 < to; y0 += kBand) {
      const int32_t n = std::min(kBand, to - y0);
      for (int32_t x = 0; x < W; ++x) {
        const float* col = px + static_cast<size_t>(x) * static_cast<size_t>(H) + y0;
        uint8_t* cell = tile.data() + static_cast<size_t>(x);
        for (int32_t r = 0; r < n; ++r) cell[static_cast<size_t>(r) * tileStride] = g(col[r]);
      }
      for (int32_t r = 0; r < n; ++r) {
        uint8_t* out = rows + static_cast<size_t>(H - 1 - (y0 + r)) * stride;
        std::memcpy(out, tile.data() + static_cast<size_t>(r) * tileStride, static_cast<size_t>(W));
        if (stride > static_cast<size_t>(W)) std::memset(out + W, 0, stride - static_cast<size_t>(W));
      }
    }
  }, {});
}

// The threads the conversion library renders a large picture on: one per core, or as many as
// SVELMAR_THREADS fixes.
inline int LibraryRenderThreads() {
  if (const char* fixed = std::getenv("SVELMAR_THREADS"); fixed != nullptr && *fixed != '\0') {
    char* end = nullptr;
    const long v = std::strtol(fixed, &end, 10);
    if (end != fixed && *end == '\0' && v > 0) return static_cast<int>(std::min(v, 64L));
  }
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 64U));
}

// The plain pass of a rendering as a benchmark: its rows checked equal to the path's (`path`,
// the H rows of the path's pixel area) before they are timed, on the library's threads.
template <class Grey>
void RenderingPlainPass(benchmark::State& state, const Grey& grey, const float* px, int32_t W, int32_t H, size_t stride,
                    const uint8_t* path) {
  const int threads = LibraryRenderThreads();
  std::vector<uint8_t> rows(stride * static_cast<size_t>(H));
  GreyRowsFloor(grey, px, W, H, stride, rows.data(), threads);
  if (std::memcmp(rows.data(), path, rows.size()) != 0) {
    state.SkipWithError("the floor's rows differ from the path's");
    return;
  }
  for (auto _ : state) {
    GreyRowsFloor(grey, px, W, H, stride, rows.data(), threads);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(W) * H * 4);
}

}  // namespace qvbench
