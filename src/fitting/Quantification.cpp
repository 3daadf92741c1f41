#include "fitting/Quantification.h"

#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "fitting/FitWindow.h"
#include "fitting/PhaseProfiles.h"
#include "phases/ModelledDistribution.h"
#include "platform/Platform.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

bool GrossTypeTarget(const std::string& t) {
  for (const char* g : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings", "Merged",
                        "Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5", "Gross Integral",
                        "Gross from Corrected Integral"})
    if (t == g) return true;
  return false;
}

// The first line of intensity 100 (or 999): its index and the divisor.
int16_t FindStrongLine(const MarkerRecord& m, double& scale) {
  for (long i = 1; i <= m.DIndexMax; ++i) {
    const double I = m.Intensity(i);
    if (std::fabs(I - 100) < 0.01) {
      scale = 100;
      return static_cast<int16_t>(i);
    }
    if (std::fabs(I - 999) < 0.01) {
      scale = 999;
      return static_cast<int16_t>(i);
    }
  }
  return 0;
}

void KeepWeightPositive(MarkerRecord& m) {
  if (!(m.weight > 0)) {
    MsgBox("No line with 100% intensity is present in Marker file: " + m.Name + "\r\nMarkers(phase).weight was set to 1");
    m.weight = 1;
  }
}

}  // namespace

double CellVolumeOfPhase(int16_t phase) {
  const CrystalStructure& s = MarkerStructures(phase);
  if (s.Volume > 0) return s.Volume;
  constexpr double kDeg = 3.14159265358979 / 180;
  const double ca = std::cos(s.aCell(4) * kDeg), cb = std::cos(s.aCell(5) * kDeg), cg = std::cos(s.aCell(6) * kDeg);
  return s.aCell(1) * s.aCell(2) * s.aCell(3) * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

namespace {

// The non-phase part of the model without the background: the amorphous and manual peaks.
double ExtraPeaksAt(long ch) {
  if (!IncludeAmorphousFlag && !IncludeManualPeaksFlag) return 0;
  const double bkg = BKGFitted.IsAllocated() && ch >= BKGFitted.LBound() && ch <= BKGFitted.UBound() ? BKGFitted(ch) : 0;
  return double(NonPhaseModelPart(ch)) - bkg;
}

}  // namespace

void SetupMatrixForQuatifyPhase(VbArray2<double>& A, VbArray<double>& b) {
  try {
    RefreshAllThatNonPhase();
    const FitChannelRange w = FitWindowChannels();
    const bool gross = GrossTypeTarget(FitTo);
    const bool net = FitTo == "Net" || FitTo == "Net Above Average";
    VbArray2<float>& PM = PartialModelledDistributions;
    if (w.Count() > 0 && NMarkers > 0 &&
        (PM.LBound(1) > 1 || PM.UBound(1) < NMarkers || PM.LBound(2) > w.first || PM.UBound(2) < w.last))
      Raise(ErrSubscript);
    const float* P = PM.Data();
    const long rows = static_cast<long>(PM.Rows()), r1 = PM.LBound(1), c1 = PM.LBound(2);
    auto partial = [&](long i, long ch) { return static_cast<double>(P[(ch - c1) * rows + (i - r1)]); };
    for (long i = 1; i <= NMarkers; ++i) {
      double bi = 0;
      for (long ch = w.first; ch <= w.last; ++ch) {
        if (gross) bi += (FitMeasuredArray(ch) - double(NonPhaseModelPart(ch))) * partial(i, ch);
        // A net target holds no background, but the amorphous and manual peaks are in it
        // all the same: they are not the phases' to explain.
        else if (net) bi += partial(i, ch) * (FitMeasuredArray(ch) - ExtraPeaksAt(ch));
        else {
          MsgBox("Unexpected value for FitTo : " + FitTo);
          ErrorOccurred = true;
          return;
        }
      }
      b(i - 1) = bi;
      for (long k = 1; k <= NMarkers; ++k) {
        double a = 0;
        for (long ch = w.first; ch <= w.last; ++ch) a += partial(i, ch) * partial(k, ch);
        A(i - 1, k - 1) = a;
      }
    }
  } catch (const std::exception& e) {
    ShowError("SetupMatrixForQuatifyPhase", ": #", e);
  }
}

void SetupWeightOfPhaseWithoutWilson(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    m.StrongLine = 0;
    double scale = 100;
    const int16_t i = FindStrongLine(m, scale);
    if (i > 0) {
      const long ch = static_cast<long>(RoundHalfEven(m.Position(i)));
      const double v = FitTargetHasBackgroundFlag ? FitMeasuredArray(ch) - BKGFitted(ch) : FitMeasuredArray(ch);
      m.weight = v / scale;
      m.StrongLine = i;
    }
    KeepWeightPositive(m);
  } catch (const std::exception& e) {
    ShowError("SetupWeightOfPhaseWithoutWilson", ": #", e);
  }
}

void SetupWeightOfPhaseWithWilson(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    m.StrongLine = 0;
    double scale = 100;
    const int16_t i = FindStrongLine(m, scale);
    if (i > 0) {
      m.weight = static_cast<double>(m.WilsonWeight);
      m.StrongLine = i;
    }
    KeepWeightPositive(m);
  } catch (const std::exception& e) {
    ShowError("SetupWeightOfPhaseWithWilson", ": #", e);
  }
}

void ResetNeglectFlag(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    VbArray<bool>& collapsed = ExcludeInNextCycleFlags(phase);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      m.NeglectFlag(i) = false;
      collapsed(i) = false;
    }
  } catch (const std::exception& e) {
    ShowError("ResetNeglectFlag", ": #", e);
  }
}

void InitIncludePeakFlagFromMarker(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const double x = m.Position(i);
      m.IncludePeakFlag(i) = FittingStartChan < x && x < FittingStopChan;
      if (m.IncludePeakFlag(i)) FitIncludePeakFlagsInitialised = true;
    }
  } catch (const std::exception& e) {
    ShowError("InitIncludePeakFlagFromMarker", ": #", e);
  }
}

void CalculateNormalizingFactorsForPhases() {
  try {
    ErrorOccurred = false;
    if (NMarkers < 1) return;
    std::string missing;
    for (int i = 1; i <= NMarkers; ++i) {
      const MarkerRecord& m = Markers(i);
      bool any = false;
      for (long j = 1; j <= m.DIndexMax && !any; ++j) any = m.IncludePeakFlag(j);
      if (!any) missing += m.Name + "\r\n";
    }
    if (!missing.empty())
      MsgBox("Problem: the following phase(s) do not have lines in the selected interval:\r\n" + missing +
             "Delete them and fit again!");
    CalculateModelledDistribution(false);
    const int16_t n = NMarkers;
    VbArray2<double> A(0, n - 1, 0, n - 1);
    VbArray<double> b(0, n - 1);
    SetupMatrixForQuatifyPhase(A, b);
    if (n < 2) {
      MarkerRecord& m = Markers(1);
      if (A(0, 0) == 0) Raise(ErrDivisionByZero);
      m.WilsonWeight = CSng(b(0) / A(0, 0));
      m.weight = m.WilsonWeight;
      m.RelativeAmount = 1;
      return;
    }
    if (!MatInv_GJ(A, n, b) || ErrorOccurred) {
      ErrorOccurred = true;
      return;
    }
    float sum = 0;
    for (int j = 1; j <= n; ++j) {
      MarkerRecord& m = Markers(j);
      if (b(j - 1) > 0) m.WilsonWeight = CSng(b(j - 1));
      m.weight = m.WilsonWeight;
      if (m.UnitCellMaxAbsIntensity == 0) Raise(ErrDivisionByZero);
      m.RelativeAmount = CSng(m.WilsonWeight / m.UnitCellMaxAbsIntensity * CellVolumeOfPhase(j));
      sum += m.RelativeAmount;
    }
    if (sum == 0) Raise(ErrDivisionByZero);
    for (int k = 1; k <= n; ++k) Markers(k).RelativeAmount = Markers(k).RelativeAmount / sum;
  } catch (const std::exception& e) {
    ShowError("CalculateNormalizingFactorsForPhases", ". #", e);
    ErrorOccurred = true;
  }
}

void UpdateAmplitudesWithNormalizingFactors() {
  try {
    const bool pv = PeakShapeDescription == "Pseudo-Voigt";
    for (int p = 1; p <= NMarkers; ++p) {
      MarkerRecord& m = Markers(p);
      const double w = m.weight;
      for (long j = 1; j <= m.DIndexMax; ++j) {
        const double a = m.Intensity(j) * w;
        m.ALorentz(j) = a;
        m.AGauss(j) = a;
        m.APseudoVoigt(j) = a;
        if (pv) {
          m.AGauss(j) = m.GaussFractionPV(j) * m.APseudoVoigt(j);
          m.ALorentz(j) = (1 - m.GaussFractionPV(j)) * m.APseudoVoigt(j);
        }
      }
    }
  } catch (const std::exception& e) {
    ShowError("UpdateAmplitudesWithNormalizingFactors", ". #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
