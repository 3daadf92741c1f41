// The parameter vector: what the builders append, and the decoder writing every entry back
// into the model datum it came from, over the width modes, shapes and vary flags.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "FitFixture.h"
#include "fitting/FitWindow.h"
#include "fitting/Objective.h"
#include "fitting/Quantification.h"
#include "phases/MarkerSet.h"

namespace qv {
namespace {

using test::FitTest;

struct LayoutCase {
  int mode;  // 0 common, 1 per marker, 2 per structure, 3 independent
  const char* shape;
  bool separate, formula, vary, limits;
};

std::string Describe(const LayoutCase& c) {
  std::ostringstream s;
  s << "mode " << c.mode << " " << c.shape << (c.separate ? " G/L" : "") << (c.formula ? " formula" : " constant")
    << (c.vary ? " all varied" : " widths only") << (c.limits ? " limits" : "");
  return s.str();
}

class Layout : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    Model();
  }
  void Model() {
    MultiClear();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    ResetFitOptions();
    Calibrate(0.05);
    std::vector<double> y(400, 3.0);
    Distribution(y, {});
    FitCriterionName = "Eps-pattern";
    // Markers 1 and 3 of structure S1, marker 2 of S2; one line outside the window.
    AddMarker("S1", {{3.0, 100}, {6.0, 40}, {19.5, 30}});
    AddMarker("S2", {{4.5, 100}, {8.0, 50}});
    AddMarker("S1", {{3.5, 100}, {9.0, 60}});
    FittingStartChan = 20;
    FittingStopChan = 380;
    for (int16_t p = 1; p <= NMarkers; ++p) {
      MarkerRecord& m = Markers(p);
      m.StrongLine = 1;
      for (long j = 1; j <= m.DIndexMax; ++j) {
        m.WGauss(j) = 4 + p + 0.1 * j;
        m.WLorentz(j) = 5 + p + 0.2 * j;
        m.GaussFractionPV(j) = 0.3 + 0.1 * p;
        m.APseudoVoigt(j) = 16 * p + j;
        m.AGauss(j) = 9 * p + j;
        m.ALorentz(j) = 25 * p + j;
      }
      MarkerWidthParameter1(p) = 2 + p;
      MarkerWidthParameter2(p) = 0.01 * p;
      MarkerWidthParameter3(p) = 3 + p;
      MarkerWidthParameter4(p) = 0.02 * p;
    }
    WidthFormulaGaussA = 3;
    WidthFormulaGaussB = 0.01;
    WidthFormulaLorentzA = 4;
    WidthFormulaLorentzB = 0.015;
  }
  void Apply(const LayoutCase& c) {
    IndependentWidthsFlag = c.mode == 3;
    DifferentWidthPerMarkerFlag = c.mode == 1;
    DifferentWidthPerStructureFlag = c.mode == 2;
    PeakShapeDescription = c.shape;
    DifferentGaussLorentzWidthFlag = c.separate;
    VaryWidthWithFormulaFlag = c.formula;
    VaryAmplitudesFlag = c.vary;
    VaryWeigthOfGaussFlag = c.vary;
    FitIndividualPositionsFlag = c.vary;
    EnableLimitSettingFlag = c.limits;
  }
  void Build() {
    if (EnableLimitSettingFlag) FillFitParametersWithLimits();
    else FillFitParametersWithoutLimits();
  }
  std::vector<double> StartVertex() {
    std::vector<double> v;
    for (long k = 1; k <= NFitParameters; ++k) v.push_back(Simplex(1, k));
    return v;
  }
  // A change of each entry that the decoder keeps as it is.
  static double Perturb(const ParamDesc& d, double v, long k) {
    switch (d.kind) {
      case ParamKind::GaussWeightCommon:
      case ParamKind::GaussWeightMarker:
      case ParamKind::GaussWeightStructure:
      case ParamKind::GaussWeightLine: return 0.8 * v + 0.01 * (k % 3);
      case ParamKind::Position: return v + 0.3 + 0.01 * k;
      case ParamKind::CameraConstant: return v * 1.002;
      default: return v * (1.05 + 0.001 * k) + 0.001;
    }
  }
};

TEST_F(Layout, EveryEntryDecodesIntoItsDatumAndRebuildsToItself) {
  std::vector<LayoutCase> cases;
  for (int mode = 0; mode <= 3; ++mode)
    for (const char* shape : {"Gaussian", "Lorentzian", "Pseudo-Voigt"})
      for (bool separate : {false, true})
        for (bool formula : {false, true})
          for (bool vary : {false, true})
            for (bool limits : {false, true}) {
              if (separate && std::string(shape) != "Pseudo-Voigt") continue;
              if (formula && mode == 3) continue;  // the contradiction message, covered below
              cases.push_back({mode, shape, separate, formula, vary, limits});
            }
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    Model();
    Apply(c);
    Build();
    ASSERT_FALSE(ErrorOccurred);
    std::vector<ParamDesc> layout;
    ModelLevelLayout(layout);
    PeakLayout(layout);
    ASSERT_EQ(static_cast<long>(layout.size()), NFitParameters);
    ASSERT_GT(NFitParameters, 0);
    // Staircase: vertex k+1 perturbs entries 1..k.
    for (long k = 1; k <= NFitParameters; ++k) {
      EXPECT_EQ(Simplex(k, k), Simplex(1, k));
      EXPECT_EQ(Simplex(k + 1, k), PerturbedValue(layout[size_t(k - 1)], Simplex(1, k)));
      if (k + 2 <= NFitParameters + 1) {
        EXPECT_EQ(Simplex(k + 2, k), Simplex(k + 1, k));
      }
    }
    if (c.limits) {
      for (long k = 1; k <= NFitParameters; ++k) EXPECT_LE(InpLowerLimits(k), InpUpperLimits(k));
    }
    // Decode a vector with every entry changed.
    VbArray<double> changed(1, NFitParameters);
    for (long k = 1; k <= NFitParameters; ++k)
      changed(k) = Perturb(layout[size_t(k - 1)], Simplex(1, k), k);
    ErrorOccurred = false;
    DecodeResultsFromInp(changed);
    ASSERT_FALSE(ErrorOccurred);
    for (long k = 1; k <= NFitParameters; ++k) {
      const ParamDesc& d = layout[size_t(k - 1)];
      EXPECT_NEAR(StartValue(d), changed(k), 1e-12 * std::max(1.0, std::fabs(changed(k)))) << "entry " << k;
      if (d.kind == ParamKind::Amplitude) {
        const MarkerRecord& m = Markers(d.marker);
        const double area = std::string(c.shape) == "Gaussian"     ? m.AGauss(d.line)
                            : std::string(c.shape) == "Lorentzian" ? m.ALorentz(d.line)
                                                                   : m.APseudoVoigt(d.line);
        EXPECT_NEAR(area, changed(k) * changed(k), 1e-9);
      }
    }
    // The same model builds the changed vector again.
    ErrorOccurred = false;
    Build();
    ASSERT_FALSE(ErrorOccurred);
    const std::vector<double> rebuilt = StartVertex();
    ASSERT_EQ(rebuilt.size(), static_cast<size_t>(changed.Size()));
    for (long k = 1; k <= NFitParameters; ++k)
      EXPECT_NEAR(rebuilt[size_t(k - 1)], changed(k), 1e-12 * std::max(1.0, std::fabs(changed(k)))) << "entry " << k;
  }
}

// Layouts written out entry by entry from the reference order: the model-level entries (here
// the camera constant), then the Gauss weights, the amplitude roots, the positions and the
// widths or width-formula coefficients. Each entry: its start, its perturbed vertex, and the
// model datum a decoded value reaches (squared for an amplitude root). The model: markers 1
// and 3 of structure S1, marker 2 of S2; fitted lines 1 and 2 of every marker (the third
// line of marker 1 lies outside the window).
TEST_F(Layout, HandWrittenLayoutsBuildAndDecodeEntryByEntry) {
  struct Entry {
    double start, vertex;
    std::function<double()> datum;
    bool squared = false;
  };
  auto pv = [](int16_t p, long j) { return [p, j] { return Markers(p).APseudoVoigt(j); }; };
  auto x0 = [](int16_t p, long j) { return [p, j] { return Markers(p).x0(j); }; };
  auto wg = [](int16_t p, long j) { return [p, j] { return Markers(p).WGauss(j); }; };
  auto wl = [](int16_t p, long j) { return [p, j] { return Markers(p).WLorentz(j); }; };
  auto eta = [](int16_t p, long j) { return [p, j] { return Markers(p).GaussFractionPV(j); }; };
  auto coef = [](VbArray<double>& a, int16_t p) { return [&a, p] { return a(p); }; };
  auto camera = [] { return R_to_QConst; };
  auto root = [](double a) { return std::sqrt(a); };
  struct Case {
    const char* name;
    LayoutCase flags;
    bool amplitudes, weights, positions;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"common, pseudo-Voigt, G and L widths",
       {0, "Pseudo-Voigt", true, false, true, false},
       true, true, true,
       {{0.4, 0.48, eta(3, 2)},
        {root(17), 1.5 * root(17), pv(1, 1), true},
        {root(18), 1.5 * root(18), pv(1, 2), true},
        {root(33), 1.5 * root(33), pv(2, 1), true},
        {root(34), 1.5 * root(34), pv(2, 2), true},
        {root(49), 1.5 * root(49), pv(3, 1), true},
        {root(50), 1.5 * root(50), pv(3, 2), true},
        {60, 61, x0(1, 1)},
        {120, 121, x0(1, 2)},
        {90, 91, x0(2, 1)},
        {160, 161, x0(2, 2)},
        {70, 71, x0(3, 1)},
        {180, 181, x0(3, 2)},
        {5.1, 7.65, wg(3, 2)},
        {6.2, 9.3, wl(2, 1)}}},
      {"per marker, pseudo-Voigt, G and L widths, weights only",
       {1, "Pseudo-Voigt", true, false, false, false},
       false, true, false,
       {{0.05, 0.0505, camera},
        {0.4, 0.48, eta(1, 2)},
        {0.5, 0.6, eta(2, 2)},
        {0.6, 0.72, eta(3, 1)},
        {5.1, 7.65, wg(1, 2)},
        {6.1, 9.15, wg(2, 1)},
        {7.1, 10.65, wg(3, 2)},
        {6.2, 9.3, wl(1, 1)},
        {7.2, 10.8, wl(2, 2)},
        {8.2, 12.3, wl(3, 1)}}},
      {"per structure, pseudo-Voigt, G and L formulas",
       {2, "Pseudo-Voigt", true, true, false, false},
       true, true, false,
       {{0.05, 0.0505, camera},
        {0.6, 0.72, eta(1, 1)},  // S1: at the strong line of its last phase, 3
        {0.5, 0.6, eta(2, 2)},
        {root(17), 1.5 * root(17), pv(1, 1), true},
        {root(18), 1.5 * root(18), pv(1, 2), true},
        {root(33), 1.5 * root(33), pv(2, 1), true},
        {root(34), 1.5 * root(34), pv(2, 2), true},
        {root(49), 1.5 * root(49), pv(3, 1), true},
        {root(50), 1.5 * root(50), pv(3, 2), true},
        {3, 4.5, coef(MarkerWidthParameter1, 3)},  // S1 from its first phase, 1
        {0.01, 0.015, coef(MarkerWidthParameter2, 3)},
        {4, 6, coef(MarkerWidthParameter3, 1)},
        {0.02, 0.03, coef(MarkerWidthParameter4, 1)},
        {4, 6, coef(MarkerWidthParameter1, 2)},
        {0.02, 0.03, coef(MarkerWidthParameter2, 2)},
        {5, 7.5, coef(MarkerWidthParameter3, 2)},
        {0.04, 0.06, coef(MarkerWidthParameter4, 2)}}},
      {"independent, Gaussian",
       {3, "Gaussian", false, false, true, false},
       true, false, true,
       {{root(10), 1.5 * root(10), [] { return Markers(1).AGauss(1); }, true},
        {root(11), 1.5 * root(11), [] { return Markers(1).AGauss(2); }, true},
        {root(19), 1.5 * root(19), [] { return Markers(2).AGauss(1); }, true},
        {root(20), 1.5 * root(20), [] { return Markers(2).AGauss(2); }, true},
        {root(28), 1.5 * root(28), [] { return Markers(3).AGauss(1); }, true},
        {root(29), 1.5 * root(29), [] { return Markers(3).AGauss(2); }, true},
        {60, 61, x0(1, 1)},
        {120, 121, x0(1, 2)},
        {90, 91, x0(2, 1)},
        {160, 161, x0(2, 2)},
        {70, 71, x0(3, 1)},
        {180, 181, x0(3, 2)},
        {5.1, 7.65, wg(1, 1)},
        {5.2, 7.8, wg(1, 2)},
        {6.1, 9.15, wg(2, 1)},
        {6.2, 9.3, wg(2, 2)},
        {7.1, 10.65, wg(3, 1)},
        {7.2, 10.8, wg(3, 2)}}},
      {"common, Lorentzian formula",
       {0, "Lorentzian", false, true, true, false},
       true, false, false,
       {{0.05, 0.0505, camera},
        {root(26), 1.5 * root(26), [] { return Markers(1).ALorentz(1); }, true},
        {root(27), 1.5 * root(27), [] { return Markers(1).ALorentz(2); }, true},
        {root(51), 1.5 * root(51), [] { return Markers(2).ALorentz(1); }, true},
        {root(52), 1.5 * root(52), [] { return Markers(2).ALorentz(2); }, true},
        {root(76), 1.5 * root(76), [] { return Markers(3).ALorentz(1); }, true},
        {root(77), 1.5 * root(77), [] { return Markers(3).ALorentz(2); }, true},
        {4, 6, [] { return WidthFormulaLorentzA; }},
        {0.015, 0.0225, [] { return WidthFormulaLorentzB; }}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model();
    Apply(c.flags);
    VaryAmplitudesFlag = c.amplitudes;
    VaryWeigthOfGaussFlag = c.weights;
    FitIndividualPositionsFlag = c.positions;
    FillFitParametersWithoutLimits();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_EQ(NFitParameters, static_cast<int16_t>(c.entries.size()));
    VbArray<double> v(1, NFitParameters);
    for (long k = 1; k <= NFitParameters; ++k) {
      const Entry& e = c.entries[size_t(k - 1)];
      SCOPED_TRACE("entry " + std::to_string(k));
      EXPECT_NEAR(Simplex(1, k), e.start, 1e-12 * (1 + std::fabs(e.start)));
      EXPECT_NEAR(Simplex(k + 1, k), e.vertex, 1e-12 * (1 + std::fabs(e.vertex)));
      v(k) = e.start * (1.02 + 0.001 * k);  // a value of its own for every entry, inside its domain
    }
    DecodeResultsFromInp(v);
    ASSERT_FALSE(ErrorOccurred);
    for (long k = 1; k <= NFitParameters; ++k) {
      const Entry& e = c.entries[size_t(k - 1)];
      SCOPED_TRACE("entry " + std::to_string(k));
      const double expected = e.squared ? v(k) * v(k) : v(k);
      EXPECT_NEAR(e.datum(), expected, 1e-12 * (1 + std::fabs(expected)));
    }
  }
}

TEST_F(Layout, WorkedValuesOfTheBuilder) {
  // An amplitude of 4 enters as 2 with 3 at its vertex; an amplitude of 0 as 0 with 50.
  PeakShapeDescription = "Gaussian";
  VaryWidthFlag = false;
  Markers(1).AGauss(1) = 4;
  Markers(1).AGauss(2) = 0;
  FitIndividualPositionsFlag = true;  // no camera constant
  FillFitParametersWithoutLimits();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(Simplex(1, 1), 2);
  EXPECT_EQ(Simplex(2, 1), 3);
  EXPECT_EQ(Simplex(1, 2), 0);
  EXPECT_EQ(Simplex(3, 2), 50);
  // Position 812.5 enters with 813.5 at its vertex.
  ParamDesc pos{ParamKind::Position, 1, 1};
  EXPECT_EQ(PerturbedValue(pos, 812.5), 813.5);
  // A coordinate of 0.999 in a cell with a = 4: the step goes down, to 0.994.
  MarkerStructures(1).aCell(1) = 4;
  RefinementSelectedPhaseNumber = 1;
  RefinementSelectedCoordinateType = 1;
  EXPECT_NEAR(PerturbedValue({ParamKind::AtomicCoordinate}, 0.999), 0.994, 1e-15);
  EXPECT_NEAR(PerturbedValue({ParamKind::AtomicCoordinate}, 0.5), 0.505, 1e-15);
  // Grain size 0 perturbs to 5; thermal -0.5 to 0.01.
  EXPECT_EQ(PerturbedValue({ParamKind::GrainSizeCommon}, 0), 5);
  EXPECT_EQ(PerturbedValue({ParamKind::ThermalCommon}, -0.5), 0.01);
}

TEST_F(Layout, NoEntryLeavesOneZeroAndLimitedBuildsHaveNoBackgroundBlock) {
  VaryAmplitudesFlag = false;
  VaryWidthFlag = false;
  VaryWeigthOfGaussFlag = false;
  KeepAllPositionsFixedFlag = true;
  FitTargetHasBackgroundFlag = false;
  FillFitParametersWithoutLimits();
  EXPECT_EQ(NFitParameters, 0);
  EXPECT_EQ(NInp, 1);
  EXPECT_EQ(Inp(1), 0);
  // Limited, with a background varied: the same (empty) vector, limits +-1e38.
  EnableLimitSettingFlag = true;
  VaryBKGFlag = true;
  FillFitParametersWithLimits();
  EXPECT_EQ(NFitParameters, 0);
  EXPECT_EQ(InpLowerLimits(1), -1e38);
  EXPECT_EQ(InpUpperLimits(1), 1e38);
  VaryBKGFlag = false;
}

TEST_F(Layout, DecodedWidthsCollapseToThePeakWidth) {
  PeakShapeDescription = "Lorentzian";
  DifferentWidthPerStructureFlag = true;
  VaryAmplitudesFlag = true;
  VaryWidthFlag = true;
  FitIndividualPositionsFlag = true;
  FillFitParametersWithoutLimits();
  ASSERT_FALSE(ErrorOccurred);
  std::vector<ParamDesc> layout;
  ModelLevelLayout(layout);
  PeakLayout(layout);
  VbArray<double> v(1, NFitParameters);
  for (long k = 1; k <= NFitParameters; ++k) v(k) = Simplex(1, k);
  // The first amplitude 0 and the width of structure S1 -2.
  long amp = 0, width = 0;
  for (long k = 1; k <= NFitParameters; ++k) {
    if (layout[size_t(k - 1)].kind == ParamKind::Amplitude && amp == 0) amp = k;
    if (layout[size_t(k - 1)].kind == ParamKind::WidthStructureL && layout[size_t(k - 1)].unit == 1) width = k;
  }
  ASSERT_GT(amp, 0);
  ASSERT_GT(width, 0);
  v(amp) = 0;
  v(width) = -2;
  FitResultsDecodedFlag = false;
  DecodeResultsFromInp(v);
  EXPECT_TRUE(FitResultsDecodedFlag);
  EXPECT_EQ(Markers(1).ALorentz(1), 3);
  EXPECT_NEAR(v(amp), std::sqrt(3.0), 1e-15);  // the vector holds square roots
  EXPECT_EQ(Markers(1).WLorentz(1), PeakWidth);
  EXPECT_EQ(v(width), PeakWidth);
  EXPECT_EQ(StrongLineWidth(1), PeakWidth);
  EXPECT_EQ(StrongLineWidth(3), PeakWidth);
  EXPECT_TRUE(ExcludeInNextCycleFlags(1)(1));
}

// The pseudo-Voigt pair check is the same in every width mode: a negative width beside a
// positive partner becomes the peak width without a collapse, a zero beside a positive
// partner stays, two widths not above zero collapse the line and both become the peak width;
// one width for both (no separate G/L widths) of -1 collapses.
TEST_F(Layout, PseudoVoigtPairCheckInEveryWidthMode) {
  struct Widths {
    bool separate;
    double g, l;
    double wantG, wantL;  // NAN: the peak width
    bool collapses;
  };
  const Widths checks[] = {{true, -1, 2, NAN, 2, false},
                           {true, 0, 2, 0, 2, false},
                           {true, 2, -1, 2, NAN, false},
                           {true, 0, -1, NAN, NAN, true},
                           {false, -1, -1, NAN, NAN, true},
                           {false, 3, 3, 3, 3, false}};
  for (int mode = 0; mode <= 3; ++mode)
    for (const Widths& w : checks) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " G " + std::to_string(w.g) + " L " + std::to_string(w.l) +
                   (w.separate ? " separate" : " one width"));
      Model();
      Apply({mode, "Pseudo-Voigt", w.separate, false, false, false});
      Build();
      ASSERT_FALSE(ErrorOccurred);
      std::vector<ParamDesc> layout;
      ModelLevelLayout(layout);
      PeakLayout(layout);
      // The Gaussian and the Lorentzian entry that reach line 1 of marker 1.
      auto reaches = [](const ParamDesc& d, bool lorentz) {
        switch (d.kind) {
          case ParamKind::WidthCommonG: return !lorentz;
          case ParamKind::WidthCommonL: return lorentz;
          case ParamKind::WidthMarkerG: return !lorentz && d.marker == 1;
          case ParamKind::WidthMarkerL: return lorentz && d.marker == 1;
          case ParamKind::WidthStructureG: return !lorentz && d.unit == 1;
          case ParamKind::WidthStructureL: return lorentz && d.unit == 1;
          case ParamKind::WidthLineG: return !lorentz && d.marker == 1 && d.line == 1;
          case ParamKind::WidthLineL: return lorentz && d.marker == 1 && d.line == 1;
          default: return false;
        }
      };
      VbArray<double> v(1, NFitParameters);
      long gEntry = 0, lEntry = 0;
      for (long k = 1; k <= NFitParameters; ++k) {
        v(k) = Simplex(1, k);
        if (reaches(layout[size_t(k - 1)], false) && gEntry == 0) gEntry = k;
        if (reaches(layout[size_t(k - 1)], true) && lEntry == 0) lEntry = k;
      }
      ASSERT_GT(gEntry, 0);
      ASSERT_EQ(lEntry > 0, w.separate);
      v(gEntry) = w.g;
      if (w.separate) v(lEntry) = w.l;
      ExcludeInNextCycleFlags(1)(1) = false;
      AnyLineCollapsedFlag = false;
      DecodeResultsFromInp(v);
      ASSERT_FALSE(ErrorOccurred);
      const MarkerRecord& m = Markers(1);
      EXPECT_EQ(m.WGauss(1), std::isnan(w.wantG) ? PeakWidth : w.wantG);
      EXPECT_EQ(m.WLorentz(1), std::isnan(w.wantL) ? PeakWidth : w.wantL);
      EXPECT_EQ(ExcludeInNextCycleFlags(1)(1), w.collapses);
      EXPECT_EQ(AnyLineCollapsedFlag, w.collapses);
    }
}

// Width formulas per structure: the coefficients taken for a structure reach every marker
// of it (markers 1 and 3 here), and the widths of each follow them; the other structure's
// marker keeps its own.
TEST_F(Layout, FormulaCoefficientsPerStructureReachEveryMarkerOfIt) {
  for (const char* shape : {"Gaussian", "Lorentzian", "Pseudo-Voigt"}) {
    SCOPED_TRACE(shape);
    Model();
    Apply({2, shape, true, true, false, false});
    Build();
    ASSERT_FALSE(ErrorOccurred);
    std::vector<ParamDesc> layout;
    ModelLevelLayout(layout);
    PeakLayout(layout);
    VbArray<double> v(1, NFitParameters);
    const double taken[] = {0, 7, 0.02, 9, 0.03};  // by coefficient 1..4
    for (long k = 1; k <= NFitParameters; ++k) {
      const ParamDesc& d = layout[size_t(k - 1)];
      v(k) = d.kind == ParamKind::FormulaStructure && d.unit == 1 ? taken[d.coef] : Simplex(1, k);
    }
    DecodeResultsFromInp(v);
    ASSERT_FALSE(ErrorOccurred);
    const bool gauss = std::string(shape) != "Lorentzian", lorentz = std::string(shape) != "Gaussian";
    for (int16_t p : {1, 3}) {
      SCOPED_TRACE("marker " + std::to_string(p));
      const MarkerRecord& m = Markers(p);
      if (gauss) {
        EXPECT_EQ(MarkerWidthParameter1(p), 7);
        EXPECT_EQ(MarkerWidthParameter2(p), 0.02);
        EXPECT_DOUBLE_EQ(m.WGauss(1), 7 + 0.02 * m.Position(1));
      }
      if (lorentz) {
        EXPECT_EQ(MarkerWidthParameter3(p), 9);
        EXPECT_EQ(MarkerWidthParameter4(p), 0.03);
        EXPECT_DOUBLE_EQ(m.WLorentz(1), 9 + 0.03 * m.Position(1));
      }
    }
    // Marker 2 (structure S2) takes the entries of S2.
    const VbArray<double>* coefficients[] = {nullptr, &MarkerWidthParameter1, &MarkerWidthParameter2,
                                             &MarkerWidthParameter3, &MarkerWidthParameter4};
    for (long k = 1; k <= NFitParameters; ++k) {
      const ParamDesc& d = layout[size_t(k - 1)];
      if (d.kind == ParamKind::FormulaStructure && d.unit == 2) {
        EXPECT_EQ((*coefficients[d.coef])(2), v(k)) << "coefficient " << d.coef;
      }
    }
  }
}

TEST_F(Layout, ARefusedCameraConstantKeepsTheCalibration) {
  PeakShapeDescription = "Gaussian";
  VaryAmplitudesFlag = false;
  VaryWidthFlag = false;
  FillFitParametersWithoutLimits();
  ASSERT_EQ(NFitParameters, 1);  // the camera constant alone
  VbArray<double> v(1, 1);
  v(1) = -0.01;
  const double before = R_to_QConst;
  ResetOncePerFitMessages();
  plat.AnswerMsgBox(MsgResult::OK, "illegal R_to_QConst= -0.01");
  DecodeResultsFromInp(v);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(R_to_QConst, before);
  // A window from 10.5: each whole channel once, from 10.
  FittingStartChan = 10.5;
  FittingStopChan = 13.5;
  const FitChannelRange w = FitWindowChannels();
  EXPECT_EQ(w.first, 10);
  EXPECT_EQ(w.last, 14);
  EXPECT_EQ(w.Count(), 5);
}

TEST_F(Layout, KeptDescriptionsFollowTheLabelsAndTheBestVertexIsTheFirstLowest) {
  MarkerRecord& m = Markers(1);
  m.Label(1) = "(1 1 1):S1_Dyn200";
  m.Label(2) = "(2 0 0):S1";
  m.Label(3) = "(2 2 0):S1";
  m.StrongLine = 2;
  m.APseudoVoigt(2) = 77;
  m.WGauss(3) = 9;
  SavePeakDescriptions(1);
  // The rebuilt marker: the same reflections in another order, one new, the strong line
  // moved to line 3.
  m.Label(1) = "(2 2 0):S1";
  m.Label(2) = "(3 1 1):S1";
  m.Label(3) = "(2 0 0):S1";
  m.APseudoVoigt(3) = 0;
  m.WGauss(1) = 0;
  RefreshPeakDescriptions(1);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(m.APseudoVoigt(3), 77);
  EXPECT_EQ(m.WGauss(1), 9);
  EXPECT_EQ(m.StrongLine, 3);
  // A new line takes the description of the last kept line, (2 2 0).
  EXPECT_EQ(m.WGauss(2), 9);
  // SetupInp: equal lowest values at vertices 2 and 4 give vertex 2.
  SimplexValues.ReDim(1, 4);
  SimplexValues(1) = 5;
  SimplexValues(2) = 1;
  SimplexValues(3) = 3;
  SimplexValues(4) = 1;
  VbArray<double> best;
  NFitParameters = 3;
  NInp = 3;
  Simplex.ReDim(1, 4, 1, 3);
  for (long v = 1; v <= 4; ++v)
    for (long j = 1; j <= 3; ++j) Simplex(v, j) = 10.0 * v + j;
  SetupInp(best);
  EXPECT_EQ(BestVertexIndex, 2);
  EXPECT_EQ(best(1), 21);
  EXPECT_EQ(best(3), 23);
}

TEST_F(Layout, TooManyParametersAreRefusedBeforeTheRun) {
  std::vector<std::pair<double, double>> lines;
  for (int j = 0; j < 120; ++j) lines.emplace_back(1.2 + 0.15 * j, j == 0 ? 100 : 10);
  MultiClear();
  NMarkers = 0;
  NMarkerStructureNames = 0;
  AddMarker("Big", lines);
  Markers(1).StrongLine = 1;
  IndependentWidthsFlag = true;
  PeakShapeDescription = "Pseudo-Voigt";
  DifferentGaussLorentzWidthFlag = true;
  FitIndividualPositionsFlag = true;
  FittingStartChan = 10;
  FittingStopChan = 395;
  plat.AnswerMsgBox(MsgResult::OK, "at most 303");
  FillFitParametersWithoutLimits();
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv
