// A known state for the chart engine: no curve shown, a calibrated or uncalibrated pattern
// of Rdim channels with simple distributions, and a chart view that records what the
// redraw does to the window.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

#include "chart/ChartControlModel.h"
#include "chart/ChartDisplay.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternView.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"

namespace qv::test {

// What ShowTomb does to the distribution window.
class RecordingChartView final : public ChartWindowView {
 public:
  ChartControlModel chart;
  double width = 9000, height = 6000;
  std::string caption;
  bool windowVisible = true, chartVisible = false, peakToValleyHidden = false;
  bool hintVisible = false, hintEnabled = false;
  std::string hintText;
  struct MenuState {
    bool enabled = true;
    std::optional<bool> visible;
  };
  std::map<std::string, MenuState> menus, xrdMenus;
  int calcQ = 0, sampleInfoToFront = 0;

  ChartControlModel* Chart() override { return &chart; }
  double ChartWidthTwips() override { return width; }
  double ChartHeightTwips() override { return height; }
  void SetChartVisible(bool v) override { chartVisible = v; }
  void SetWindowVisible(bool v) override { windowVisible = v; }
  void SetCaption(const std::string& c) override { caption = c; }
  void HidePeakToValleyFrame() override { peakToValleyHidden = true; }
  void SetHintFrame(bool v, bool e) override { hintVisible = v, hintEnabled = e; }
  void SetHintText(double, const std::string& t) override { hintText = t; }
  void SetMenu(const std::string& n, bool e, std::optional<bool> v) override { Set(menus[n], e, v); }
  void SetSelectXRDMenu(const std::string& n, bool e, std::optional<bool> v) override { Set(xrdMenus[n], e, v); }
  std::array<std::string, 4> SampleTexts() override { return {"Au film", "evaporated", "annealed", "tilt 0"}; }
  void BringSampleInfoToFront() override { ++sampleInfoToFront; }
  void CalcQ() override { ++calcQ; }

 private:
  static void Set(MenuState& m, bool e, std::optional<bool> v) {
    m.enabled = e;
    if (v) m.visible = v;
  }
};

class ChartEngineTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetState();
  }
  // Every value the chart engine reads, as a test starts.
  void ResetState() {
    ResetShowFlags();
    GrossExistFlag = GrossFromCorrectedExistFlag = BKGExistFlag = PeaksIdentified = NetExistFlag = false;
    NetAboveAverageExistFlag = FitResultsExist = fExistFlag = MergedExistFlag = BKGExists = false;
    ChartInUseFlag = false;
    ShowNormalizedFlag = false;
    FullScaleValue = 4096;
    ChartXUnit = 1;
    XAxisAuto = YAxisAuto = true;
    LowerChannel = 1;
    GraphTitle.clear();
    DValuesHintShownFlag = false;
    HintActiveFlag = false;
    NCompareMemories = 0;
    NextCompareMemory = 1;
    NMarkers = 0;
    PatternTitle = "Au";
    ProgramTitle = "Quorvane 1.0";
    BKGSource = "Gross";
    BKGModelText.clear();
    MergedName = "merged";
    TwipsPerPixelX = 15;
    EndShowChoice();
    ChartView = &view;
    MakePattern(500, false);
  }
  void TearDown() override {
    ChartView = nullptr;
    ShowBoxesHook = nullptr;
    ScriptedTest::TearDown();
  }

  static void ResetShowFlags() {
    for (const CurveKind& k : CurveCatalogue()) *k.Flag = false;
    ChartAltStepFlag = PeakValleyMode = SplineEditFlag = SplineShownFlag = false;
    CursorActiveFlags = {};
  }

  // n channels; Gross(i) = 10 i, Net(i) = i; the other channel curves i / 100; every
  // stored maximum is the value at channel n. Calibrated: camera constant 20 mm·Å, 1000
  // pixels per inch, 200 kV (0.0251 Å), Q and 2ThetaB axes over 0..n.
  void MakePattern(int n, bool calibrated) {
    Rdim = static_cast<int16_t>(n);
    CompareRdim = static_cast<int16_t>(n);
    RautoMax = static_cast<int16_t>(n);
    const auto fill = [n](VbArray<double>& a, double f, double& max) {
      a.ReDim(1, n);
      for (int i = 1; i <= n; ++i) a(i) = f * i;
      max = f * n;
    };
    double unused = 0;
    fill(Gross, 10, GrossMax);
    fill(GrossFromCorrected, 0.01, GrossFromCorrectedMax);
    fill(GrossAboveAverage, 0.01, GrossAboveAverageMax);
    fill(MaxOfRing, 0.01, MaxOfRingMax);
    fill(MinOfRing, 0.01, MinOfRingMax);
    fill(GrossIntegral, 0.01, GrossIntegralMax);
    fill(GrossFromCorrectedIntegral, 0.01, GrossFromCorrectedIntegralMax);
    fill(BKGFitted, 0.01, BKGFittedMax);
    fill(Net, 1, NetMax);
    fill(NetAboveAverage, 0.01, NetAboveAverageMax);
    fill(Filtered, 0.01, FilteredMax);
    fill(SigmaOfFiltered, 0.01, SigmaOfFilteredMax);
    fill(FirstDifference, 0.01, FirstDifferenceMax);
    fill(AmorphousOnBKGCurve, 0.01, unused);
    fill(FittedDistribution, 0.01, unused);
    fill(DifferenceForFitted, 0.01, unused);
    fill(fMeanSq, 0.01, fCurvesMax);
    fill(fSqMean, 0.02, fCurvesMax);
    ModelledDistribution.ReDim(1, n);
    DifferenceForModelled.ReDim(1, n);
    for (DistributionCurve* c : {&StructureFactorCurve, &BaseLineCurve, &DirectBeamCorrectionCurve, &QiQCurve,
                                 &QiQPrimeCurve}) {
      fill(c->Values, 0.01, unused);
      c->Extreme1 = c->Extreme2 = 0;
    }

    PictureInfo& p = CurrentPictureInfo;
    p.ExperimentalInfo.CameraLengthValidFlag = calibrated;
    p.ExperimentalInfo.E0ValidFlag = calibrated;
    p.ResolutionGiven = calibrated;
    p.ExperimentalInfo.Llambda = 20;
    p.ExperimentalInfo.LambdaA = 0.0251;
    p.ScannerResolution = 1000;
    p.CentreX = 256;
    p.CentreY = 250.5;
    CentreX = 256;  // the pattern window's view centre
    CentreY = 250.5;
    p.NumEcc = 0;
    p.EllipseAlpha = 0;
    p.EllipseFlag = false;
    QAxis.ReDim(0, n);
    TwoThetaAxis.ReDim(0, n);
    for (int i = 0; i <= n; ++i) {
      QAxis(i) = Q1pernmfromRpixel(20, 1000, i, 0.0251);
      TwoThetaAxis(i) = static_cast<float>(0.5 * i);
    }
  }

  RecordingChartView view;
};

}  // namespace qv::test
