#include "chart/PeakList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "chart/PeakSearch.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

long PeakCount() { return std::clamp<long>(IdentifiedPeakCount, 0, kMaxTablePeaks); }

// Spacing d in A of a position in channels.
double Spacing(double position) {
  const double rmm = position / CurrentPictureInfo.ScannerResolution * 25.4;
  if (!(rmm != 0) || !std::isfinite(rmm)) Raise(ErrDivisionByZero);
  return CurrentPictureInfo.ExperimentalInfo.Llambda / rmm;
}

std::string Lead(long p) { return p < 100 ? " " : ""; }

std::string CameraConstantText() {
  return NumText(std::floor(CurrentPictureInfo.ExperimentalInfo.Llambda * 100) / 100);
}

}  // namespace

std::string RelativeIntensityText(double percent) {
  if (percent == 100) return "100";
  if (percent > 9.9999) return "  " + FormatNumber(percent, "0");
  if (percent > 0.9999) return "    " + FormatNumber(percent, "0");
  return "     " + FormatNumber(percent, "0.0");
}

std::vector<std::string> PeakPositionLines() {
  std::vector<std::string> lines{"With " + NumText(CurrentPictureInfo.ScannerResolution) + " [dpi] and ",
                                 "         L= " + CameraConstantText() + " [mmA]\r\n from " + PeakSearchedDistr,
                                 "R [pix] d [A]"};
  for (long p = 1; p <= PeakCount(); ++p) {
    const double r = PeakTable(3 * p - 1);
    const double d = std::floor(Spacing(r) * 1000) / 1000;
    lines.push_back(Lead(p) + std::to_string(static_cast<long>(std::floor(r))) + "      " + NumText(d));
  }
  return lines;
}

std::vector<std::string> PeakIntensityLines() {
  std::vector<std::string> lines{"With " + NumText(CurrentPictureInfo.ScannerResolution) + " [dpi] and",
                                 "         Ll= " + CameraConstantText() + " [mmA]", " R     d [A]        I [%]"};
  for (long p = 1; p <= PeakCount(); ++p) {
    const double r = PeakTable(3 * p - 1);
    const double percent = PeakMaxIntensity != 0 ? 100 * PeakHeights(3 * p - 1) / PeakMaxIntensity : 0;
    lines.push_back(Lead(p) + std::to_string(static_cast<long>(std::floor(r))) + "   " +
                    FormatNumber(Spacing(r), "###0.000") + "       " + RelativeIntensityText(percent));
  }
  return lines;
}

bool DeleteSelectedPeaks(const std::vector<int>& selectedLines) {
  const std::set<int> selected(selectedLines.begin(), selectedLines.end());
  const long n = PeakCount();
  std::vector<std::array<double, 6>> kept;
  for (long p = 1; p <= n; ++p)
    if (!selected.count(static_cast<int>(p + 2)))
      kept.push_back({PeakTable(3 * p - 2), PeakTable(3 * p - 1), PeakTable(3 * p), PeakHeights(3 * p - 2),
                      PeakHeights(3 * p - 1), PeakHeights(3 * p)});
  if (static_cast<long>(kept.size()) >= n) return false;
  PeakTable.Fill(0);
  PeakHeights.Fill(0);
  PeakMaxIntensity = 0;
  for (size_t k = 0; k < kept.size(); ++k) {
    const long p = static_cast<long>(k) + 1;
    for (long c = 0; c < 3; ++c) {
      PeakTable(3 * p - 2 + c) = kept[k][c];
      PeakHeights(3 * p - 2 + c) = kept[k][3 + c];
    }
    PeakMaxIntensity = std::max(PeakMaxIntensity, kept[k][4]);
  }
  IdentifiedPeakCount = static_cast<int16_t>(kept.size());
  return true;
}

}  // namespace qv
