#include "phases/WilsonEstimate.h"

#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "fitting/MeasuredArray.h"
#include "radial/DistributionMeasures.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

constexpr double kTwentyPi = 62.8318530717958;
constexpr const char* kPoorStart =
    "Initial value of scaling factor and DW will be poor, but iteration should repair it during Quantitative Phase "
    "analysis";

double Measured(long j) {
  if (!FitMeasuredArray.IsAllocated() || j < FitMeasuredArray.LBound() || j > FitMeasuredArray.UBound()) return 0;
  return FitMeasuredArray(j);
}

bool QAt(double channel, double& q) {
  const long j = static_cast<long>(RoundHalfEven(channel));
  if (!QAxis.IsAllocated() || j < QAxis.LBound() || j > QAxis.UBound()) return false;
  q = QAxis(j);
  return true;
}

bool SlopeRemoved() {
  for (const char* t : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings", "Merged",
                        "Gross Integral", "Gross from Corrected Integral", "Memory 1", "Memory 2", "Memory 3",
                        "Memory 4", "Memory 5"})
    if (FitTo == t) return true;
  return false;
}

}  // namespace

double InterpolateUnderMeasured(float a, float b, int16_t s) {
  try {
    const long ra = static_cast<long>(RoundHalfEven(a)), rb = static_cast<long>(RoundHalfEven(b));
    return (s - double(a) + 1) * (Measured(rb) - Measured(ra)) / (double(b) - a + 1);
  } catch (const std::exception& e) {
    ShowError("InterpolateUnderMeasured", ": #", e);
    return 0;
  }
}

void DefineRegionsMin() {
  try {
    // The measured array first. A target that cannot be filled (it names no distribution of
    // the project, or one without data) has no valleys: no regions are formed, rather than
    // those of another distribution searched in its place.
    FillupMeasuredArray();
    if (ErrorOccurred) return;
    GetMinMax();
    FindWidth();
    // The valleys are those of the measured distribution: the search takes the fit's
    // distribution, whatever the peak-search window searched last.
    PeakSearchedDistr = FitTo;
    if (RadialHooks.FindPeak) RadialHooks.FindPeak();
    DefineRegionsFromValleys(PeakSearchValleys ? PeakSearchValleys() : std::vector<float>{});
  } catch (const std::exception& e) {
    ShowError("DefineRegionsMin", ": #", e);
    ErrorOccurred = true;
  }
}

void DefineRegionsFromValleys(const std::vector<float>& v) {
  try {
    const long N = static_cast<long>(v.size());
    auto V = [&v](long k) { return v[static_cast<size_t>(k - 1)]; };
    long i = 0;
    if (N >= 3)
      for (long k = 1; k <= N; ++k)
        if (V(k) > V(1)) {
          i = k;
          break;
        }
    // Without a valley above the first, no region has an upper bound.
    if (N < 3 || i == 0) {
      MsgBox(std::string("Can not detect minima between peaks automatically") + "\r\n" + kPoorStart);
      ErrorOccurred = true;
      return;
    }
    const float a = V(1), b = V(N);
    long e = i;
    for (long k = i + 1; k <= N; ++k) {
      if (V(k) > b) break;
      e = k;
    }
    long n = e - i + 2;
    std::vector<float> start(static_cast<size_t>(n + 1)), end(start.size());
    start[1] = a;
    end[1] = V(i);
    for (long r = 2; r <= n - 1; ++r) {
      start[size_t(r)] = V(i + r - 2);
      end[size_t(r)] = V(i + r - 1);
    }
    start[size_t(n)] = V(e);
    end[size_t(n)] = b;
    for (long r = 1; r < n;) {
      if (end[size_t(r)] - start[size_t(r)] < 3.0f) {
        start.erase(start.begin() + r);
        end.erase(end.begin() + r);
        --n;
      } else {
        ++r;
      }
    }
    if (n <= 2) {
      // No regions are defined: the count stays 0 with the regions' arrays, so the next phase
      // added looks for them again and nothing reads regions that were never formed.
      NPeaksFound = 0;
      MsgBox(std::string("There are not enough minima (with requested width) within fitting inteval") + "\r\n" +
             kPoorStart);
      ErrorOccurred = true;
      return;
    }
    NPeaksFound = static_cast<int16_t>(n);
    for (auto* f : {&WilsonRegionStart, &WilsonRegionEnd, &WilsonRegionCentroid, &WilsonRegionMeasured,
                    &WilsonRegionCalculated})
      f->ReDim(1, n);
    WilsonRegionLnRatio.ReDim(1, n);
    WilsonRegionS2.ReDim(1, n);
    const bool slope = SlopeRemoved();
    for (long r = 1; r <= n; ++r) {
      WilsonRegionStart(r) = start[size_t(r)];
      WilsonRegionEnd(r) = end[size_t(r)];
      float S = 0, T = 0;
      const long j0 = static_cast<long>(RoundHalfEven(start[size_t(r)]));
      const long j1 = static_cast<long>(RoundHalfEven(end[size_t(r)]));
      for (long j = j0; j <= j1; ++j) {
        double y = Measured(j);
        if (slope) y -= InterpolateUnderMeasured(start[size_t(r)], end[size_t(r)], static_cast<int16_t>(j));
        S = static_cast<float>(S + y);
        T = static_cast<float>(T + j * y);
      }
      if (S > 0) {
        WilsonRegionCentroid(r) = T / S;
        WilsonRegionMeasured(r) = S;
      } else {
        // The middle of the region stands for its spacing.
        WilsonRegionCentroid(r) = (start[size_t(r)] + end[size_t(r)]) / 2;
        WilsonRegionMeasured(r) = 1;
      }
    }
  } catch (const std::exception& e) {
    ShowError("DefineRegionsMin", ": #", e);
    ErrorOccurred = true;
  }
}

void GetWilsonDataFromMarker(int16_t phase) {
  try {
    if (NMarkers == 0) {
      MsgBox("This operation needs the Marker of the examined phase. Please add Marker from menu!");
      ErrorOccurred = true;
      return;
    }
    MarkerRecord& m = Markers(phase);
    VbArray<double> x, y;
    long valid = 0;
    bool anyLine = false;
    const long n = NPeaksFound;
    if (n > 0) {
      x.ReDim(1, n);
      y.ReDim(1, n);
    }
    double qStart = 0, qStop = 0;
    const bool interval =
        QuantificationRunningFlag && QAt(FittingStartChan, qStart) && QAt(FittingStopChan, qStop);
    for (long r = 1; r <= n; ++r) {
      double qc = 0, q0 = 0, q1 = 0;
      if (!QAt(WilsonRegionCentroid(r), qc) || !QAt(WilsonRegionStart(r), q0) || !QAt(WilsonRegionEnd(r), q1)) {
        // Beyond the channel axis: the region holds nothing of this phase.
        WilsonRegionCalculated(r) = 0;
        WilsonRegionLnRatio(r) = 0;
        continue;
      }
      const double q = qc / kTwentyPi;
      WilsonRegionS2(r) = (q / 2) * (q / 2);
      float calc = 0;
      for (long j = 1; j <= m.DIndexMax; ++j) {
        const double Qj = kTwentyPi / m.d(j);
        if (!(q0 < Qj && Qj < q1)) continue;
        if (QuantificationRunningFlag && !(interval && qStart < Qj && Qj < qStop)) continue;
        calc = static_cast<float>(calc + m.Intensity(j));
      }
      WilsonRegionCalculated(r) = calc;
      if (calc > 0) anyLine = true;
      if (calc > 0 && WilsonRegionMeasured(r) > 0) {
        WilsonRegionLnRatio(r) = std::log(double(calc) / WilsonRegionMeasured(r));
        ++valid;
        x(valid) = WilsonRegionS2(r);
        y(valid) = WilsonRegionLnRatio(r);
      } else {
        // A region this phase does not use holds no ratio: not the one an earlier phase or
        // an earlier calibration left beside a calculated sum of 0.
        WilsonRegionLnRatio(r) = 0;
      }
    }
    if (valid == 0) {
      if (n == 0)
        MsgBox("There are no regions of the measured distribution to compare the Marker with (no minima between "
               "peaks were found)");
      else if (!anyLine)
        MsgBox("The specified " + std::to_string(n) + " regions does NOT contain any lines");
      else
        MsgBox("Invalid (non-positive) data are found in all of the " + std::to_string(n) +
               " specified regions in GetWilsonDataFromMarker");
      ErrorOccurred = true;
      return;
    }
    double c0;
    if (valid == 1) {
      // One point fixes no slope: the weight of that region alone.
      c0 = y(1);
    } else {
      VbArray<double> coef(0, 1);
      ErrorOccurred = false;
      PolynomialFit(x, y, 1, static_cast<int16_t>(valid), coef);
      if (ErrorOccurred) return;
      c0 = coef(0);
    }
    m.WilsonWeight = static_cast<float>(std::exp(-c0));
  } catch (const std::exception& e) {
    ShowError("GetWilsonDataFromMarker", ": #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
