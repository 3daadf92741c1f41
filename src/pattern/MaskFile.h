// Mask files (".msk"): the composite mask as a text file of one value a line, no header:
//   nA; X, Width, Y, Height of each rectangle; nB; X, Y, Radius of each circle;
//   brim width; reference centre X, Y; width and height of the picture it was made on.
// Loading onto a pattern whose integration centre lies elsewhere moves the mask by the
// difference, or discards it when the difference exceeds 5 % of the stored picture.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/MaskTypes.h"

namespace qv {

struct MaskFileContents {
  std::vector<MaskRectangle> Rectangles;
  std::vector<MaskCircle> Circles;
  int16_t BrimWidth = 0;
  bool HasCentre = false;  // the file holds the reference centre
  double CentreX = 0, CentreY = 0;
  int16_t Width = 0, Height = 0;  // 0 x 0 when the file ends before them
};

// The mask of CurrentPictureInfo with the present picture size.
MaskFileContents CurrentMask();
// Writes the file (as a whole: a failure leaves any earlier file as it was).
void WriteMaskFile(const std::string& path, const MaskFileContents& mask);
// The most rectangles, and the most circles, that a mask keeps (its counts are 16-bit, in
// the picture record and in the project file).
inline constexpr int kMaskPartLimit = 32767;

// A mask file that holds more parts than a mask keeps; the text names the file and the limit.
struct MaskFileRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a file. A file that ends early loads as far as it goes (missing values 0, a
// missing centre not given). A value that is not a number raises 13 "Type mismatch" with
// the file left unused. A count that is negative or not whole, a coordinate or size beyond
// +-1e6 pixels (no picture has such a place) and a brim width or picture size beyond 16
// bits raise DamagedFile naming the value; a count above kMaskPartLimit raises
// MaskFileRefused.
MaskFileContents ReadMaskFile(const std::string& path);

// The shift of a loaded mask to the present centre (dx, dy) on a width x height picture.
// Rectangles on a brim of the stored picture stay on that brim of the present one; the
// others move and are clipped to the picture (a rectangle with nothing left inside is
// dropped); circles move.
void ShiftMask(MaskFileContents& mask, double dx, double dy, int width, int height);

// File menu "Save Mask" and "Load Mask".
void mnuFileSaveMask_Click();
void mnuFileLoadMask_Click();

inline constexpr const char* kMaskFilter = "Mask Files (*.msk)|*.msk|All Files (*.*)|*.*";

}  // namespace qv
