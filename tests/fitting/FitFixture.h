// A distribution and its phases for the profile-fit tests: channels over a calibrated axis
// (channel = Q / R_to_QConst), markers with lines given by Q and intensity, the options of
// a fit reset to a known state, and the known-truth files of tools/gen_fit_reference.py and
// tools/gen_fit_nnls.py.
#pragma once
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "fitting/FitState.h"
#include "fitting/ParameterLayout.h"
#include "fitting/Simplex.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"

namespace qv::test {

inline std::string FitDataPath(const std::string& file) {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data") + "/fitting/" + file;
}

struct TruthPhase {
  std::string name;
  double scale = 0, width = 0;
  std::vector<std::pair<double, double>> lines;  // Q [1/nm], intensity
};
struct TruthCase {
  long rdim = 0, first = 0, last = 0;
  double R = 0, eta = 0;
  std::string shape;
  bool perMarker = false, noisy = false;
  std::vector<TruthPhase> phases;
  std::vector<double> y, s;
  std::vector<double> bkg;  // order-2 background coefficients when the channels are gross
  std::vector<std::pair<std::string, std::pair<double, double>>> lsq;  // name, value, standard error
  std::vector<std::pair<std::string, double>> expect;  // name, value
  std::vector<double> bkgPoints;                       // background point channels
  double Expect(const std::string& n) const {
    for (const auto& [k, v] : expect)
      if (k == n) return v;
    return NAN;
  }
  double Lsq(const std::string& n, double* se = nullptr) const {
    for (const auto& [k, v] : lsq)
      if (k == n) {
        if (se) *se = v.second;
        return v.first;
      }
    return NAN;
  }
};

inline TruthCase ReadTruth(const std::string& name) {
  TruthCase t;
  std::ifstream in(FitDataPath("truth_" + name + ".txt"));
  std::string line;
  bool channels = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    if (channels) {
      double y, v;
      s >> y >> v;
      t.y.push_back(y);
      t.s.push_back(v);
      continue;
    }
    std::string tag;
    s >> tag;
    if (tag == "rdim") s >> t.rdim;
    else if (tag == "R") s >> t.R;
    else if (tag == "shape") s >> t.shape;
    else if (tag == "eta") s >> t.eta;
    else if (tag == "window") s >> t.first >> t.last;
    else if (tag == "permarker") s >> t.perMarker;
    else if (tag == "noisy") s >> t.noisy;
    else if (tag == "phase") {
      TruthPhase p;
      int n;
      s >> p.name >> p.scale >> p.width >> n;
      t.phases.push_back(p);
    } else if (tag == "line") {
      double q, i;
      s >> q >> i;
      t.phases.back().lines.emplace_back(q, i);
    } else if (tag == "bkg") {
      double b;
      while (s >> b) t.bkg.push_back(b);
    } else if (tag == "lsq") {
      std::string n;
      double v, e;
      s >> n >> v >> e;
      t.lsq.push_back({n, {v, e}});
    } else if (tag == "expect") {
      std::string n;
      double v;
      s >> n >> v;
      t.expect.push_back({n, v});
    } else if (tag == "bkgpoint") {
      double x;
      s >> x;
      t.bkgPoints.push_back(x);
    } else if (tag == "channels") {
      channels = true;
    }
  }
  return t;
}

class FitTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetFitOptions();
  }
  void TearDown() override {
    MultiClear();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    SimplexObjective = nullptr;
    R_to_QConst = 0;
    NInp = 0;
    ScriptedTest::TearDown();
  }

  // The note a fit with the background varied gives before it starts when background points
  // lie within a line's width of a line (at the start's calibration and widths): taken and
  // counted whenever it comes; any other box is still unanswered.
  void TakeBackgroundPointsOnLinesNote() {
    plat.onMessage = [this](const std::string& prompt) {
      if (prompt.rfind("Background point(s) within a line's width", 0) == 0) {
        ++pointsOnLinesNotes;
        plat.AnswerMsgBox(MsgResult::OK);
      }
    };
  }
  int pointsOnLinesNotes = 0;

  static void ResetFitOptions() {
    ErrorOccurred = false;
    UserAbort = false;
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
    VaryAmplitudesFlag = true;
    VaryWidthFlag = true;
    VaryWidthWithFormulaFlag = false;
    IndependentWidthsFlag = DifferentWidthPerMarkerFlag = DifferentWidthPerStructureFlag = false;
    DifferentGaussLorentzWidthFlag = false;
    VaryWeigthOfGaussFlag = true;
    KeepAllPositionsFixedFlag = false;
    FitIndividualPositionsFlag = false;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    IncludeManualPeaksFlag = VaryManualPeaksFlag = VaryManualPositionFlag = VaryManualWidthFlag = false;
    VaryBKGFlag = false;
    VaryCellParametersFlag = VaryGrainSizeFlag = RefineAtomicPositionsFlag = false;
    ApplyDWFlag = VaryDWFlag = false;
    EnableLimitSettingFlag = false;
    ShowDetailsOfFitFlag = false;
    FitCriterionName = "R-weighted pattern";
    PeakShapeDescription = "Pseudo-Voigt";
    FTOL = 1e-8;
    MaxIterations = 5000;
    IdentifiedPeakCount = 0;
    NAmorphousPeaks = 0;
    WidthFormulaGaussA = WidthFormulaGaussB = WidthFormulaLorentzA = WidthFormulaLorentzB = 0;
    PeakWidth = 5;
    QuantifyContinueFlag = false;
    NInp = 0;
    FitCycleCount = LastReportedCycle = 0;
    FitResultsExist = false;
    FitIncludePeakFlagsInitialised = false;
    for (VbArray<double>* a : {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3,
                               &MarkerWidthParameter4})
      if (!a->IsAllocated() || a->UBound() < kMaxMarkers) a->ReDim(1, kMaxMarkers);
  }

  // Channels 1..rdim over Q = channel x R [1/nm] (no wavelength term), a Net target.
  static void Calibrate(double R) {
    R_to_QConst = R;
    CurrentPictureInfo.ScannerResolution = 1000;
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0;
    CurrentPictureInfo.ExperimentalInfo.E0ValidFlag = false;
    CurrentPictureInfo.ExperimentalInfo.Llambda = 1595.9290680236131 / (R * 1000);
    CalcQHook = nullptr;
  }
  static void Distribution(const std::vector<double>& y, const std::vector<double>& s) {
    Rdim = static_cast<int16_t>(y.size());
    Net.ReDim(1, Rdim);
    NetSigma.ReDim(1, Rdim);
    NetMax = 0;
    for (long i = 1; i <= Rdim; ++i) {
      Net(i) = y[size_t(i - 1)];
      NetSigma(i) = s.empty() ? 1.0 : s[size_t(i - 1)];
      NetMax = std::max(NetMax, Net(i));
    }
    CompareRdim = Rdim;
    RautoMax = Rdim;
    QAxis.ReDim(0, Rdim);
    TwoThetaAxis.ReDim(0, Rdim);
    for (long i = 0; i <= Rdim; ++i) QAxis(i) = i * R_to_QConst;
    FitTo = "Net";
    BKGSource = "Gross";
    BKGFitted.ReDim(1, Rdim);
    FitMeasuredArray.ReDim(1, Rdim);
    FitChannelArray.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      FitMeasuredArray(i) = Net(i);
      FitChannelArray(i) = NetSigma(i);
    }
    FitTargetHasBackgroundFlag = false;
    for (VbArray<double>* a : {&FittedDistribution, &DifferenceForFitted, &AmorphousOnBKGCurve}) a->ReDim(1, Rdim);
  }
  // The distribution as the gross target "Gross" of a fit: an order-2 polynomial background
  // through points at `points` (channels clear of the lines), heights read from the target.
  static void GrossTarget(const std::vector<double>& points) {
    Gross.ReDim(1, Rdim);
    GrossSigma.ReDim(1, Rdim);
    GrossMax = 0;
    for (long i = 1; i <= Rdim; ++i) {
      Gross(i) = Net(i);
      GrossSigma(i) = NetSigma(i);
      GrossMax = std::max(GrossMax, Gross(i));
    }
    FitTo = "Gross";
    BKGSource = "Gross";
    BKGShape = "Polinomial";
    BKGPolynomialOrder = 2;
    NBKGPoints = static_cast<int16_t>(points.size());
    BKGPointsX.ReDim(1, NBKGPoints);
    BKGPointsY.ReDim(1, NBKGPoints);
    for (long k = 1; k <= NBKGPoints; ++k) {
      BKGPointsX(k) = points[size_t(k - 1)];
      BKGPointsY(k) = Gross(static_cast<long>(points[size_t(k - 1)]));
    }
    BKGExistFlag = true;
    VaryBKGFlag = false;
    FitTargetHasBackgroundFlag = true;
  }
  // Appends a computed marker of structure `structure` with lines (Q, intensity).
  static void AddMarker(const std::string& structure, const std::vector<std::pair<double, double>>& lines,
                        double volume = 60, double unitCellMax = 1000) {
    const int16_t p = ++NMarkers;
    MarkerRecord& m = Markers(p);
    m = MarkerRecord{};
    m.Name = structure + "_Random_Kin";
    m.Source = "OnTheFly";
    m.DIndexMin = 1;
    m.DIndexMax = static_cast<int16_t>(lines.size());
    ResizePhaseArrays(m, m.DIndexMax);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      const auto& [q, i] = lines[size_t(j - 1)];
      m.Q1pernm(j) = q;
      m.Position(j) = q / R_to_QConst;
      m.x0(j) = m.Position(j);
      m.d(j) = 62.8318530717958 / q;
      m.Intensity(j) = i;
      m.Label(j) = "(" + std::to_string(p) + " " + std::to_string(j) + " 0):" + m.Name;
      m.Multiplicity(j) = 1;
    }
    m.WilsonWeight = 1;
    m.weight = 1;
    m.UnitCellMaxAbsIntensity = unitCellMax;
    m.GrainSize = 200;
    MarkerStructures(p) = CrystalStructure{};
    MarkerStructures(p).Name = structure;
    MarkerStructures(p).Volume = volume;
    WeightOfGauss(p) = 0.5;
    StrongLineWidth(p) = 5;
    bool known = false;
    for (long k = 1; k <= NMarkerStructureNames; ++k) known = known || MarkerStructureNames(k) == structure;
    if (!known) {
      ++NMarkerStructureNames;
      if (NMarkerStructureNames == 1) MarkerStructureNames.ReDim(1, 1);
      else MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
      MarkerStructureNames(NMarkerStructureNames) = structure;
    }
  }
};

}  // namespace qv::test
