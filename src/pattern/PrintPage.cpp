#include "pattern/PrintPage.h"

#include <cmath>

#include "common/FileNames.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternView.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

std::string Mm(double v) { return FormatNumber(std::nearbyint(v), "####00") + "."; }

// "<head>X = x [pixels]      Y = y [pixels]", with the millimetres when the resolution
// is known.
std::string PairLine(const std::string& head, double x, double y, const char* pixelFormat) {
  const float ppi = CurrentPictureInfo.ScannerResolution;
  std::string s = head + "X = " + FormatNumber(x, pixelFormat) + " [pixels]      Y = " + FormatNumber(y, pixelFormat);
  if (ppi > 0)
    s += " [pixels]. With the specified pixel size it is : X = " + Mm(x / ppi * 25.4) + " [mm]      Y = " +
         Mm(y / ppi * 25.4) + " [mm]";
  else
    s += " [pixels]";
  return s;
}

}  // namespace

std::vector<std::string> PrintHeaderLines() {
  const auto& info = CurrentPictureInfo;
  std::vector<std::string> lines;
  if (!FNameBmpOut.empty()) {
    std::string drive, path, name, ext, kind;
    ParseName(FNameBmpOut, drive, path, name, ext, kind);
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    lines.push_back(name + ext);
  } else {
    if (PatternTitle.size() < 4) Raise(ErrInvalidCall);
    lines.push_back(PatternTitle.substr(0, PatternTitle.size() - 4) + "." + ExtReturned);
  }
  lines.push_back(PairLine("Original size : ", info.Size[0], info.Size[1], "####00"));
  if (info.CentreX > 0) {
    lines.push_back(PairLine("Center is at : ", info.CentreX, info.CentreY, "####0.00"));
    if (info.NumEcc > 0)
      lines.push_back("Numerical Eccentricity : " + FormatNumber(info.NumEcc, "0.000") + "    Orientation: " +
                      FormatNumber(info.EllipseAlpha * 180 / 3.14159265358979, "##0.0") + " [degrees]");
  }
  return lines;
}

PrintSource PrintedPart() {
  const PictureRect r = RenderedPart();
  return {r.Left, r.Top, r.Width, r.Height};
}

PageLabel PlaceIndexLabelOnPage(int ncirc, int marker, double w, double h, double T, double pictureLeft,
                                double pictureUp, double pictureWidth, double pictureHeight) {
  const auto& info = CurrentPictureInfo;
  const double r = IdentifiedPeakRadii(ncirc);
  const float k = static_cast<float>(pictureWidth / (T * DisplayWidthPx));
  const double s = T * Magnification * k;
  const double cx = pictureLeft + pictureWidth / 2 - s * (CentreX - info.IntegrationCentreX);
  const double cy = pictureUp + pictureHeight / 2 - s * (CentreY - info.IntegrationCentreY);
  const bool odd = marker % 2 == 1;
  float& last = PreviewLabelLastX[odd ? 0 : 1];
  PageLabel p;
  p.X = cx;
  p.Y = odd ? cy - s * r - h / 2 : cy + s * r - h / 2;
  if (ncirc > 1 && (IdentifiedPeakRadii(ncirc) - IdentifiedPeakRadii(ncirc - 1)) * s < h &&
      std::fabs(last - p.X) < T) {
    const float big = static_cast<float>(s * r);
    if (2 * T + w >= big) {
      p.X = odd ? cx + w : cx - w;
    } else {
      const double up = std::sqrt(static_cast<double>(big) * big - (2 * T + w) * (2 * T + w));
      p.X = cx + w + 2 * T;
      p.Y = odd ? cy - up - h / 2 : cy + up - h / 2;
    }
  }
  last = static_cast<float>(p.X);
  const float y = static_cast<float>(p.Y);
  p.Printed = y >= static_cast<float>(pictureUp - h / 2) && y <= static_cast<float>(pictureUp + pictureHeight + h / 2);
  return p;
}

}  // namespace qv
