#include "pattern/PatternLabels.h"

#include <algorithm>

#include "common/Convert.h"
#include "common/NumberText.h"
#include "pattern/PatternView.h"

namespace qv {

LabelPlace ViewPointToBox(double x, double y) {
  LabelPlace p;
  PictureToBox(x, y, p.Left, p.Top);
  return p;
}

LabelPlace SpotToBox(double x, double y, double cx, double cy) {
  return {(x - cx) * Magnification + DisplayCentreX, (y - cy) * Magnification + DisplayCentreY};
}

std::array<LabelPlace, 4> SingleCrystalLabelPlaces(const SingleCrystalSpots& s, double boxWidthPx,
                                                   double boxHeightPx) {
  return {SpotToBox(s.Spot1X, s.Spot1Y, s.CentreX, s.CentreY), SpotToBox(s.Spot3X, s.Spot3Y, s.CentreX, s.CentreY),
          SpotToBox(s.Spot4X, s.Spot4Y, s.CentreX, s.CentreY), LabelPlace{boxWidthPx / 2, boxHeightPx / 10}};
}

std::string ManualPlaneCaption(float h, float k, float l) {
  return "Plane: (" + FormatNumber(h, "###0.0") + " " + FormatNumber(k, "###0.0") + " " + FormatNumber(l, "###0.0") +
         ")";
}

std::string ManualDirectionCaption(float u, float v, float w) {
  return "Direction: [" + FormatNumber(u, "###0.0000") + " " + FormatNumber(v, "###0.0000") + " " +
         FormatNumber(w, "###0.0000") + "]";
}

std::optional<int16_t> LabelFontSizeAnswer(const std::optional<std::string>& answer, int16_t largest) {
  if (!answer) return std::nullopt;
  const auto v = ParseNumber(*answer);
  // Rounded as it is taken: 12.5 is 12, and a size that rounds to the largest is taken.
  if (!v || !(*v >= 1 && *v < 32767.5) || CInt(*v) > std::min(kLargestLabelFontSize, largest)) return std::nullopt;
  return CInt(*v);
}

std::optional<float> IndexFontSizeAnswer(const std::optional<std::string>& answer, int16_t largest) {
  if (!answer) return std::nullopt;
  const auto v = ParseNumber(*answer);
  if (!v || !(*v > 0 && *v <= std::min(kLargestLabelFontSize, largest))) return std::nullopt;
  return static_cast<float>(*v);
}

int16_t LargestLabelSize(double pictureHeight, const std::function<double(int)>& lineHeight) {
  // The line grows with the size: the last size that fits, by halving. A height that is no
  // positive number (font metrics overflow at sizes of ten thousands of points) fits nothing.
  int fits = 1, over = 32768;
  while (over - fits > 1) {
    const int mid = fits + (over - fits) / 2;
    const double h = lineHeight(mid);
    if (h > 0 && h <= pictureHeight) fits = mid;
    else over = mid;
  }
  return static_cast<int16_t>(fits);
}

std::string LabelFontSizeRefusal(const std::string& answer, bool index, int16_t largest) {
  const bool picture = largest < kLargestLabelFontSize;
  const std::string top = NumText(static_cast<int>(std::min(kLargestLabelFontSize, largest)));
  const std::string size = ParseNumberRangeFault(answer);
  return "\"" + answer + "\" is no font size for the labels: " + (size.empty() ? "" : size + "; ") +
         (index ? "give a size above 0 and up to " : "give a size from 1 to ") + top + " points" +
         (picture ? ", the largest whose letters the picture shows whole." : ".") +
         " The labels keep the size they have.";
}

}  // namespace qv
