// Text labels on the pattern: where they stand in the picture box for the present view,
// and the texts the window writes into them. The label controls themselves live in the
// window (QtPatternTools); everything that decides a position or a text is here.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pattern/PatternMouse.h"  // ManualIndexingLine

namespace qv {

// The calculator window (from 1) whose solution labels the pattern.
inline int16_t LabelledCrystCalc = 0;

// Spots 1, 3 and 4 of a calculator's measurement and the pattern centre then, in
// pattern-file pixels.
struct SingleCrystalSpots {
  double Spot1X = 0, Spot1Y = 0, Spot3X = 0, Spot3Y = 0, Spot4X = 0, Spot4Y = 0, CentreX = 0, CentreY = 0;
};
// Supplied by the spot-pattern indexing; empty when the calculator has no such record
// (the placing then fails and is reported).
inline std::function<std::optional<SingleCrystalSpots>(int16_t calculator)> SingleCrystalSpotsOf;

struct LabelPlace {
  double Left = 0, Top = 0;
};
// A pattern-file point as the view shows it (the label's top-left corner).
LabelPlace ViewPointToBox(double x, double y);
// A spot relative to the pattern centre (cx, cy) at the time of measurement, placed about
// the reference circle's centre on the display.
LabelPlace SpotToBox(double x, double y, double cx, double cy);
// Single-crystal labels 0..2 at spots 1, 3 and 4; label 3 (the zone axis) at half the
// box's width and a tenth of its height.
std::array<LabelPlace, 4> SingleCrystalLabelPlaces(const SingleCrystalSpots& s, double boxWidthPx, double boxHeightPx);

// "Plane: (h k l)" with "###0.0" and "Direction: [u v w]" with "###0.0000".
std::string ManualPlaneCaption(float h, float k, float l);
std::string ManualDirectionCaption(float u, float v, float w);

// The answer of a font-size box: a number (rounded to a whole size for LabelFontSize);
// nothing for a cancelled, empty or non-numeric answer, a size that is not positive, or one
// above `largest`, the largest size whose letters the picture can show (a label larger than
// the picture covers it and shows no letter whole; see LargestLabelSize). No label takes more
// than kLargestLabelFontSize points in any case: a project keeps LabelFontSize up to that
// size, so that what a tall window takes reopens as it was.
inline constexpr int16_t kLargestLabelFontSize = 1000;
std::optional<int16_t> LabelFontSizeAnswer(const std::optional<std::string>& answer, int16_t largest = 32767);
std::optional<float> IndexFontSizeAnswer(const std::optional<std::string>& answer, int16_t largest = 1000);
// The largest whole font size [points], 1 to 32767, whose line of text `lineHeight`(size)
// pixels high fits a picture `pictureHeight` pixels high (1 when none does); a height that is
// no positive number does not fit.
int16_t LargestLabelSize(double pictureHeight, const std::function<double(int)>& lineHeight);
// What the user is told of an answer that is no size of the labels (for the index labels
// with `index`), naming it and the sizes that are (1 to `largest` points, the largest a
// line of which the picture can show); a cancelled or empty answer is no refusal: the size
// stays as it is without a word.
std::string LabelFontSizeRefusal(const std::string& answer, bool index = false, int16_t largest = 32767);

}  // namespace qv
