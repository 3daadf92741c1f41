#include "fitting/FitSupport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "background/BackgroundFit.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kEightPiSquared = 78.95683520871471;

}  // namespace

void UpdateBkgY() {
  try {
    const int16_t n = NBKGPoints;
    // "Gross from Corrected" gone with its corrected pattern gives no heights.
    if (const std::string missing = MissingDistributionText(BKGSource); !missing.empty()) {
      MsgBox(missing + " The heights of the background points are left as they were.");
      ErrorOccurred = true;
      return;
    }
    // A compare memory or the merged distribution: at the Q of each point.
    std::optional<BackgroundSourceReader> own;
    if (BKGSource == "Merged" || SourceMemoryNumber(BKGSource) > 0) {
      own.emplace(BKGSource);
      // One that holds no data at points of the list (it begins above them or ends below
      // them) gives them no heights.
      long within = 0;
      while (within < n && BKGPointsX(within + 1) <= Rdim) ++within;
      const std::string refusal =
          !own->Problem().empty() ? own->Problem() : own->PointsWithoutDataText(BKGPointsX, within);
      if (!refusal.empty()) {
        MsgBox(refusal + " The heights of the background points are left as they were.");
        ErrorOccurred = true;
        return;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (BKGPointsX(i) > Rdim) {
        // The points from here on lie beyond the distribution: the list ends before it.
        NBKGPoints = static_cast<int16_t>(i - 1);
        return;
      }
      const long ch = static_cast<long>(RoundHalfEven(BKGPointsX(i)));
      const std::string& s = BKGSource;
      if (s == "Gross") BKGPointsY(i) = Gross(ch);
      else if (s == "Gross Integral") BKGPointsY(i) = GrossIntegral(ch);
      else if (s == "Gross from Corrected") BKGPointsY(i) = GrossFromCorrected(ch);
      else if (s == "Gross from Corrected Integral") BKGPointsY(i) = GrossFromCorrectedIntegral(ch);
      else if (s == "Gross Above Average") BKGPointsY(i) = GrossAboveAverage(ch);
      else if (s == "Maximal Values Along Rings") BKGPointsY(i) = MaxOfRing(ch);
      else if (own) {
        // The placeholder of an empty list keeps its height where the source has no data.
        if (const std::optional<double> y = (*own)(BKGPointsX(i))) BKGPointsY(i) = *y;
      }
    }
  } catch (const std::exception& e) {
    ShowError("UpdateBkgY", ". #", e);
    ErrorOccurred = true;
  }
}

void InitIncludeFlagsForManualAndAmorphous() {
  try {
    auto inside = [](double x) { return FittingStartChan < x && x < FittingStopChan; };
    // Only peaks that have their data take part; their flags are made when missing.
    const long manual = std::min<long>(IdentifiedPeakCount, ManualPeakPositions.IsAllocated() ? ManualPeakPositions.UBound() : 0);
    if (manual >= 1 && (!ManualPeakIncludeFlags.IsAllocated() || ManualPeakIncludeFlags.UBound() < manual))
      ManualPeakIncludeFlags.ReDim(1, manual);
    for (long m = 1; m <= manual; ++m) ManualPeakIncludeFlags(m) = inside(ManualPeakPositions(m));
    const long amorphous = std::min<long>(
        NAmorphousPeaks, std::min(AmorphousPeakPositions.IsAllocated() ? AmorphousPeakPositions.UBound() : 0L,
                                  AmorphousPeakWidths.IsAllocated() ? AmorphousPeakWidths.UBound() : 0L));
    if (amorphous >= 1 && !AmorphousPeakIncludeFlags.IsAllocated()) AmorphousPeakIncludeFlags.ReDim(1, amorphous);
    else if (amorphous >= 1 && AmorphousPeakIncludeFlags.UBound() < amorphous) AmorphousPeakIncludeFlags.ReDimPreserve(amorphous);
    for (long a = 1; a <= amorphous; ++a) {
      const double x = AmorphousPeakPositions(a), w = AmorphousPeakWidths(a);
      AmorphousPeakIncludeFlags(a) = inside(x) || inside(x - w) || inside(x + w);
    }
  } catch (const std::exception& e) {
    ShowError("InitIncludeFlagsForManualAndAmorphous", ". #", e);
    ErrorOccurred = true;
  }
}

void RefreshManPeaks() {
  try {
    const long n = IdentifiedPeakCount;
    if (n <= 0) return;
    ManualPeakPositions.ReDim(1, n);
    ManualPeakValues.ReDim(1, n);
    ManualPeakWidths.ReDim(1, n);
    ManualPeakIncludeFlags.ReDim(1, n);
    if (EnableLimitSettingFlag)
      for (VbArray<double>* a : {&ManualPositionLowerLimits, &ManualValueLowerLimits, &ManualWidthLowerLimits,
                                 &ManualPositionUpperLimits, &ManualValueUpperLimits, &ManualWidthUpperLimits})
        a->ReDim(1, n);
    for (long m = 1; m <= n; ++m) {
      const double x = PeakTable(3 * m - 1);
      const long ch = static_cast<long>(RoundHalfEven(x));
      double h = FitMeasuredArray(ch);
      if (FitTargetHasBackgroundFlag) h -= BKGFitted(ch);
      ManualPeakPositions(m) = x;
      ManualPeakWidths(m) = PeakWidth;
      ManualPeakValues(m) = h * ManualPeakWidths(m) * kFitPi / 2;
      ManualPeakIncludeFlags(m) = false;
      if (EnableLimitSettingFlag) {
        ManualPositionLowerLimits(m) = (1 - MinPeakPos / 100.0) * x;
        ManualPositionUpperLimits(m) = (1 + MaxPeakPos / 100.0) * x;
        ManualValueLowerLimits(m) = 0;
        ManualValueUpperLimits(m) = 1e38;
        ManualWidthLowerLimits(m) = MinPeakWidth;
        ManualWidthUpperLimits(m) = MaxPeakWidth;
      }
    }
  } catch (const std::exception& e) {
    ShowError("RefreshManPeaks", ". #", e);
    ErrorOccurred = true;
  }
}

void FillThermalParametersFromRefinementResult(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    CrystalStructure& s = MarkerStructures(phase);
    s.RefinementChangedFlag = true;
    s.ThermalRefinedFlag = true;
    // The refined term is the element's first entry's; every entry of the element moves by
    // the same amount and keeps its own <u^2> against the first (none below 0), as the
    // marker's lines used them.
    std::vector<std::pair<int16_t, double>> firstU2;  // each atomic number's first <u^2> before
    for (long i = 1; i <= s.NPositions; ++i) {
      const int16_t z = s.AtomZ(i);
      if (std::none_of(firstU2.begin(), firstU2.end(), [z](const auto& p) { return p.first == z; }))
        firstU2.emplace_back(z, s.u2Atom(i));
    }
    for (long i = 1; i <= s.NPositions; ++i) {
      long j = 0;
      for (long e = 1; e <= m.NEle_Marker && j == 0; ++e)
        if (m.Ele_Z_Marker(e) == s.AtomZ(i)) j = e;
      if (j == 0) Raise(ErrSubscript);
      if (m.Ele_minusBinDW_Marker(j) > 0) {
        MsgBox("Illegal positive value was changed to zero for Markers(" + std::to_string(phase) +
               ").Ele_minusBinDW_Marker(" + std::to_string(j) + ") in FillThermalParametersFromRefinementResult");
        m.Ele_minusBinDW_Marker(j) = 0;
      }
      const int16_t z = s.AtomZ(i);
      const double first =
          std::find_if(firstU2.begin(), firstU2.end(), [z](const auto& p) { return p.first == z; })->second;
      s.u2Atom(i) = std::max(0.0, m.Ele_minusBinDW_Marker(j) / -kEightPiSquared + (s.u2Atom(i) - first));
      s.uAtom(i) = std::sqrt(s.u2Atom(i));
    }
  } catch (const std::exception& e) {
    ShowError("FillThermalParametersFromRefinementResult", ". #", e);
    ErrorOccurred = true;
  }
}

double AmorphousPeaksAt(double x) {
  double sum = 0;
  for (long a = 1; a <= NAmorphousPeaks && a <= AmorphousPeakIncludeFlags.UBound(); ++a)
    if (AmorphousPeakIncludeFlags(a)) sum += GaussP(AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a), x);
  return sum;
}

double ManualPeaksAt(double x) {
  double sum = 0;
  for (long m = 1; m <= IdentifiedPeakCount && m <= ManualPeakIncludeFlags.UBound(); ++m)
    if (ManualPeakIncludeFlags(m)) sum += GaussP(ManualPeakValues(m), ManualPeakPositions(m), ManualPeakWidths(m), x);
  return sum;
}

}  // namespace qv
