#include "chart/ChartReadouts.h"

#include "chart/ChartDialogs.h"

#include <cmath>
#include <optional>
#include <vector>

#include "common/Convert.h"
#include "common/Fits.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/SplineState.h"

namespace qv {
namespace {

constexpr double kTwentyPi = 62.8318530717958;  // Q [1/nm] = 20 pi / d [Å]

bool InArray(const VbArray<double>& a, long i) { return i >= a.LBound() && i <= a.UBound(); }

// The radius of Q, or kLineBeyondReach where the wavelength does not reach it.
double RadiusOfQ(double q) {
  const PictureInfo& p = CurrentPictureInfo;
  return LinePlaceFromQ1pernm(q, p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
}
bool Reached(double r) { return r < kLineBeyondReach; }

// The compare memory whose series is `series`, when it gives a positive Q at the point.
std::optional<double> MemoryQ(int series, int dataPoint) {
  if (NCompareMemories <= 0 || !ShowCompareMemories) return std::nullopt;
  for (int i = 1; i <= NCompareMemories && i <= MemoryProperties.UBound(); ++i) {
    if (MemoryProperties(i).SeriesNumber != series) continue;
    const double q = CompareX(dataPoint, i);
    if (q > 0) return q;
  }
  return std::nullopt;
}

}  // namespace

std::string MarkerLinesNear(float d) {
  if (!(d > 0)) return {};
  const double q = kTwentyPi / static_cast<double>(d);
  std::string out;
  for (int m = 1; m <= NMarkers && m <= Markers.UBound(); ++m) {
    const MarkerRecord& mk = Markers(m);
    for (long j = 1; j <= mk.DIndexMax; ++j) {
      if (!InArray(mk.d, j) || j < mk.Label.LBound() || j > mk.Label.UBound()) continue;
      const double dj = mk.d(j);
      if (!(dj > 0) || mk.Label(j).empty()) continue;
      const double k = kTwentyPi / dj;
      if (std::fabs(k - q) / q < 0.005) out += "  " + mk.Label(j);
    }
  }
  return out;
}

ChartPointStatus ReadChartPointStatus(int series, int dataPoint) {
  ChartPointStatus s;
  s.R = dataPoint;
  double q = 0;
  bool decided = false;
  if (ShowSelectedBKGPointsFlag && NTombColumns > 0 && series == NTombColumns) {
    // The selected background points: the channel of the point's X.
    decided = true;
    const double c = RoundHalfEven(BKGPointsX(dataPoint));
    if (InArray(QAxis, static_cast<long>(c)) && QAxis(static_cast<long>(c)) > 0) {
      q = QAxis(static_cast<long>(c));
      s.R = static_cast<int32_t>(c);
      SelectedBKGPoint = static_cast<int16_t>(dataPoint);
    }
  } else if (PeaksSeries > 0 && series == PeaksSeries) {
    decided = true;
    const double c = RoundHalfEven(PeakTable(dataPoint));
    if (InArray(QAxis, static_cast<long>(c)) && QAxis(static_cast<long>(c)) > 0) {
      q = QAxis(static_cast<long>(c));
      s.R = static_cast<int32_t>(c);
    }
  } else if (ValleysSeries > 0 && series == ValleysSeries) {
    // The local minima: the channel of the point, as for the peaks.
    decided = true;
    const double c = RoundHalfEven(ValleyTable(dataPoint));
    if (InArray(QAxis, static_cast<long>(c)) && QAxis(static_cast<long>(c)) > 0) {
      q = QAxis(static_cast<long>(c));
      s.R = static_cast<int32_t>(c);
    }
  } else if (MergedSeries > 0 && series == MergedSeries) {
    // No fall-back: a point beyond the merged points gives no Q.
    decided = true;
    if (InArray(MergedX, dataPoint) && MergedX(dataPoint) > 0) q = MergedX(dataPoint);
  } else if (NTombRows > 0 && series == NTombRows) {
    // A spline knot: its abscissa in Q, no fall-back either.
    decided = true;
    if (InArray(SplineKnotY, dataPoint) && SplineKnotY(dataPoint) > 0) {
      q = SplineKnotY(dataPoint);
      if (const double r = RadiusOfQ(q); Reached(r)) s.R = static_cast<int32_t>(RoundHalfEven(r));
    }
  } else if (auto mq = MemoryQ(series, dataPoint)) {
    decided = true;
    q = *mq;
    if (const double r = RadiusOfQ(q); Reached(r)) s.R = static_cast<int32_t>(RoundHalfEven(r));
  }
  if (!decided && QAxis(dataPoint) > 0) q = QAxis(dataPoint);

  if (!(q > 0)) {
    s.Text = "(R=" + std::to_string(s.R) + ")";
    return s;
  }
  s.QFound = true;
  s.Q = static_cast<float>(q);
  s.d = static_cast<float>(kTwentyPi / q);
  s.Text = "(R=" + std::to_string(s.R) + "  Q=" + FormatNumber(s.Q, "##0.00") + ")  d=" + FormatNumber(s.d, "##0.000");
  const double sTheta = static_cast<double>(ReadoutXRayLambda) / (2.0 * static_cast<double>(s.d));
  if (sTheta < 1) {
    const double theta = std::atan(sTheta / std::sqrt(1 - sTheta * sTheta));
    const float twoTheta = static_cast<float>(2 * theta * 180 / 3.14159265358979);
    s.Text += " 2Theta=" + FormatNumber(twoTheta, "##0.0");
  }
  s.Text += MarkerLinesNear(s.d);
  return s;
}

int ReadoutChannel(int series, int dataPoint) {
  if (ValleysSeries > 0 && series == ValleysSeries) return CInt(ValleyTable(dataPoint));
  const PictureInfo& p = CurrentPictureInfo;
  const bool calibrated = p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag;
  // The curves with points of their own over Q: the radius of the point's Q.
  std::optional<double> q;
  if (NTombRows > 0 && series == NTombRows) {
    if (SplineKnotY(dataPoint) > 0) q = SplineKnotY(dataPoint);
  } else if (MergedSeries > 0 && series == MergedSeries) {
    if (InArray(MergedX, dataPoint) && MergedX(dataPoint) > 0) q = MergedX(dataPoint);
  } else {
    q = MemoryQ(series, dataPoint);
  }
  if (!calibrated || !q) return dataPoint;
  const double r = RadiusOfQ(*q);
  return Reached(r) ? CInt(r) : dataPoint;
}

namespace {

// The values of a named curve at a point; Gross for a name outside the list.
double CurveValue(const std::string& curve, long i, bool& listed, int& memory) {
  listed = true;
  memory = 0;
  if (curve == "Net") return Net(i);
  if (curve == "Net Above Average") return NetAboveAverage(i);
  if (curve == "Gross") return Gross(i);
  if (curve == "Gross from Corrected") return GrossFromCorrected(i);
  if (curve == "Fitted Background") return BKGFitted(i);
  if (curve == "Merged") return MergedY(i);
  if (curve.rfind("Memory", 0) == 0 && !curve.empty()) {
    const char last = curve.back();
    if (last < '1' || last > '5') Raise(ErrTypeMismatch);
    memory = last - '0';
    return CompareI(i, memory);
  }
  listed = false;
  return Gross(i);
}

}  // namespace

ChartCursorValues ReadChartCursorValues(int index, const std::string& curve) {
  ChartCursorValues v;
  v.R = std::to_string(index);
  bool listed = false;
  int memory = 0;
  const double value = CurveValue(curve, index, listed, memory);
  // The curves are means of single-precision pixel values: the read-out shows the digits
  // they carry, not those of the arithmetic.
  v.I = NumText(static_cast<float>(value));
  if (!listed || !(index > 1 && index < Rdim)) return v;
  // Both neighbours must exist in the curve's array.
  double before = 0, after = 0;
  try {
    before = CurveValue(curve, index - 1, listed, memory);
    after = CurveValue(curve, index + 1, listed, memory);
  } catch (const RuntimeError&) {
    return v;
  }
  VbArray<double> x(1, 3), y(1, 3), coef(0, 1);
  x(1) = index - 1;
  x(2) = index;
  x(3) = index + 1;
  y(1) = before;
  y(2) = value;
  y(3) = after;
  PolynomialFit(x, y, 1, 3, coef);
  v.Slope = coef(1);
  return v;
}

std::optional<double> CursorSpacingOfIndex(int index) {
  const PictureInfo& p = CurrentPictureInfo;
  if (!p.ResolutionGiven || !p.ExperimentalInfo.CameraLengthValidFlag || index <= 0) return std::nullopt;
  return Int(1000 * p.ExperimentalInfo.Llambda * static_cast<double>(p.ScannerResolution) / index / 25.4) / 1000;
}

double ChannelXInUnit(int channel, int unit) {
  switch (unit) {
    case 2:
      return QAxis(channel);
    case 3:
      return TwoThetaAxis(channel);
    default:
      return channel;
  }
}

bool WriteCursorSpike(int r) {
  const long rows = CompareRdim;
  if (r < 2 || r > rows - 1 || r >= UpperChannel || r > Rdim - 1) return false;
  const int unit = ChartXUnit;
  // Every X first, so that a missing axis value stops before the table changes.
  std::vector<double> xs(static_cast<size_t>(Rdim) + 1);
  for (int i = 1; i <= Rdim; ++i) xs[static_cast<size_t>(i)] = ChannelXInUnit(i, unit);

  const long cc = 2L * NOfCurvesToShow + 2;
  if (Tomb.Rows() != static_cast<size_t>(rows) || Tomb.LBound(1) != 1) {
    Tomb.ReDim(1, rows, 1, cc);
    Tomb.Fill(std::nan(""));
  } else if (Tomb.UBound(2) != cc) {
    Tomb.ReDimPreserve(cc);
  }
  for (long i = 1; i <= rows; ++i) {
    Tomb(i, cc - 1) = i <= Rdim ? xs[static_cast<size_t>(i)] : std::nan("");
    Tomb(i, cc) = i <= Rdim ? 0.0 : std::nan("");
  }
  const double x = xs[static_cast<size_t>(r)];
  Tomb(r - 1, cc - 1) = x - 0.01;
  Tomb(r + 1, cc - 1) = x + 0.01;
  Tomb(r, cc) = GrossMaxAlt;
  ChartColumnCount = static_cast<int16_t>(cc);
  return true;
}

bool IsXButton(ChartNavButton b) {
  return b == ChartNavButton::Left || b == ChartNavButton::Right || b == ChartNavButton::HCompress ||
         b == ChartNavButton::HStretch;
}

NavLimits NavigatedLimits(ChartNavButton button, double min, double max, double divisions) {
  const float lo = CSng(min), hi = CSng(max);
  float newLo = lo, newHi = hi;
  switch (button) {
    case ChartNavButton::Left:
    case ChartNavButton::Right:
    case ChartNavButton::Up:
    case ChartNavButton::Down: {
      if (divisions == 0) Raise(ErrDivisionByZero);
      const float d = CSng((static_cast<double>(hi) - lo) / divisions);
      const bool up = button == ChartNavButton::Left || button == ChartNavButton::Down;
      newLo = CSng(up ? static_cast<double>(lo) + d : static_cast<double>(lo) - d);
      newHi = CSng(up ? static_cast<double>(hi) + d : static_cast<double>(hi) - d);
      break;
    }
    case ChartNavButton::HCompress:
    case ChartNavButton::HStretch: {
      const float c = CSng((static_cast<double>(lo) + hi) / 2);
      float w = CSng(static_cast<double>(hi) - lo);
      if (button == ChartNavButton::HStretch) w = CSng(static_cast<double>(w) / 4);
      newLo = CSng(static_cast<double>(c) - w);
      newHi = CSng(static_cast<double>(c) + w);
      break;
    }
    case ChartNavButton::VCompress:
    case ChartNavButton::VStretch: {
      float w = CSng(static_cast<double>(hi) - lo);
      if (button == ChartNavButton::VStretch) w = CSng(static_cast<double>(w) / 4);
      newLo = lo;
      newHi = CSng(static_cast<double>(lo) + 2.0 * w);
      break;
    }
  }
  if (!std::isfinite(newLo) || !std::isfinite(newHi)) Raise(ErrOverflow);
  return {newLo, newHi};
}

DragPlace ReleasedFramePlace(double frameLeft, double frameTop, double dx, double dy, double frameWidth,
                             double frameHeight, double windowWidth, double windowHeight) {
  float left = static_cast<float>(frameLeft + dx);
  if (left < 0) left = 0;
  if (static_cast<float>(windowWidth - frameWidth) < left) left = static_cast<float>(windowWidth - frameWidth);
  float top = static_cast<float>(frameTop + dy);
  if (top < 0) top = 0;
  if (static_cast<float>(windowHeight - frameHeight) < top) top = static_cast<float>(windowHeight - frameHeight);
  return {left, top};
}

std::string AxisLimitText(double value) { return NumText(value); }

}  // namespace qv
