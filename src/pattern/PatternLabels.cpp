#include "pattern/PatternLabels.h"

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

std::optional<int16_t> LabelFontSizeAnswer(const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  const auto v = ParseNumber(*answer);
  if (!v || !(*v >= 1 && *v <= 32767)) return std::nullopt;
  return CInt(*v);
}

std::optional<float> IndexFontSizeAnswer(const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  const auto v = ParseNumber(*answer);
  if (!v || !(*v > 0 && *v <= 1000)) return std::nullopt;
  return static_cast<float>(*v);
}

std::string LabelFontSizeRefusal(const std::string& answer, bool index) {
  return "\"" + answer + "\" is no font size for the labels: " +
         (index ? "give a size above 0 and up to 1000 points." : "give a size from 1 to 32767 points.") +
         " The labels keep the size they have.";
}

}  // namespace qv
