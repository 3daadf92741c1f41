// A large 16-bit ring picture as a detector at a long camera length records it: six sharp
// rings (radii 480 to 2400 pixels, 6 to 10 pixels wide at half height) on a background
// falling from the centre, Poisson counts, about a centre a few pixels off the picture's
// middle. Every pixel's count depends on its place alone, so the picture is the same
// whether it is filled column by column into memory or written row by row into a file.
// Shared by the centre-refinement tests and benchmark.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace qv::test {

struct LargeRingPicture {
  int Size = 6144;
  double CentreX = 0, CentreY = 0;  // column, row of the rings' centre, pixels counted from 1

  static constexpr double kRadii[6] = {480, 800, 1150, 1500, 1950, 2400};
  static constexpr double kHalfWidths[6] = {6, 7, 8, 8, 9, 10};
  static constexpr double kHeights[6] = {400, 300, 250, 200, 150, 120};

  // The rings about column size / 2 + 9.3 and row size / 2 - 6.6: 8.8 pixels right of the
  // picture's middle ((size + 1) / 2, pixels counted from 1) and 7.1 above it.
  explicit LargeRingPicture(int size) : Size(size), CentreX(size / 2.0 + 9.3), CentreY(size / 2.0 - 6.6) {
    // The expected count over the radius in steps of 1/kSteps pixel, and a table of normal
    // deviates: a pixel's count then takes no call of the mathematical library.
    const double rmax = std::hypot(Size + 1.0, Size + 1.0) / 2 + 32;
    means_.resize(static_cast<size_t>(rmax * kSteps) + 2);
    for (size_t i = 0; i < means_.size(); ++i) means_[i] = MeanAt(static_cast<double>(i) / kSteps);
    deviates_.resize(kDeviates);
    uint64_t state = 12345;
    for (size_t i = 0; i < kDeviates; i += 2) {
      const double u1 = (static_cast<double>(SplitMix(state) >> 11) + 1) * 0x1.0p-53;
      const double u2 = static_cast<double>(SplitMix(state) >> 11) * 0x1.0p-53;
      const double rho = std::sqrt(-2 * std::log(u1));
      deviates_[i] = static_cast<float>(rho * std::cos(6.283185307179586 * u2));
      deviates_[i + 1] = static_cast<float>(rho * std::sin(6.283185307179586 * u2));
    }
  }

  // The expected count at the radius r from the centre.
  static double MeanAt(double r) {
    double v = 40 + 400 * std::exp(-r / 600);
    for (int k = 0; k < 6; ++k) {
      const double d = (r - kRadii[k]) / (kHalfWidths[k] / 2.3548);
      if (std::fabs(d) < 8) v += kHeights[k] * std::exp(-0.5 * d * d);
    }
    return v;
  }

  // The expected count of the pixel in column `col`, row `row` (from the table, to a few
  // millionths).
  double Mean(int row, int col) const {
    const double x = std::sqrt((col - CentreX) * (col - CentreX) + (row - CentreY) * (row - CentreY)) * kSteps;
    const size_t i = static_cast<size_t>(x);
    const double f = x - static_cast<double>(i);
    return means_[i] + f * (means_[i + 1] - means_[i]);
  }

  // The recorded count: a Poisson draw of the mean, picked by the pixel's place. Every mean
  // is 40 or more, where the Poisson law is the normal law of the same mean and variance
  // rounded to a whole count.
  uint16_t Count(int row, int col) const {
    uint64_t z = static_cast<uint64_t>(row) << 32 | static_cast<uint32_t>(col);
    const double m = Mean(row, col);
    const double v = m + std::sqrt(m) * deviates_[SplitMix(z) % kDeviates] + 0.5;
    return static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
  }

  // The counts as floats, column by column (rows within a column), as the pattern is held,
  // on a few threads.
  void FillColumns(float* pixels) const {
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([=, this] {
        for (int col = 1 + t; col <= Size; col += threads) {
          float* column = pixels + static_cast<size_t>(col - 1) * static_cast<size_t>(Size);
          for (int row = 1; row <= Size; ++row) column[row - 1] = Count(row, col);
        }
      });
    for (std::thread& w : workers) w.join();
  }

 private:
  static constexpr int kSteps = 64;
  static constexpr size_t kDeviates = size_t{1} << 20;
  std::vector<double> means_;
  std::vector<float> deviates_;

  // The next number of the splitmix64 sequence from `state`.
  static uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

}  // namespace qv::test
