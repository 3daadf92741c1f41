// The road of a computed marker through the real windows: a gold ring pattern opened,
// calibrated and integrated, "Calculate >>On the Fly<<" on a gold structure file, and the
// marker lines and the modelled distribution at the measured rings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <fstream>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "app/AppWindows.h"
#include "app/frmMainMD.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSet.h"
#include "fitting/FitState.h"
#include "phases/WilsonEstimate.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "spacegroups/StructureGeneration.h"
#include "chart/ChartDisplay.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "options/FitOptions.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <sstream>

namespace qv::test {
namespace {

constexpr int kGoldSide = 512;

class MarkerWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    InitScatteringTables();
    Drive_structure.clear();
    Path_structure = TempDir();
    ScatterFactorChoice = 0;
    IncludeForbiddenLinesFlag = false;
    MarkerInheritShapeFlag = false;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    NMarkerStructureNames = 0;  // what an earlier test's markers left
    NPeaksFound = 0;
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    MarkerInheritShapeFlag = false;
    FittingStartChan = FittingStopChan = 0;
    FitMeasuredArray.Erase();
    PeakSearchValleys = nullptr;
    NPeaksFound = 0;
  }
  // The radii [pixels] of gold's rings (111), (200), (220), (311), (222) with E0 = 200 kV,
  // L = 1000 mm and pixels of 100 um.
  static std::vector<double> GoldRadii() {
    const double a = 4.0782, lambda = 12.26 / std::sqrt(1000 * 200 * (1 + 0.0009788 * 200));
    std::vector<double> r;
    for (int n : {3, 4, 8, 11, 12}) r.push_back(RpixelfromQ1pernm(62.8318530717958 * std::sqrt(double(n)) / a,
                                                                   1000 * lambda, 254, lambda));
    return r;
  }
  static std::vector<Bytes> GoldRows() {
    std::vector<Bytes> rows(kGoldSide, Bytes(kGoldSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kGoldSide; ++y)
      for (int x = 0; x < kGoldSide; ++x) {
        const double r = std::hypot(x + 0.5 - kGoldSide / 2.0, y + 0.5 - kGoldSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    return rows;
  }
  std::string GoldStructureFile(double u2 = 0.005) {
    const auto calibrants = ReadCalibrants();
    CrystalStructure au = StructureOf(calibrants.at("Au"), u2);
    au.Name = "Au";
    au.Centering = "F";
    au.SGSymbol = "F m -3 m";
    const std::string path = TempDir() + "Au.str";
    WriteStructureFile(path, au);
    return path;
  }
  void OpenGoldPattern() {
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kGoldSide, kGoldSide, GoldRows(), IdentityPalette())));
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
  }
  static QAction* ChartItem(const char* name, int index = -1) { return fChart->MenuEntry(name, index); }
  // The four-Gaussian parameters of the shipped data folder; the program folder stays.
  static void LoadFourGaussianTable() {
    const char* data = std::getenv("QV_TEST_DATA");
    const std::string drive = Drive_Program, path = Path_Program;
    Drive_Program.clear();
    Path_Program = std::string(data ? data : "../../tests/data") + "/../../data/";
    InitSH();
    Drive_Program = drive;
    Path_Program = path;
  }
  // Options > Quantitative Analysis: temperature factors applied, not varied, and the window
  // left (only with every data folder in place: the temporary folder).
  void AskForTemperatureFactors() {
    for (auto* location : {&Drive_distribution, &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf, &Drive_PdfIndex,
                           &Drive_Program, &Drive_Env, &CurrentPictureInfo.EnvironmentFile.Drive})
      location->clear();
    for (auto* location : {&Path_distribution, &Path_EDM, &Path_XRDMarker, &Path_Pdf, &Path_PdfIndex, &Path_Program,
                           &Path_Env, &CurrentPictureInfo.EnvironmentFile.Path})
      *location = TempDir();
    ChartItem("mnuQuantifyFitOptions")->trigger();
    frmOptions* options = LoadedInstance<frmOptions>();
    ASSERT_NE(options, nullptr);
    // The page of the temperature factors: "Refinement", then its first tab.
    QTest::mouseClick(options->tbsGeneralFit, Qt::LeftButton, {}, options->tbsGeneralFit->tabRect(1).center());
    QTest::mouseClick(options->tbsRefinement, Qt::LeftButton, {}, options->tbsRefinement->tabRect(0).center());
    QRadioButton* notVary = options->OptDW[static_cast<size_t>(DWChoice::NotVary)];
    QTest::mouseClick(notVary, Qt::LeftButton, {}, QPoint(6, notVary->height() / 2));  // on its circle
    QTest::mouseClick(options->CmdOKFitParameters, Qt::LeftButton);
    EXPECT_TRUE(options->IsUnloaded());
  }
  // A random gold marker added from the menu.
  void AddGold() {
    plat.AnswerFile(GoldStructureFile(), 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    ChartItem("mnuMarkerAddOnTheFly")->trigger();
  }
  // The scale of marker m worked out here from the regions the estimate formed: per region
  // the measured sum of Gross with the rise between its bounds taken off, its centre, the
  // marker's intensities of the lines strictly inside it, and a least-squares straight line
  // through ln(calculated / measured) over s^2 = (Q / 20 pi / 2)^2; the weight is
  // exp(-intercept).
  static double ExpectedWilsonWeight(const MarkerRecord& m) {
    auto channel = [](double x) { return static_cast<long>(std::nearbyint(x)); };
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (long r = 1; r <= NPeaksFound; ++r) {
      const double a = WilsonRegionStart(r), b = WilsonRegionEnd(r);
      const long ja = channel(a), jb = channel(b);
      double S = 0, T = 0;
      for (long j = ja; j <= jb; ++j) {
        const double y = Gross(j) - (j - a + 1) * (Gross(jb) - Gross(ja)) / (b - a + 1);
        S += y;
        T += j * y;
      }
      if (!(S > 0)) continue;
      double calc = 0;
      for (long k = 1; k <= m.DIndexMax; ++k) {
        const double q = 62.8318530717958 / m.d(k);
        if (QAxis(ja) < q && q < QAxis(jb)) calc += m.Intensity(k);
      }
      if (!(calc > 0)) continue;
      const double s = QAxis(channel(T / S)) / 62.8318530717958 / 2;
      const double x = s * s, y = std::log(calc / S);
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return std::exp(-(sy - slope * sx) / n);
  }
  // Chooses entry `row` of the marker-selection frame and presses its action button.
  static void ChooseInFrame(int row) {
    ASSERT_TRUE(fChart->FrmSelectMArker->isVisible());
    fChart->LstSelectMarker->setCurrentRow(row);
    fChart->CmdSaveSelectMarker->click();
    EXPECT_FALSE(fChart->FrmSelectMArker->isVisible());
  }
};

TEST_F(MarkerWindow, GoldMarkerLinesStandAtTheMeasuredRings) {
  OpenGoldPattern();
  // The fitting interval over all channels (the user's choice); the measured array is left
  // to the road, whose fit target is "Gross".
  ASSERT_EQ(FitTo, "Gross");
  FittingStartChan = 1;
  FittingStopChan = Rdim;

  plat.AnswerFile(GoldStructureFile(), 1, "Open");
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  ASSERT_EQ(NMarkers, 1);
  const MarkerRecord& m = Markers(1);
  EXPECT_EQ(m.Name, "Au_Random_Kin");
  EXPECT_EQ(m.Source, "OnTheFly");
  EXPECT_EQ(NMarkerStructureNames, 1);
  EXPECT_TRUE(ShowMarkers);
  // The scale from the regions between the valleys of the measurement: each of the five
  // rings in a region of its own.
  const auto rings = GoldRadii();
  long withRing = 0;
  for (long r = 1; r <= NPeaksFound; ++r) {
    long inside = 0;
    for (double ring : rings) inside += WilsonRegionStart(r) < ring && ring < WilsonRegionEnd(r);
    EXPECT_LE(inside, 1) << r;
    withRing += inside;
  }
  EXPECT_EQ(withRing, 5);
  EXPECT_NEAR(m.WilsonWeight, ExpectedWilsonWeight(m), 1e-4 * ExpectedWilsonWeight(m));
  EXPECT_NEAR(m.WilsonWeight, 5.64, 0.01);
  // The measured array holds the gross distribution the road filled.
  ASSERT_EQ(FitMeasuredArray.UBound(), Rdim);
  for (long j = 1; j <= Rdim; ++j) ASSERT_EQ(FitMeasuredArray(j), Gross(j)) << j;
  EXPECT_TRUE(FitTargetHasBackgroundFlag);
  EXPECT_EQ(m.dMultiplier, "d*d");
  // The weight is of the size of a least-squares scale of the measured ring areas (above
  // the level between the rings) against the marker's line intensities. The estimate counts
  // the level inside its regions and extrapolates to s = 0, so the two agree within a factor
  // of two only; a measured array left empty made the weight a thousand times too small.
  {
    double level = 1e300;
    for (long j = 5; j < Rdim - 5; ++j) level = std::min(level, Gross(j));
    double ai = 0, ii = 0;
    for (long k = 1; k <= 5; ++k) {
      const long c = std::lround(m.Position(k));
      double area = 0;
      for (long j = c - 4; j <= c + 4; ++j) area += Gross(j) - level;
      ai += area * m.Intensity(k);
      ii += m.Intensity(k) * m.Intensity(k);
    }
    const double scale = ai / ii;
    EXPECT_GT(m.WilsonWeight, scale / 2);
    EXPECT_LT(m.WilsonWeight, scale * 2);
  }

  // Lines at the rings: the marker's positions, the measured peaks and the peaks of the
  // modelled distribution agree within a channel.
  const auto radii = GoldRadii();
  ASSERT_GE(m.DIndexMax, 5);
  auto peakNear = [](const auto& curve, double r) {
    long best = std::lround(r);
    for (long j = std::lround(r) - 3; j <= std::lround(r) + 3; ++j)
      if (curve(j) > curve(best)) best = j;
    return best;
  };
  for (size_t k = 0; k < radii.size(); ++k) {
    SCOPED_TRACE(m.Label(static_cast<long>(k + 1)));
    EXPECT_NEAR(m.Position(static_cast<long>(k + 1)), radii[k], 1e-6);
    const long measured = peakNear(Gross, radii[k]);
    EXPECT_NEAR(measured, radii[k], 1.0);
    EXPECT_NEAR(peakNear(ModelledDistribution, radii[k]), measured, 1.0);
  }
  EXPECT_TRUE(ModelledDistributionExists);

  // The delete menu names the marker; deleting it empties the set.
  fChart->RefreshChartMenus();
  QAction* del = ChartItem("mnuMarkerDeleteIndividual", 1);
  ASSERT_NE(del, nullptr);
  EXPECT_TRUE(del->isVisible());
  EXPECT_EQ(del->text().toStdString(), "Marker 1: Au_Random_Kin");
  EXPECT_FALSE(ChartItem("mnuMarkerDeleteIndividual", 2)->isVisible());
  del->trigger();
  EXPECT_EQ(NMarkers, 0);
  EXPECT_FALSE(ShowMarkers);
  EXPECT_EQ(NMarkerStructureNames, 0);
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(w->isEnabled());

  // A marker that is not in the set: a message, nothing deleted.
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected reference to (unfilled) Marker 1");
  DeleteIndividual(1);
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected reference to (nonexistent) Marker 0");
  DeleteIndividual(0);
}

TEST_F(MarkerWindow, MarkerMenuAsksForCalibration) {
  OpenFromFileMenu(WriteRingBmp());
  plat.AnswerMsgBox(MsgResult::OK, "Markers can only be generated for calibrated data\r\nPlease fill in Camera");
  emit fChart->MenuOf("mnuMarker")->aboutToShow();
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  const size_t before = plat.messages.size();
  emit fChart->MenuOf("mnuMarker")->aboutToShow();
  EXPECT_EQ(plat.messages.size(), before);
}

TEST_F(MarkerWindow, CancelledStructureOrTextureLeavesTheSetAlone) {
  OpenGoldPattern();
  plat.CancelFile("Open");
  plat.AnswerMsgBox(MsgResult::OK, "User abort ...");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  EXPECT_EQ(NMarkers, 0);

  // No, then the texture dialog cancelled.
  SpecifyTextureHook = [] { UserAbort = true; };
  plat.AnswerFile(GoldStructureFile(), 1, "Open");
  plat.AnswerMsgBox(MsgResult::No, "RANDOM Orientation?");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  SpecifyTextureHook = nullptr;
  EXPECT_EQ(NMarkers, 0);
  EXPECT_EQ(NMarkerStructureNames, 0);
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
}

TEST_F(MarkerWindow, IncludeForbiddenTogglesItsTickAndTheCalculation) {
  OpenGoldPattern();
  QAction* item = ChartItem("mnuMarkerIncludeForbidden");
  item->trigger();
  EXPECT_TRUE(IncludeForbiddenLinesFlag);
  EXPECT_TRUE(item->isChecked());
  plat.AnswerFile(GoldStructureFile(), 1, "Open");
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Label(1), "F (0 0 1):Au_Random_Kin");
  item->trigger();
  EXPECT_FALSE(IncludeForbiddenLinesFlag);
  EXPECT_FALSE(item->isChecked());
}

// A structure file saved before a space group was chosen (number 0) holds every position:
// the marker computed on the fly from it loads without a word and lists gold's lines.
TEST_F(MarkerWindow, AStructureWithoutSpaceGroupGivesItsMarker) {
  OpenGoldPattern();
  const SpaceGroupHooks saved = SpaceGroupServices;
  InstallSpaceGroupServices();  // as the program's start does
  AddGold();
  ASSERT_EQ(NMarkers, 1);
  const MarkerRecord withGroup = Markers(1);
  const size_t said = plat.messages.size();

  const auto calibrants = ReadCalibrants();
  CrystalStructure au = StructureOf(calibrants.at("Au"), 0.005);
  au.Name = "Au";
  au.SGNumber = 0;
  au.SGSymbol.clear();
  const std::string path = TempDir() + "AuNoGroup.str";
  WriteStructureFile(path, au);
  plat.AnswerFile(path, 1, "Open");
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  SpaceGroupServices = saved;
  EXPECT_EQ(plat.messages.size(), said + 1);  // the orientation question only
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(MarkerStructures(2).SGNumber, 0);
  ASSERT_EQ(Markers(2).DIndexMax, withGroup.DIndexMax);
  for (long i = 1; i <= withGroup.DIndexMax; ++i) {
    EXPECT_DOUBLE_EQ(Markers(2).d(i), withGroup.d(i)) << i;
    EXPECT_NEAR(Markers(2).Intensity(i), withGroup.Intensity(i), 1e-9) << i;
  }
}

// With "Let next Marker inherit ..." ticked, a marker added next starts from the peak shape
// that marker 1 holds (its fitted strong-line width, Gauss fraction and grain size); without
// the tick it gets its own estimate.
TEST_F(MarkerWindow, TheNextMarkerInheritsThePeakShapeOfMarkerOne) {
  OpenGoldPattern();
  MarkerInheritShapeFlag = false;
  AddGold();
  ASSERT_EQ(NMarkers, 1);
  const double ownWidth = StrongLineWidth(1);
  // The shape a fit left on marker 1.
  StrongLineWidth(1) = 2.5 * ownWidth;
  WeightOfGauss(1) = 0.8;
  Markers(1).GrainSize = 350;

  QAction* item = ChartItem("mnuMarkerInheritShape");
  ASSERT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  const size_t said = plat.messages.size();
  item->trigger();
  EXPECT_TRUE(MarkerInheritShapeFlag);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(plat.messages.size(), said);  // a command, not "not available"
  AddGold();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_DOUBLE_EQ(StrongLineWidth(2), 2.5 * ownWidth);
  EXPECT_DOUBLE_EQ(WeightOfGauss(2), 0.8);
  EXPECT_FLOAT_EQ(Markers(2).GrainSize, 350);

  item->trigger();
  EXPECT_FALSE(MarkerInheritShapeFlag);
  EXPECT_FALSE(item->isChecked());
  AddGold();
  ASSERT_EQ(NMarkers, 3);
  EXPECT_NEAR(StrongLineWidth(3), ownWidth, 1e-9);
  EXPECT_NE(WeightOfGauss(3), 0.8);
  EXPECT_NE(Markers(3).GrainSize, 350);
}

TEST_F(MarkerWindow, AnEleventhMarkerIsRefused) {
  OpenGoldPattern();
  for (int i = 1; i <= 10; ++i) {
    plat.AnswerFile(GoldStructureFile(), 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    ChartItem("mnuMarkerAddOnTheFly")->trigger();
  }
  ASSERT_EQ(NMarkers, 10);
  plat.AnswerMsgBox(MsgResult::OK, "Maximum number of phases is 10");
  ChartItem("mnuMarkerAddOnTheFly")->trigger();
  EXPECT_EQ(NMarkers, 10);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(ChartItem("mnuMarkerAdd")->isEnabled());
  // A file source is refused before its dialog, and the project stays unchanged.
  ProjectChanged = false;
  ErrorOccurred = false;
  MarkerSource = "XRD";
  const size_t dialogs = plat.fileRequests.size();
  plat.AnswerMsgBox(MsgResult::OK, "Maximum number of phases is 10");
  MarkerAdd("");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(ProjectChanged);
  EXPECT_EQ(NMarkers, 10);
  EXPECT_EQ(Markers(10).Name, "Au_Random_Kin");
  EXPECT_EQ(plat.fileRequests.size(), dialogs);
}

TEST_F(MarkerWindow, ComputedMarkerIsSavedAsMarkerFile) {
  OpenGoldPattern();
  plat.AnswerMsgBox(MsgResult::OK, "There are no Markers to save structure from");
  ChartItem("mnuMarkerSave")->trigger();
  AddGold();
  ChartItem("mnuMarkerSave")->trigger();
  EXPECT_EQ(fChart->FrmSelectMArker->title().toStdString(), "Select a Marker to Save");
  ASSERT_EQ(fChart->LstSelectMarker->count(), 1);
  EXPECT_EQ(fChart->LstSelectMarker->item(0)->text().toStdString(), "Au_Random_Kin");
  const std::string file = TempDir() + "gold.EDM";
  plat.AnswerFile(file, 2, "Save as");
  ChooseInFrame(0);
  std::ifstream in(file);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header.rfind("\"Quorvane\",", 0), 0u) << header;
  EXPECT_NE(header.find("\"Au_Random_Kin\""), std::string::npos);
  EXPECT_EQ(first, "2.3545,100,\"(1 1 1)\"\r");
  EXPECT_EQ(Path_EDM, TempDir());

  // "Cancel" saves nothing.
  ChartItem("mnuMarkerSave")->trigger();
  fChart->CmdCancelSelectMarker->click();
  EXPECT_FALSE(fChart->FrmSelectMArker->isVisible());
}

// A phase added on the fly starts from the estimate of its strong line: the width measured
// there, phase 1's with "inherit shape", or the common width formula's when it is kept for
// later phases; every line at its ring with that width, areas from intensity x weight at
// that width, half Gaussian, fitted when inside the fitting window.
TEST_F(MarkerWindow, PhaseAddedOnTheFlyStartsFromItsStrongLineEstimate) {
  OpenGoldPattern();
  FittingStartChan = 1;
  FittingStopChan = 90;
  FitMeasuredArray.ReDim(1, Rdim);
  for (long j = 1; j <= Rdim; ++j) FitMeasuredArray(j) = Gross(j);
  AddGold();
  ASSERT_EQ(NMarkers, 1);
  const MarkerRecord& m = Markers(1);
  ASSERT_GE(m.StrongLine, 1);
  EXPECT_EQ(m.weight, m.WilsonWeight);
  double measured = LocalWidthGauss(m.Position(m.StrongLine), PeakWidth);
  if (!(measured >= 3.0)) measured = PeakWidth;
  const double w = StrongLineWidth(1);
  EXPECT_EQ(w, measured);
  bool someOutside = false;
  for (long j = 1; j <= m.DIndexMax; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(m.x0(j), m.Position(j));
    EXPECT_EQ(m.WGauss(j), w);
    EXPECT_EQ(m.WLorentz(j), w);
    double area = m.Intensity(j) * m.weight * w * std::sqrt(1.570796326794895);
    if (!(area > 0)) area = 5.0;
    EXPECT_DOUBLE_EQ(m.APseudoVoigt(j), area);
    EXPECT_EQ(m.GaussFractionPV(j), 0.5);
    EXPECT_DOUBLE_EQ(m.AGauss(j), 0.5 * area);
    EXPECT_EQ(m.IncludePeakFlag(j), 1 < m.Position(j) && m.Position(j) < 90);
    someOutside = someOutside || m.Position(j) > 90;
  }
  EXPECT_TRUE(someOutside);
  EXPECT_FALSE(ChartItem("mnuQuantifyContinue")->isEnabled());

  // "Inherit shape": the second phase takes phase 1's width, Gauss weight and grain size.
  StrongLineWidth(1) = 7.25;
  WeightOfGauss(1) = 0.3;
  Markers(1).GrainSize = 123;
  MarkerInheritShapeFlag = true;
  AddGold();
  MarkerInheritShapeFlag = false;
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(StrongLineWidth(2), 7.25);
  EXPECT_EQ(Markers(2).GrainSize, 123);
  EXPECT_EQ(Markers(2).WGauss(1), 7.25);
  EXPECT_EQ(Markers(2).GaussFractionPV(1), 0.3);
  EXPECT_EQ(Markers(1).WGauss(1), w);  // phase 1's lines are left alone
  EXPECT_TRUE(ChartItem("mnuQuantifyContinue")->isEnabled());

  // The common width formula kept for later phases.
  KeepFormulaForLaterGeneratedPhasesFlag = true;
  WidthFormulaGaussA = 4;
  WidthFormulaGaussB = 0.01;
  WidthFormulaLorentzA = 5;
  WidthFormulaLorentzB = 0.02;
  AddGold();
  KeepFormulaForLaterGeneratedPhasesFlag = false;
  WidthFormulaGaussA = WidthFormulaGaussB = WidthFormulaLorentzA = WidthFormulaLorentzB = 0;
  ASSERT_EQ(NMarkers, 3);
  const MarkerRecord& t = Markers(3);
  EXPECT_EQ(MarkerWidthParameter1(3), 4);
  EXPECT_EQ(MarkerWidthParameter4(3), 0.02);
  EXPECT_DOUBLE_EQ(StrongLineWidth(3), 4 + 0.01 * t.Position(t.StrongLine));
  EXPECT_EQ(t.WGauss(1), StrongLineWidth(3));
  EXPECT_FALSE(ChartItem("mnuQuantifyContinue")->isEnabled());
}

TEST_F(MarkerWindow, RefinedStructureIsSavedAndItsMarkersRenamed) {
  OpenGoldPattern();
  AddGold();
  Markers(1).WGauss(1) = 9.5;  // as a fit left it
  AddGold();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(1).WGauss(1), 9.5);  // the new phase leaves the others' profiles alone
  plat.AnswerMsgBox(MsgResult::OK, "None of the phases were changed during Refinement");
  ChartItem("mnuMarkerSaveModifiedStructure")->trigger();
  // A refinement changed the structure of both markers.
  MarkerStructures(1).RefinementChangedFlag = true;
  MarkerStructures(2).RefinementChangedFlag = true;
  ChartItem("mnuMarkerSaveModifiedStructure")->trigger();
  ASSERT_EQ(fChart->LstSelectMarker->count(), 1);  // one entry per structure

  // A cancelled save: names and change flags stay.
  plat.CancelFile("Save as");
  ChooseInFrame(0);
  EXPECT_EQ(Markers(2).Name, "Au_Random_Kin");
  EXPECT_TRUE(MarkerStructures(2).RefinementChangedFlag);

  ChartItem("mnuMarkerSaveModifiedStructure")->trigger();
  plat.AnswerFile(TempDir() + "Au_refined.str", 2, "Save as");
  ChooseInFrame(0);
  for (int16_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(Markers(i).Name, "Au_refined_Random_Kin");
    EXPECT_EQ(Markers(i).Label(1), "(1 1 1):Au_refined_Random_Kin");
    EXPECT_EQ(MarkerStructures(i).Name, "Au_refined");
    EXPECT_FALSE(MarkerStructures(i).RefinementChangedFlag);
  }
  EXPECT_EQ(NMarkerStructureNames, 1);
  EXPECT_EQ(MarkerStructureNames(1), "Au_refined");
  EXPECT_TRUE(std::ifstream(TempDir() + "Au_refined.str").good());
}

// In the main frame: the status bar's text after a marker is computed through the chart's
// menu is no longer the peak search's wait text.
class MarkerInFrame : public MarkerWindow {
 protected:
  void SetUp() override {
    MarkerWindow::SetUp();
    frame_ = new frmMainMD();
    fMainMD = frame_;
    frame_->setGeometry(0, 0, 1280, 1000);
    frame_->show();
    plat.onStatusText = [this](StatusPanel panel, const std::string& text) {
      if (frame_) frame_->SetPanelText(panel, text);
      if (panel == StatusPanel::Status) shown.push_back(text);
    };
    w->ShowWindow();
  }
  void TearDown() override {
    MarkerWindow::TearDown();
    delete frame_;
    fMainMD = nullptr;
  }
  QPointer<frmMainMD> frame_;
  std::vector<std::string> shown;  // every status text, in order
};

TEST_F(MarkerInFrame, TheStatusBarLeavesThePeakSearchWhenTheMarkerIsComputed) {
  OpenGoldPattern();
  shown.clear();
  AddGold();
  ASSERT_EQ(NMarkers, 1);
  QApplication::processEvents();
  const std::string wait = "Looking for peaks ... Please wait ...";
  ASSERT_NE(std::find(shown.begin(), shown.end(), wait), shown.end()) << "the road searched for peaks";
  EXPECT_NE(frame_->PanelText(StatusPanel::Status), wait);
  EXPECT_EQ(frame_->PanelText(StatusPanel::Status), "Status");
}

// The gold line ratio I(0 4 4) / I(1 1 1) without and with the temperature factor of
// <u^2> = 0.0079 A^2, from tools/gen_marker_thermal_expected.py (cctbx).
struct ThermalReference {
  double d111 = 0, d044 = 0, without = 0, with = 0, factor = 0;
};
ThermalReference ReadThermalReference() {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/phases/au_thermal.txt");
  ThermalReference r;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "d111") s >> r.d111;
    if (tag == "d044") s >> r.d044;
    if (tag == "ratio_without") s >> r.without;
    if (tag == "ratio_with") s >> r.with;
    if (tag == "thermal_factor") s >> r.factor;
  }
  return r;
}

// The summed intensity of marker i's lines at spacing d.
double IntensityAt(int16_t i, double d) {
  const MarkerRecord& m = Markers(i);
  double sum = 0;
  for (long j = 1; j <= m.DIndexMax; ++j)
    if (std::abs(m.d(j) - d) < 1e-4) sum += m.Intensity(j);
  return sum;
}

// The temperature factors asked for in Options > Quantitative Analysis weaken a marker's
// high-angle lines: when the marker is made from the marker menu, and after a project that
// asked for them is opened.
TEST_F(MarkerWindow, TemperatureFactorsAskedForAreInTheMarkersIntensities) {
  const ThermalReference ref = ReadThermalReference();
  ASSERT_GT(ref.without, 0);
  OpenFromFileMenu(Write("gold.bmp", MakeBmp(kGoldSide, kGoldSide, GoldRows(), IdentityPalette())));
  CalibrateAndIntegrate("700");  // (0 4 4) inside the measured range
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_FALSE(ApplyDWFlag);
  const std::string gold = GoldStructureFile(0.0079);
  auto addGold = [&] {
    plat.AnswerFile(gold, 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    ChartItem("mnuMarkerAddOnTheFly")->trigger();
  };
  auto ratio = [&](int16_t i) { return IntensityAt(i, ref.d044) / IntensityAt(i, ref.d111); };

  addGold();
  ASSERT_EQ(NMarkers, 1);
  ASSERT_GT(IntensityAt(1, ref.d044), 0);
  // cctbx's electron scattering table and the program's differ by a little at high angle.
  EXPECT_NEAR(ratio(1), ref.without, 0.01 * ref.without);

  AskForTemperatureFactors();
  ASSERT_TRUE(ApplyDWFlag);
  addGold();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_NEAR(ratio(2), ref.with, 0.01 * ref.with);
  // The temperature factor alone, whatever the scattering table.
  EXPECT_NEAR(ratio(2) / ratio(1), ref.factor, 1e-9 * ref.factor);

  // A project that asked for them, opened while the settings in force do not.
  const std::string project = TempDir() + "gold.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(w, "mnuFileSaveWorking")->trigger();
  StoreDWChoice(DWChoice::NotApply);
  plat.AnswerFile(project, 1, "Open");
  MenuItem(w, "mnuFileOpenWorking")->trigger();
  ASSERT_TRUE(ApplyDWFlag);
  ASSERT_EQ(NMarkers, 2);
  addGold();
  ASSERT_EQ(NMarkers, 3);
  EXPECT_NEAR(ratio(3) / ratio(1), ref.factor, 1e-9 * ref.factor);
}

// Magnetite whose iron sites have their own temperature factors, made with the four-Gaussian
// scattering factors clicked in the structure window and temperature factors asked for in
// the options: its lines equal cctbx's with each site's own factor (to the six decimals of
// <u^2> that the structure file keeps). The project is saved,
// the run goes back to Weickenmeier - Kohl as a new run starts, and the project is opened:
// the structure window shows the four-Gaussian factors again, a marker made from the same
// file and the first marker recalculated (as a fit recalculates it) give the lines of before,
// even with Weickenmeier - Kohl clicked meanwhile. They took the table of the run and moved
// by up to 16 % a line.
TEST_F(MarkerWindow, SiteTemperatureFactorsAndScatteringFactorsStayWithTheMarker) {
  LoadFourGaussianTable();
  ASSERT_TRUE(ShengHuaLoaded);
  OpenGoldPattern();
  AskForTemperatureFactors();
  ASSERT_TRUE(ApplyDWFlag);

  auto structureWindow = [] {
    ChartItem("mnuStructureNew")->trigger();
    return LoadedInstance<frmStructureDef>();
  };
  auto click = [](QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
  };
  frmStructureDef* sw = structureWindow();
  ASSERT_NE(sw, nullptr);
  click(sw->OptFangHua);
  ASSERT_EQ(ScatterFactorChoice, 1);

  const Magnetite ref = ReadMagnetite();
  const std::string file = TempDir() + "Fe3O4.str";
  CrystalStructure fe3o4 = ref.structure;
  WriteStructureFile(file, fe3o4);
  auto addMagnetite = [&] {
    plat.AnswerFile(file, 1, "Open");
    plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
    plat.AnswerMsgBox(MsgResult::OK, "The smallest spacing of the line list is raised");
    ChartItem("mnuMarkerAddOnTheFly")->trigger();
  };
  addMagnetite();
  ASSERT_EQ(NMarkers, 1);
  const std::map<long, double> before = MarkerLinesBySpacing(1);
  // Against cctbx, each line measured by the strongest, (1 3 1).
  const long strongest = std::lround(2.53148924907 * 1e6);
  ASSERT_TRUE(before.count(strongest));
  int compared = 0;
  for (const auto& [d, intensity] : before) {
    if (!ref.lines.count(d) || ref.lines.at(d) < 1) continue;
    // The structure file keeps <u^2> to six decimals.
    EXPECT_NEAR(intensity / before.at(strongest), ref.lines.at(d) / ref.lines.at(strongest),
                1e-4 * ref.lines.at(d) / ref.lines.at(strongest))
        << "d = " << d * 1e-6;
    ++compared;
  }
  EXPECT_GE(compared, 8);

  const std::string project = TempDir() + "magnetite.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(w, "mnuFileSaveWorking")->trigger();
  sw = structureWindow();
  click(sw->OptWK);  // what a new run has
  ASSERT_EQ(ScatterFactorChoice, 0);
  plat.AnswerFile(project, 1, "Open");
  MenuItem(w, "mnuFileOpenWorking")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(ScatterFactorChoice, 1);
  sw = structureWindow();
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(sw->OptFangHua->isChecked());

  auto expectBefore = [&](int16_t marker) {
    const std::map<long, double> now = MarkerLinesBySpacing(marker);
    ASSERT_EQ(now.size(), before.size());
    for (const auto& [d, intensity] : before) {
      ASSERT_TRUE(now.count(d)) << "d = " << d * 1e-6;
      EXPECT_NEAR(now.at(d), intensity, 1e-9 * intensity) << "marker " << marker << " d = " << d * 1e-6;
    }
  };
  addMagnetite();
  ASSERT_EQ(NMarkers, 2);
  expectBefore(2);
  click(sw->OptWK);
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  RecalculateMarker(1);
  expectBefore(1);
}

// With the structure window open and left where it is, its scattering-factor options follow
// every change of the choice in force: a project opened brings the four-Gaussian factors it
// was saved with, a new project (a new pattern opened) Weickenmeier - Kohl. The window showed
// the old choice until it was shown or brought forward again.
TEST_F(MarkerWindow, TheOpenStructureWindowShowsTheScatteringFactorsInForce) {
  LoadFourGaussianTable();
  ASSERT_TRUE(ShengHuaLoaded);
  OpenGoldPattern();
  ChartItem("mnuStructureNew")->trigger();
  QPointer<frmStructureDef> sw = LoadedInstance<frmStructureDef>();
  ASSERT_NE(sw, nullptr);
  auto click = [](QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
  };
  click(sw->OptFangHua);
  ASSERT_EQ(ScatterFactorChoice, 1);
  AddGold();
  ASSERT_EQ(NMarkers, 1);
  // A structure of this project's in the window.
  plat.AnswerFile(GoldStructureFile(), 1, "Open");
  MenuItem(sw, "mnuLoadStructure")->trigger();
  ASSERT_GT(CurrentStructure.NPositions, 0);
  ASSERT_EQ(sw->TxtStructure->text().toStdString(), "Au");
  ASSERT_GT(sw->LstEquipos->count(), 0);
  const std::string project = TempDir() + "gold.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(w, "mnuFileSaveWorking")->trigger();
  click(sw->OptWK);
  ASSERT_EQ(ScatterFactorChoice, 0);

  plat.AnswerFile(project, 1, "Open");
  MenuItem(w, "mnuFileOpenWorking")->trigger();
  ASSERT_EQ(NMarkers, 1);
  ASSERT_EQ(ScatterFactorChoice, 1);
  ASSERT_TRUE(sw);
  EXPECT_TRUE(sw->isVisible());
  EXPECT_TRUE(sw->OptFangHua->isChecked());
  EXPECT_FALSE(sw->OptWK->isChecked());
  // The opened project holds no structure of the window's: the window no longer shows the
  // gold that the elastic scattering would not find.
  EXPECT_EQ(CurrentStructure.NPositions, 0);
  EXPECT_TRUE(sw->TxtStructure->text().isEmpty());
  EXPECT_EQ(sw->LstEquipos->count(), 0);
  EXPECT_FALSE(sw->CmdSaveStructure->isEnabled());
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error"), std::string::npos) << m;

  OpenGoldPattern();
  ASSERT_EQ(NMarkers, 0);
  ASSERT_EQ(ScatterFactorChoice, 0);
  ASSERT_TRUE(sw);
  EXPECT_TRUE(sw->OptWK->isChecked());
  EXPECT_FALSE(sw->OptFangHua->isChecked());
}

}  // namespace
}  // namespace qv::test
