#include "chart/PeakList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "chart/PeakSearch.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

long PeakCount() { return std::clamp<long>(IdentifiedPeakCount, 0, kMaxTablePeaks); }

// Spacing d in A of a position in channels; none before the pattern is calibrated (the
// peaks are then listed by their radius alone, as a calibration needs them).
std::optional<double> Spacing(double position) {
  const double resolution = CurrentPictureInfo.ScannerResolution;
  const double llambda = CurrentPictureInfo.ExperimentalInfo.Llambda;
  if (!(resolution > 0) || !(llambda > 0) || !(position > 0)) return std::nullopt;
  const double rmm = position / resolution * 25.4;
  if (!std::isfinite(rmm)) return std::nullopt;
  return llambda / rmm;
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
                                 "         L= " + CameraConstantText() + " [mmA]\r\n from " + PeaksFoundOn,
                                 "R [pix] d [A]"};
  for (long p = 1; p <= PeakCount(); ++p) {
    const double r = PeakTable(3 * p - 1);
    const std::optional<double> d = Spacing(r);
    lines.push_back(Lead(p) + std::to_string(static_cast<long>(std::floor(r))) +
                    (d ? "      " + NumText(std::floor(*d * 1000) / 1000) : std::string()));
  }
  return lines;
}

std::vector<std::string> PeakIntensityLines() {
  std::vector<std::string> lines{"With " + NumText(CurrentPictureInfo.ScannerResolution) + " [dpi] and",
                                 "         Ll= " + CameraConstantText() + " [mmA]", " R     d [A]        I [%]"};
  for (long p = 1; p <= PeakCount(); ++p) {
    const double r = PeakTable(3 * p - 1);
    const double percent = PeakMaxIntensity != 0 ? 100 * PeakHeights(3 * p - 1) / PeakMaxIntensity : 0;
    const std::optional<double> d = Spacing(r);
    lines.push_back(Lead(p) + std::to_string(static_cast<long>(std::floor(r))) + "   " +
                    (d ? FormatNumber(*d, "###0.000") : std::string("     ")) + "       " +
                    RelativeIntensityText(percent));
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
