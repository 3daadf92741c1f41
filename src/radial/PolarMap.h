// The corrected pattern re-mapped onto a polar grid around the integration centre: one row
// of cells per radial channel (the rounded ellipse-metric radius) and one column per angular
// step (1 degree below 1000 channels, 0.1 degree from 1000 on). Every positive pixel goes
// whole into one cell; a cell holds the mean of its pixels and their count.
#pragma once
#include <cstdint>
#include <vector>

namespace qv {

class LongOperation;

// Sizes and clears the grid for n channels, records the picture size and the rounded
// integration centre, and clears the sectors (their width stays).
void InitPolar(int16_t n);

// A new distribution makes the grid and its sectors void (the next re-map builds them
// again); the grid's memory is kept for that re-map.
void ForgetPolar();

// The angle index of the offset (dx, dy) (dy positive towards smaller row numbers) on a grid
// of `stepsPerDegree` columns per degree: the polar angle in degrees times the steps, to the
// nearest integer (halves to even), a full turn joining index 0. (0, 0) has no angle.
int32_t PolarAngleIndex(int dx, int dy, double stepsPerDegree);

// PolarAngleIndex for the pixels down one column without an angle evaluation per pixel: the
// boundaries between indices as slopes, computed once for a grid.
class PolarAngleWalk {
 public:
  explicit PolarAngleWalk(double stepsPerDegree);
  // out[i] = PolarAngleIndex(ax, ayFirst - i, steps) for i < count; -1 where ax and the
  // offset are both 0.
  void Column(int ax, int ayFirst, long count, int32_t* out) const;

 private:
  struct Quadrant {
    int32_t first = 0;           // the first boundary inside the quadrant
    std::vector<double> slope;   // tan of its boundaries, with a stand-in either side
  };
  double steps_;
  int32_t turn_ = 0;  // boundaries in a whole turn
  Quadrant quadrants_[4];
};

// The walk and the mean pass over CorrectedPixels (InitPolar(Rdim) first), on `threads`
// threads (0: one per core); the grid is the same for any thread count. False after a
// cancel: the grid then holds partial sums and PolarExistFlag stays off.
bool ReMapToPolar(LongOperation* op = nullptr, int threads = 0);

// "Re-Map to Polar coordinates" of the distribution window: refused without the gross
// distribution of the corrected pattern.
void mnuProcessReMapToPolar_Click();

}  // namespace qv
