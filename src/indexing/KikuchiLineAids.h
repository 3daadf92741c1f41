// Aids to find Kikuchi lines on the pattern: the difference image (a directional step across
// the pattern's diagonal), the Hough transform of the pattern into angle and distance, and the
// refinement of a drawn dark line row by row.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// The directional difference of a pattern (rows 1..H, columns 1..W), then each processed pixel
// set to difference + 1: the seven-pixel step when H > 512, the one-pixel step otherwise.
// Every difference is taken from the pattern as read. `progress` runs on the calling thread as
// the columns of both passes are done; when it returns true no further column is begun and
// the call returns false, P then being partly processed (work on a copy to keep the pattern).
// Pixels outside the processed range keep their values.
bool DifferenceImage(VbArray2<float>& P, int W, int H,
                     const std::function<bool(long done, long total)>& progress = {});

struct HoughSpace {
  int W = 0, H = 0, RMax = 0;      // r runs -RMax .. RMax (RMax = W + H)
  std::vector<double> Acc;         // (r + RMax) * 181 + t, t = 1..180
  int16_t Rmin = 30000, Rmax = -30000;
  double AccMin = 1e30, AccMax = -1e30;
  double At(int r, int t) const { return Acc[static_cast<size_t>(r + RMax) * 181 + static_cast<size_t>(t)]; }
};
// The accumulation over every pixel and whole-degree angle 1..180: r = round-half-even(x cos t +
// y sin t), Acc(r, t) += P(y, x). Groups of angles are shared out among threads (each owns its
// columns of Acc and sums them in the plain loop's order), so the sums are those of that loop. `progress(done)` after each piece; true stops
// (the result is then empty).
bool HoughTransform(const VbArray2<float>& P, int W, int H, HoughSpace& out,
                    const std::function<bool(long done, long total)>& progress = {});
// The grey level (0..255, unclamped) of a cell for the display.
int HoughGrey(const HoughSpace& h, int r, int t);

// "Diff" on the current pattern: the difference image, rendered, saved and shown; false when
// the working copy could not be written. The difference is a new picture: a corrected
// pattern of the one before is dropped with it.
bool KikuchiDifferenceImage();
// "Hough" on the current pattern, drawn on the canvas window.
void KikuchiHoughToCanvas();
// The canvas of the last transform (set by the window that draws it).
inline std::function<void(const HoughSpace&)> ShowHoughOnCanvas;

// Follows the dark line of the marked pair: writes "cselMin.dat" and "cselMax.dat" (column, row,
// response of the weakest and strongest response per row) into `folder`. Returns false after
// its message when the line cannot be followed (horizontal, vertical, rows out of the picture).
bool AutoRefineLine(const std::string& folder);

}  // namespace qv
