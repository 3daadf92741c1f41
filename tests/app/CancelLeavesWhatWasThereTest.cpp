// "Cancel" at the first, a middle and the last step of every long operation (and at both ends
// of each of its stages), through the real windows: each run is first made undisturbed
// (counting the steps at which it lets events run), then cancelled at those steps; after the
// cancel no step lets events run again. After a cancel every store the operation touches is
// as it was before, or (a cancel that came after the result was whole) as the undisturbed
// run left it, or the partial result the operation documents; the progress bar and the
// "Cancel" panel are gone, the windows work, no error was reported, and the menus of the
// distribution window follow what exists.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QApplication>
#include <QTimer>
#include <QTabBar>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/ChartTable.h"
#include "chart/ChartMenuRule.h"
#include "chart/CurveCatalogue.h"
#include "app/frmMainMD.h"
#include "radial/IntegrationKept.h"
#include "refdb/CardWriter.h"
#include "refdb/IndexFiles.h"
#include "refdb/ReferenceCards.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmIndexFilesManagement.h"
#include "refdb/frmSelectXRD.h"
#include "chart/frmChart.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/OptionsState.h"
#include "common/LongOperation.h"
#include "fitting/FitState.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "pattern/Cumulation.h"
#include "phases/FitWindowFixture.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "pattern/PatternView.h"
#include "pattern/frmSampleInfo.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ResultDocuments.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

using Stores = std::vector<double>;

// An empty cell of a table (NaN) compares equal to an empty cell.
double Comparable(double v) { return std::isnan(v) ? -1.2345e300 : v; }
template <class T>
void Add(Stores& s, const VbArray<T>& a) {
  s.push_back(static_cast<double>(a.Size()));
  for (size_t i = 0; i < a.Size(); ++i) s.push_back(Comparable(static_cast<double>(a.Data()[i])));
}
template <class T>
void Add(Stores& s, const VbArray2<T>& a) {
  s.push_back(static_cast<double>(a.Rows()));
  s.push_back(static_cast<double>(a.Cols()));
  for (size_t i = 0; i < a.Rows() * a.Cols(); ++i) s.push_back(Comparable(static_cast<double>(a.Data()[i])));
}
void Add(Stores& s, std::initializer_list<double> values) { s.insert(s.end(), values); }
void Add(Stores& s, const std::string& text) {
  s.push_back(static_cast<double>(text.size()));
  for (unsigned char c : text) s.push_back(c);
}
// The rows of a list as the user sees them.
void Add(Stores& s, const QListWidget* list) {
  s.push_back(list->count());
  for (int r = 0; r < list->count(); ++r) Add(s, list->item(r)->text().toStdString());
}
// The chart's table as it is drawn: its size and every cell.
void Add(Stores& s, const ChartControlModel& chart) {
  Add(s, {double(chart.RowCount()), double(chart.ColumnCount())});
  for (long c = 1; c <= chart.ColumnCount(); ++c)
    for (long r = 1; r <= chart.RowCount(); ++r) s.push_back(Comparable(chart.Data(r, c)));
}

// The entries of the distribution window's Process menu that a cancelled road left enabled
// over nothing (net peaks, the background update, the pattern correction, the merge reset).
constexpr const char* kRuledEntries[] = {"mnuProcessNet", "mnuProcessUpdateBKGwithSelectedY",
                                         "mnuProcessCorrectPAtternForBKG", "mnuProcessMergeReset",
                                         "mnuProcessNetAboveAverage", "mnuDistributionNet"};

class CancelLeavesWhatWasThere : public FitWindowFixture {
 protected:
  void TearDown() override {
    plat.onDoEvents = nullptr;
    plat.onMessage = nullptr;
    plat.answerUnscripted = false;
    UserAbort = false;
    PolarExistFlag = false;
    GrossFromCorrectedExistFlag = ShowGrossFromCorrected = false;
    MaxOfRingExistFlag = ShowMaxOfRingFlag = false;
    BKGExists = false;
    CumulationActive = false;
    CumulatedPixels.Erase();
    CumulatedCount = 0;
    PumpEventsEveryNthStep(0);
    FitWindowFixture::TearDown();
  }

  QPushButton* PatternButton(const char* name) { return w->findChild<QPushButton*>(name); }

  // A square picture of `side` pixels holding one bright ring, opened from the File menu and
  // integrated.
  void OpenARingOfSide(int side, const char* name) {
    std::vector<Bytes> rows(side, Bytes(side, 10));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (std::abs(std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) - side / 3.0) <= 2) rows[y][x] = 250;
    OpenFromFileMenu(Write(name, MakeBmp(side, side, rows, IdentityPalette())));
    plat.answerUnscripted = true;
    QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);
    plat.answerUnscripted = false;
  }

  // The eccentricity bar paged once, and the integration that follows cancelled at its first step.
  void PageTheEccentricityAndCancel() {
    plat.onDoEvents = [] { UserAbort = true; };
    plat.answerUnscripted = true;
    w->HScrollExcentricity->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    plat.answerUnscripted = false;
    plat.onDoEvents = nullptr;
    UserAbort = false;
  }

  // The project saved as `name` in the test's folder, every byte of it.
  std::string SavedProject(const char* name) { return Saved(TempDir() + name); }

  // The menus of the distribution window follow its rule for what exists.
  void MenusFollowWhatExists() {
    for (const MenuState& m : ChartMenuStates()) {
      if (!m.enabled) continue;
      for (const char* ruled : kRuledEntries)
        if (m.name == ruled) {
          QAction* a = fChart->MenuEntry(ruled);
          ASSERT_NE(a, nullptr) << ruled;
          EXPECT_EQ(a->isEnabled(), *m.enabled) << ruled;
        }
    }
  }
};

// Everything an integration touches: the distributions and every curve over the channels,
// their extremes and flags, the channel count, the centre and the view, the peaks and the
// strongest ring, the fitting interval and settings, the chart's table, title and drawing,
// the curves chosen, the peak list, and with `menus` the menus of both windows.
Stores IntegrationStores(FrmSAED* pattern, bool menus) {
  Stores s;
  for (const VbArray<double>* a :
       {&Gross, &GrossSigma, &GrossFromCorrected, &GrossFromCorrectedSigma, &GrossFromCorrectedIntegral, &GrossIntegral,
        &GrossAboveAverage, &GrossAboveAverageNPoints, &MaxOfRing, &MinOfRing, &BKGFitted, &BKGFittedSigma, &Net,
        &NetSigma, &NetAboveAverage, &FirstDifference, &Filtered, &SigmaOfFiltered, &PeakHeightAtChannel,
        &PeakToLeftMinRatio, &PeakTable, &PeakHeights, &ValleyTable, &ValleyHeights, &QAxis, &FitMeasuredArray,
        &FittedDistribution, &DifferenceForFitted, &AmorphousOnBKGCurve, &BKGFitX, &BKGFitY, &InterferenceFunction,
        &BaseLineCurve.Values, &QiQCurve.Values, &StructureFactorCurve.Values, &fMeanSq, &fSqMean,
        &MarkerWidthParameter1})
    Add(s, *a);
  Add(s, GrossNPoints);
  Add(s, GrossFromCorrectedNPoints);
  Add(s, NetAboveAverageNPoints);
  Add(s, TwoThetaAxis);
  Add(s, ModelledDistribution);
  Add(s, Tomb);
  const PictureInfo& p = CurrentPictureInfo;
  Add(s, {double(Rdim), double(UpperChannel), double(RmaxOfPattern), double(CompareRdim), double(RautoMax),
          p.CentreX, p.CentreY, p.IntegrationCentreX, p.IntegrationCentreY, CentreX, CentreY, DisplayCentreX,
          DisplayCentreY, GrossMax, GrossMaxAlt, GrossMin, GrossFromCorrectedMax, GrossFromCorrectedMin, BKGFittedMax,
          NetMax, FilteredMax, PeakMaxIntensity, PeakR, ValleyR, PeakWidth, MaxInRange, double(MinMaxFoundFlag),
          double(RedrawBeforePeakSearch[0]), double(IdentifiedPeakCount), double(NPeaksInTable),
          double(PeakWidthInt), FittingStartChan, FittingStopChan, double(FittingIntervalSetFlag),
          double(ChartXUnit), double(XAxisAuto), double(YAxisAuto), double(ChartInUseFlag), double(ProjectChanged),
          double(IntegrationInProgress), double(NOfCurvesToShow), ChartYMax, ChartYMin,
          double(PolarExistFlag), double(NumberOfSectors), R_to_QConst, double(QAxisValidFlag)});
  for (bool f : {GrossExistFlag, GrossFromCorrectedExistFlag, GrossIntegralExistFlag, GrossAboveAverageExistFlag,
                 MaxOfRingExistFlag, BKGExistFlag, BKGExists, BKGFittedFlag, NetExistFlag, NetAboveAverageExistFlag,
                 PeaksIdentified, PeaksExistFlag, FitResultsExist, FitValidFlag, ModelledDistributionExists,
                 QiQCurve.Present, StructureFactorCurve.Present, BaseLineCurve.Present})
    s.push_back(f);
  for (const CurveKind& kind : CurveCatalogue()) s.push_back(*kind.Flag);
  for (const std::string* t : {&GraphTitle, &BKGModelText, &BKGSource, &NetSource, &FitTo, &PeakSearchedDistr})
    Add(s, *t);
  // What the user sees: the chart's drawing, title and footnote, the peak list, the centre
  // boxes and the menus.
  const ChartControlModel& chart = *fChart->Chart();
  Add(s, chart);
  Add(s, chart.TitleText());
  Add(s, chart.FootnoteText());
  Add(s, fChart->d_values);
  Add(s, pattern->PicPosX->text().toStdString());
  Add(s, pattern->PicPosY->text().toStdString());
  if (!menus) return s;
  for (QWidget* window : {static_cast<QWidget*>(pattern), static_cast<QWidget*>(fChart)})
    for (const QAction* a : window->findChildren<QAction*>()) {
      Add(s, a->objectName().toStdString());
      s.push_back(a->isEnabled());
    }
  s.push_back(fChart->IsShown());
  return s;
}

struct CancelCase {
  const char* name;
  std::function<void()> prepare;  // before every run
  std::function<void()> run;      // the command through its window
  std::function<Stores()> stores;
  // The partial result the operation documents for a late cancel (empty: none).
  std::function<bool()> documentedPartial;
  // A cancel at the first steps (before the operation has any result) leaves what was there.
  bool firstStepsKeep = true;
  // The run ends by drawing its whole result (the fit's report): a cancel may come while it
  // draws, and lets the rest of that drawing run.
  bool drawsWhatItKeeps = false;
  // Its result replaces what was there only when the road completes: a cancel at any step,
  // the last drawing of its chart (its last table build) included, leaves what was there
  // (the integration).
  bool everyCancelKeeps = false;
};

constexpr const char* kTableBuildText = "Preparing Graph data ... Please wait ...";

TEST_F(CancelLeavesWhatWasThere, EveryLongOperationAtItsFirstMiddleAndLastStep) {
  // Events run at counted steps of the work, not by the clock: the undisturbed run and each
  // cancelled one let them run at the same places, so that the n-th step is the same step of
  // the work in both however busy the machine is.
  PumpEventsEveryNthStep(8);
  // A calibrated two-phase ring pattern with its background, both phases, a corrected
  // pattern and its gross distribution, and a polar grid of that corrected pattern.
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-3;
  plat.answerUnscripted = true;  // the rendering of the corrected pattern is not saved
  Chart("mnuProcessCorrectPAtternForBKG")->trigger();
  Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
  Chart("mnuProcessReMapToPolar")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  ASSERT_TRUE(PolarExistFlag);
  const std::string sumBmp = TempDir() + "sum.bmp", sumDat = TempDir() + "sum.dat";

  auto chart = [this](const char* item) { return [this, item] { Chart(item)->trigger(); }; };
  auto pattern = [this](const char* item) { return [this, item] { Pattern(item)->trigger(); }; };
  auto kikuchi = [this](const char* item) {
    return [this, item] {
      if (!fMarkKikuchiLines) Pattern("mnuKikuchi")->trigger();
      ASSERT_NE(fMarkKikuchiLines, nullptr);
      MenuItem(fMarkKikuchiLines, item)->trigger();
    };
  };
  // The corrected pattern made anew from the background (its rendering not saved).
  auto erased = [this] { Pattern("mnuProcessEraseCorrected")->trigger(); };
  auto corrected = [this, erased] {
    erased();
    plat.answerUnscripted = true;
    Chart("mnuProcessCorrectPAtternForBKG")->trigger();
    plat.answerUnscripted = false;
  };
  // The fit varies the camera constant: every evaluation of its start simplex writes the
  // calibration of its point (the constant, the experiment record, the axes, the lines).
  auto fitStores = [] {
    Stores s;
    for (int p = 1; p <= NMarkers; ++p) Add(s, {Markers(p).WilsonWeight});
    for (int p = 1; p <= NMarkers; ++p) Add(s, Markers(p).Position);
    Add(s, BKGFitted);
    Add(s, FittedDistribution);
    Add(s, {double(FitCycleCount), double(FitResultsExist)});
    const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
    Add(s, {R_to_QConst, x.Llambda, x.CameraLength, double(x.CameraLengthValidFlag), double(x.LlambdaModeFlag),
            x.LambdaA, x.E0, double(x.E0ValidFlag), x.QCalibrationConstant});
    Add(s, QAxis);
    return s;
  };
  // "Find Peaks" with a noise multiplier through its dialog.
  auto peakSearch = [this](const char* multiplier) {
    Chart("mnuProcessFindPeaks")->trigger();
    ASSERT_NE(fFilter, nullptr);
    fFilter->TxtMultiplier->setText(multiplier);
    fFilter->CmdSearch->click();
  };
  // What the user sees of a peak search and what the fit and the chart take from it: the
  // peaks, the valleys, the filtered curves, the peak list and the chart's table.
  auto peakStores = [] {
    Stores s;
    Add(s, PeakTable);
    Add(s, PeakHeights);
    Add(s, ValleyTable);
    Add(s, ValleyHeights);
    Add(s, Filtered);
    Add(s, SigmaOfFiltered);
    Add(s, FirstDifference);
    Add(s, {double(IdentifiedPeakCount), double(NPeaksInTable), PeakMaxIntensity, double(PeaksIdentified),
            double(ShowPeaks), double(FilterSigmaMultiplier)});  // (opening the dialog presets the width)
    Add(s, fChart->d_values);
    Add(s, Tomb);
    Add(s, {double(NOfCurvesToShow), double(ChartColumnCount), double(PeaksSeries), ChartYMax, ChartYMin});
    return s;
  };
  // Reference cards, `cards` of them, each a name and a formula record; `formula` picks the
  // formula of card i, so that two card files make different index files.
  auto writeCards = [](int cards, const std::function<std::string(int)>& formula) {
    std::vector<std::string> records;
    for (int i = 0; i < cards; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%06d", i + 1);
      records.push_back(CardRecord("Phase " + std::to_string(i), number, '6'));
      records.push_back(CardRecord(formula(i), number, '7'));
    }
    WriteCardFile(PdfCardFileName(), records);
  };
  // A cancel of the build lets the user "restart later": the question answered Yes.
  auto yesToTheInterruption = [this] {
    plat.onMessage = [this](const std::string& prompt) {
      if (prompt.rfind("Are you sure you want to interrupt building the index files", 0) == 0)
        plat.AnswerMsgBox(MsgResult::Yes);
    };
  };
  // What the integration touches (with `menus`, the menus of both windows too) and every byte
  // of the project saved.
  auto integrationStores = [this](bool menus) {
    return [this, menus] {
      const std::string project = SavedProject("integration.qve");
      Stores s = IntegrationStores(w, menus);
      Add(s, project);
      return s;
    };
  };
  // A distribution integrated about column x (without refinement), its background and
  // fitting interval, and the distribution of the corrected pattern.
  auto distributionAbout = [this](double x) {
    w->PicPosX->setText(QString::number(x));
    plat.answerUnscripted = true;
    Pattern("mnuProcessDirstibutionWithoutCenter")->trigger();
    BackgroundAndFittingInterval();
    if (!CurrentPictureInfo.CorrectedPatternFlag) Chart("mnuProcessCorrectPAtternForBKG")->trigger();
    Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(GrossFromCorrectedExistFlag);
  };
  // That distribution about the middle, the view centre then typed 8 pixels beside it.
  auto offCentre = [this, distributionAbout] {
    distributionAbout(kFitSide / 2);
    w->PicPosX->setText(QString::number(kFitSide / 2 + 8));
  };
  const std::vector<CancelCase> cases = {
      {"polar re-map over the grid in hand", nullptr, chart("mnuProcessReMapToPolar"),
       [] {
         Stores s;
         Add(s, PolarMap);
         Add(s, PolarNPoints);
         Add(s, {double(PolarExistFlag), double(PolarNR)});
         return s;
       },
       nullptr},
      {"ring maxima", nullptr, chart("mnuProcessMaxOfRing"),
       [] {
         Stores s;
         Add(s, MaxOfRing);
         Add(s, {double(MaxOfRingExistFlag)});
         return s;
       },
       nullptr},
      // The new curve takes the place of the one in hand only when it is drawn: a cancel in
      // its drawing too leaves the curve, its flags, the chart and the project as they were.
      {"gross from the corrected pattern", nullptr, chart("mnuProcessRecalculateGrossFromCorrected"),
       integrationStores(true), nullptr, true, false, true},
      {"peak filter", corrected, pattern("mnuProcessFilter"),
       [] {
         Stores s;
         Add(s, CorrectedPixels);
         Add(s, {double(CurrentPictureInfo.CorrectedPatternFlag)});
         return s;
       },
       nullptr},
      {"noise filter", corrected, pattern("mnuProcessFilterNoise"),
       [] {
         Stores s;
         Add(s, CorrectedPixels);
         Add(s, {double(CurrentPictureInfo.CorrectedPatternFlag)});
         return s;
       },
       nullptr},
      {"corrected pattern", erased, chart("mnuProcessCorrectPAtternForBKG"),
       [] {
         Stores s;
         Add(s, CorrectedPixels);
         Add(s, {double(CurrentPictureInfo.BKGCorrectedFlag)});
         return s;
       },
       nullptr},
      // A fit cancelled at whatever step leaves what was there (its report shows the best point
      // it had reached, not applied).
      {"fit", nullptr, chart("mnuQuantifyFit"), fitStores, nullptr, true, true},
      // Each run continues from the one before: a cancel leaves what was there, or a cancel
      // after the run's result was whole, that result.
      {"continue",
       [this] {  // a fit to continue from
         if (!Chart("mnuQuantifyContinue")->isEnabled()) QuantifyCommand("mnuQuantifyFit");
       },
       chart("mnuQuantifyContinue"), fitStores, nullptr, true, true},
      // Continue after the phases' markers were made for another weighting (here the
      // dynamical correction switched in the options window): the markers are recalculated
      // first, and a cancel there or in the fit leaves them, their weights and the fit.
      {"continue with its markers recalculated",
       [this] {
         if (!Chart("mnuQuantifyContinue")->isEnabled()) QuantifyCommand("mnuQuantifyFit");
         Pattern("mnuOptions")->trigger();
         frmOptions* options = LoadedInstance<frmOptions>();
         ASSERT_NE(options, nullptr);
         // The fit page, its refinement tab, the dynamic markers' tab.
         options->SelectOptionsTab(4);
         for (QTabBar* strip : {options->tbsGeneralFit, options->tbsRefinement})
           QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(1).center());
         if (options->ChkDynamicMarkers->isChecked() == Markers(1).DynamicCorrected)
           QTest::mouseClick(options->ChkDynamicMarkers, Qt::LeftButton, {},
                             QPoint(8, options->ChkDynamicMarkers->height() / 2));
         ASSERT_NE(DynamicNeededFlag, Markers(1).DynamicCorrected);
       },
       chart("mnuQuantifyContinue"),
       [fitStores] {
         Stores s = fitStores();
         for (int p = 1; p <= NMarkers; ++p) {
           const MarkerRecord& m = Markers(p);
           Add(s, m.Position);
           Add(s, m.Intensity);
           Add(s, {double(m.DynamicCorrected), m.MaxLineIntensity});
           Add(s, m.dMultiplier);
         }
         return s;
       },
       nullptr, true, true},
      {"peak search and its chart", [peakSearch] { peakSearch("4"); }, [peakSearch] { peakSearch("1"); },
       peakStores, nullptr},
      // "Generate" in the index-files dialog of the reference search window, over the index
      // made from an earlier card file. The search reads the index files anew each time
      // (no index is kept in memory): what the user has is their bytes and the folder.
      {"index build",
       [this, writeCards] {
         writeCards(300, [](int) { return std::string("Fe2 O3"); });
         plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
         ASSERT_TRUE(BuildPdfIndexFiles());
         // A card file large enough for the build to let events run several times.
         writeCards(60000, [](int i) { return i % 3 ? std::string("Al2 O3") : std::string("Ca C O3"); });
       },
       [this, yesToTheInterruption] {
         yesToTheInterruption();
         QTimer::singleShot(0, [] {
           ASSERT_NE(fSelectXRD, nullptr);
           QTimer::singleShot(0, [] {
             auto* dialog = LoadedInstance<frmIndexFilesManagement>();
             ASSERT_NE(dialog, nullptr);
             dialog->CmdGenerateNew->click();
           });
           MenuItem(fSelectXRD, "mnuReBuildIndex")->trigger();
           fSelectXRD->CmdQuitXRD->click();
         });
         Chart("mnuMarkerAddPdf")->trigger();
         plat.onMessage = nullptr;
       },
       [] {
         Stores s;
         std::set<std::string> names;  // the index files and any temporary beside them
         for (const auto& entry : std::filesystem::directory_iterator(Drive_PdfIndex + Path_PdfIndex))
           if (entry.path().filename().string().rfind("QV", 0) == 0) names.insert(entry.path().filename().string());
         for (const std::string& name : names) Add(s, name);
         for (int z = 1; z <= kIndexFileCount; ++z) {
           std::ifstream in(IndexFileName(z), std::ios::binary);
           Add(s, std::string(std::istreambuf_iterator<char>(in), {}));
         }
         return s;
       },
       nullptr},
      // The integration, in each of its stages (preprocessing, the centre refinement, the
      // final pass with the peak search, the first graph, the last drawing of the chart),
      // over a distribution with its background, fitting interval and corrected
      // distribution, the view centre typed 8 pixels beside the distribution's: every byte
      // of the project saved after the cancel is as before.
      {"integration and centre refinement", offCentre, pattern("mnuProcessRadial"), integrationStores(true), nullptr,
       true, false, true},
      {"integration without refinement of the centre", offCentre, pattern("mnuProcessDirstibutionWithoutCenter"),
       integrationStores(true), nullptr, true, false, true},
      // "Refine center" after the peak and the valley are picked on the chart of a
      // distribution made 8 pixels beside the rings' centre. The picks are the user's: a
      // cancel leaves them, and the picking is closed by the button.
      {"centre refinement from the picked peak and valley",
       [this, distributionAbout] {
         distributionAbout(kFitSide / 2 + 8);
         // The strongest ring and the lowest channel 5 to 15 channels inside it.
         long peak = 20;
         for (long k = 20; k <= Rdim * 4 / 5; ++k)
           if (Gross(k) > Gross(peak)) peak = k;
         long valley = peak - 5;
         for (long k = peak - 15; k <= peak - 5; ++k)
           if (Gross(k) < Gross(valley)) valley = k;
         Chart("mnuProcessRefine")->trigger();
         DoubleClickOnCurve("Gross", static_cast<int>(peak));
         DoubleClickOnCurve("Gross", static_cast<int>(valley));
         ASSERT_TRUE(fChart->CmdRefine->isEnabled());
       },
       [this] { fChart->CmdRefine->click(); }, integrationStores(false), nullptr, true, false, true},
      {"summing and its save",
       // Two patterns added; the sum waits for "No more patterns to cumulate".
       [this] {
         if (CumulationActive) return;
         plat.answerUnscripted = true;
         Pattern("mnuProcessCumulateStart")->trigger();
         plat.answerUnscripted = false;
         ASSERT_NE(PatternButton("CmdCumulate"), nullptr);
         PatternButton("CmdCumulate")->click();
         PatternButton("CmdCumulate")->click();
         ASSERT_EQ(CumulatedCount, 2);
       },
       [this, sumBmp, sumDat] {
         std::filesystem::remove(sumBmp);
         std::filesystem::remove(sumDat);
         plat.AnswerFile(sumBmp, 2, "Save Cumulated Pattern");
         plat.AnswerFile(sumDat, 2, "Save the common part");
         PatternButton("CmdNoMoreToCumulate")->click();
         // A run stopped before the second dialog leaves its answer: taken here.
         while (plat.PendingAnswers() > 0) {
           FileDialogRequest r;
           r.title = "Save the common part";
           plat.FileDialog(r);
         }
       },
       [] {
         Stores s;
         Add(s, PatternPixels);
         Add(s, CumulatedPixels);
         Add(s, {double(CumulationActive), double(CumulatedCount), double(CurrentPictureInfo.Size[0]),
                 double(CurrentPictureInfo.Size[1])});
         return s;
       },
       // Summed whole: the sum is the pattern, shown from the file saved.
       [sumBmp] {
         return !CumulationActive && !CumulatedPixels.IsAllocated() &&
                CurrentPictureInfo.FileForDisplay.FullPathNameAndExt == sumBmp;
       }},
      {"difference image", nullptr, kikuchi("mnuDiff"),
       [] {
         Stores s;
         Add(s, PatternPixels);
         return s;
       },
       nullptr},
      {"Hough transform",
       [] { CurrentPictureInfo.RescaleBmpFlag = true; },  // the working copy's contrast stretch chosen
       kikuchi("mnuHough"),
       [] {
         Stores s;
         Add(s, PatternPixels);
         Add(s, {double(CurrentPictureInfo.RescaleBmpFlag)});
         return s;
       },
       nullptr},
      {"automatic spot solve",
       // Al in the spot calculator, a pattern of three spots typed in.
       [this] {
         if (NCrystCalc >= 1 && CrystCalcWindows(1)) return;
         Pattern("mnuCrystCalc")->trigger();
         ASSERT_GE(NCrystCalc, 1);
         frmCrystCalc* calc = CrystCalcWindows(1);
         ASSERT_NE(calc, nullptr);
         const std::string path = TempDir() + "Al.str";
         std::ofstream(path) << "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Al\"\r\n6,\"Cubic\"\r\n4.0495,4.0495,4.0495,90,90,90\r\n"
                                "225,\"F m -3 m\"\r\n1\r\n";
         plat.AnswerFile(path, 1, "Open ... ");
         MenuItem(calc, "mnuCrystCalcLoad")->trigger();
         ASSERT_EQ(CurrentIndexingStructure.Name, "Al");
         calc->Txtd5->setText("2.0248");
         calc->TxtInPhotod[0]->setText("2.0248");
         calc->TxtInPhotoAngle[0]->setText("90.0");
         calc->TxtInPhotod[1]->setText("1.4317");
         calc->TxtInPhotoAngle[1]->setText("45.0");
         calc->TxtAngle34->setText("45.0");
       },
       [] { MenuItem(CrystCalcWindows(1), "mnuSolveSingleSpotPatternAutomatic")->trigger(); },
       [] {
         frmCrystCalc* calc = CrystCalcWindows(1);
         return Stores{double(calc->ReportBackNTotSol()), double(calc->LstCommonSolutiond->count()),
                       double(calc->LstPossibled5->currentRow()), double(calc->E.SelectedD1Candidate),
                       double(calc->E.Hkl1[0]), double(calc->E.Hkl1[1]), double(calc->E.Hkl1[3])};
       },
       nullptr},
  };

  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Undisturbed: the steps at which it lets events run, and its result.
    if (c.prepare) c.prepare();
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;  // notes answered, save dialogs cancelled unless scripted
    const int start = plat.doEventsCalls;
    std::vector<std::string> stages;  // the status at each step
    plat.onDoEvents = [&] { stages.push_back(plat.statusText); };
    c.run();
    plat.onDoEvents = nullptr;
    const int steps = plat.doEventsCalls - start;
    const Stores whole = c.stores();
    ASSERT_GT(steps, 0) << "the operation lets events run";
    // The steps of the table build that draws the whole result.
    const long wholeRedraw = std::count(stages.begin(), stages.end(), std::string(kTableBuildText));
    // The first step of the last table build: the run's last steps are two builds of the
    // same table, the first graph and its drawing again.
    long trailingBuild = 0;
    while (trailingBuild < steps && stages[size_t(steps - 1 - trailingBuild)] == kTableBuildText) ++trailingBuild;
    const long lastBuild = steps - trailingBuild / 2 + 1;
    // The first, second, middle and last step, and the last and first step of each stage (a
    // stage that clears the cancel of the one before as it starts drops it).
    std::set<int> cancelSteps = {1, 2, (steps + 1) / 2, steps};
    if (c.everyCancelKeeps) cancelSteps.insert(int(lastBuild));
    for (int i = 1; i < steps; ++i)
      if (stages[size_t(i)] != stages[size_t(i - 1)]) cancelSteps.insert({i, i + 1});
    for (int at : cancelSteps) {
      if (at > steps) continue;
      SCOPED_TRACE("cancelled at step " + std::to_string(at) + " of " + std::to_string(steps));
      if (c.prepare) c.prepare();
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      plat.messages.clear();
      const Stores before = c.stores();
      int step = 0;
      std::vector<std::string> later;
      std::string cancelledIn;  // the status at the cancelled step
      plat.onDoEvents = [&] {
        if (++step == at) UserAbort = true, cancelledIn = plat.statusText;
        else if (step > at) later.push_back(plat.statusText);
      };
      c.run();
      plat.onDoEvents = nullptr;
      plat.answerUnscripted = false;
      const Stores after = c.stores();
      if (step < at) {
        // A run that starts from the one before it may end in fewer steps: it was not cancelled.
        UserAbort = false;
        continue;
      }
      // A cancel is honoured at the step that sees it: the operation lets no events run
      // after it, but for the chart table build that draws what a late cancel keeps (at
      // most the steps of the build that draws the whole result, one per curve). A cancel
      // that was dropped, or taken up only at the end of a long stage, lets the rest of the
      // operation's steps run and fails here even when the whole result it then reaches
      // passes the comparison below.
      const long redraw = std::count(later.begin(), later.end(), std::string(kTableBuildText));
      EXPECT_EQ(long(later.size()) - (c.drawsWhatItKeeps ? redraw : 0), 0)
          << "events ran " << later.size() << " times after the cancel"
          << (later.empty() ? std::string() : ", the last under \"" + later.back() + "\"");
      if (c.drawsWhatItKeeps) {
        EXPECT_LE(redraw, wholeRedraw);
      }
      if (at == 1 && at < steps && c.firstStepsKeep) {
        EXPECT_TRUE(after == before) << "a cancel at the first step changed it";
      }
      // A run that starts from the one before it (the fit from the last fit's weights) makes a
      // whole result of its own: a cancel in the table build that draws it came after it.
      const bool afterItsWholeResult = c.drawsWhatItKeeps && cancelledIn == kTableBuildText;
      if (c.everyCancelKeeps) {
        EXPECT_TRUE(after == before) << "a cancel changed what was there (\"" << cancelledIn << "\")";
      } else {
        EXPECT_TRUE(after == before || after == whole || afterItsWholeResult ||
                    (c.documentedPartial && c.documentedPartial()))
            << "a cancel left a state that is neither the one before nor a whole result";
      }
      EXPECT_FALSE(plat.progressVisible);
      EXPECT_FALSE(plat.cancelPanelVisible);
      EXPECT_FALSE(PassRunning());
      for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error"), std::string::npos) << m;
      EXPECT_TRUE(w->isEnabled());
      EXPECT_TRUE(fChart->isEnabled());
      MenusFollowWhatExists();
      UserAbort = false;
    }
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// With "Show intermediate results during Peak-fit" the fit draws its starting guess before
// the simplex runs; a cancel in the simplex puts everything back, and the chart shows again
// what it showed before the Fit, not the starting guess the fit then dropped.
TEST_F(CancelLeavesWhatWasThere, AFitCancelledAfterDrawingItsStartShowsWhatWasThereAgain) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-3;
  ShowDetailsOfFitFlag = true;
  const auto drawn = [] {
    Stores s;
    Add(s, *fChart->Chart());
    return s;
  };
  plat.answerUnscripted = true;
  bool cancelled = false;
  const Stores before = drawn();
  plat.onDoEvents = [&] {
    if (!cancelled && plat.statusText.rfind("Decoding new parameters", 0) == 0) cancelled = UserAbort = true;
  };
  QuantifyCommand("mnuQuantifyFit");
  plat.onDoEvents = nullptr;
  plat.answerUnscripted = false;
  ShowDetailsOfFitFlag = false;
  ASSERT_TRUE(cancelled) << "the simplex ran";
  EXPECT_NE(plat.statusText.find("the fit changed nothing"), std::string::npos) << plat.statusText;
  EXPECT_TRUE(drawn() == before) << "the chart does not show what it showed before the Fit";
  UserAbort = false;
}

// The "Cancel" panel clicked while the centre is refined: the distribution, its background
// and corrected distribution, the centre, the chart and the menus are those from before the
// command, and the status says so.
TEST_F(CancelLeavesWhatWasThere, AnIntegrationCancelledWithTheCancelPanelKeepsWhatWasThere) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;  // the rendering of the corrected pattern is not saved
  Chart("mnuProcessCorrectPAtternForBKG")->trigger();
  Chart("mnuProcessRecalculateGrossFromCorrected")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossFromCorrectedExistFlag);
  fChart->RefreshChartMenus();
  ASSERT_TRUE(Chart("mnuProcessNet")->isEnabled());
  w->PicPosX->setText(QString::number(kFitSide / 2 + 8));
  const Stores before = IntegrationStores(w, true);
  frmMainMD frame;  // the status bar with the "Cancel" panel
  auto* cancel = frame.findChild<QLabel*>("Panel2");
  ASSERT_NE(cancel, nullptr);
  bool clicked = false;
  plat.onDoEvents = [&] {
    if (clicked || plat.statusText.rfind("Refining position of centre", 0) != 0) return;
    clicked = true;
    frame.ShowCancelPanel(plat.cancelPanelVisible);  // what the desktop platform shows
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  plat.answerUnscripted = true;
  Pattern("mnuProcessRadial")->trigger();
  plat.answerUnscripted = false;
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(IntegrationStores(w, true) == before);
  EXPECT_TRUE(BKGExistFlag);
  EXPECT_TRUE(GrossFromCorrectedExistFlag);
  EXPECT_TRUE(Chart("mnuProcessNet")->isEnabled());
  EXPECT_EQ(plat.statusText, kIntegrationCancelledText);
  EXPECT_FALSE(UserAbort);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  MenusFollowWhatExists();
}

// The "Cancel" of the "Please wait" box (a click held back while the pass runs) during the
// preprocessing of an integration without refinement: what was there stays.
TEST_F(CancelLeavesWhatWasThere, AnIntegrationCancelledInThePleaseWaitBoxKeepsWhatWasThere) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  w->PicPosX->setText(QString::number(kFitSide / 2 + 8));
  const Stores before = IntegrationStores(w, true);
  bool refused = false;
  plat.onDoEvents = [&] {
    if (refused || plat.statusText.rfind("Preprocessing", 0) != 0) return;
    refused = true;
    plat.AnswerMsgBox(MsgResult::Cancel, kPassRunningText);
    QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);  // held back with the box
  };
  Pattern("mnuProcessDirstibutionWithoutCenter")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(refused);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(IntegrationStores(w, true) == before);
  EXPECT_EQ(plat.statusText, kIntegrationCancelledText);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
}

// A first integration cancelled in each of its stages leaves no distribution: the chart's
// commands that need one stay as they were, the distribution window as it was, and a
// project saved then holds no gross distribution.
TEST_F(CancelLeavesWhatWasThere, ACancelledFirstIntegrationLeavesNoDistribution) {
  OpenFromFileMenu(WriteRingBmp());
  if (HasFatalFailure()) return;
  ASSERT_FALSE(GrossExistFlag);
  for (const char* stage : {"Preprocessing", "Refining position of centre", "Calculating new graph", kTableBuildText}) {
    SCOPED_TRACE(stage);
    const Stores before = IntegrationStores(w, true);
    const bool commands[] = {Chart("mnuProcessBackground")->isEnabled(), Chart("mnuProcessFindPeaks")->isEnabled(),
                             Chart("mnuMergeWith")->isEnabled()};
    bool cancelled = false;
    plat.onDoEvents = [&] {
      if (!cancelled && plat.statusText.rfind(stage, 0) == 0) cancelled = UserAbort = true;
    };
    plat.answerUnscripted = true;
    Pattern("mnuProcessRadial")->trigger();
    plat.answerUnscripted = false;
    plat.onDoEvents = nullptr;
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(GrossExistFlag);
    EXPECT_TRUE(IntegrationStores(w, true) == before);
    EXPECT_EQ(Chart("mnuProcessBackground")->isEnabled(), commands[0]);
    EXPECT_EQ(Chart("mnuProcessFindPeaks")->isEnabled(), commands[1]);
    EXPECT_EQ(Chart("mnuMergeWith")->isEnabled(), commands[2]);
    EXPECT_EQ(plat.statusText, "Operation aborted by User");
    EXPECT_FALSE(UserAbort);

    const std::string saved = SavedProject("cancelled.qve");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("\"[Gross]\""), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A project with a background, a fitting interval and a fit: an integration cancelled in the
// last drawing of its chart (after its first graph was drawn) leaves every byte of the
// project saved as it was before, its background and its fit among them, and says so.
TEST_F(CancelLeavesWhatWasThere, AnIntegrationCancelledInItsLastDrawingKeepsTheWholeAnalysis) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  w->PicPosX->setText(QString::number(kFitSide / 2 + 8));
  const std::string before = SavedProject("before.qve");
  ASSERT_NE(before.find("\"[Background]\""), std::string::npos);
  ASSERT_NE(before.find("\"[Fitted]\""), std::string::npos);
  const Stores seen = IntegrationStores(w, true);
  for (const char* road : {"mnuProcessRadial", "mnuProcessDirstibutionWithoutCenter"}) {
    SCOPED_TRACE(road);
    // The first step of the table build after the first graph was drawn (the chart's data
    // copied into it): the last drawing has begun.
    bool drawn = false, cancelled = false;
    plat.onStatusText = [&](StatusPanel, const std::string& text) {
      if (text.rfind("Copying data into graph", 0) == 0) drawn = true;
    };
    plat.onDoEvents = [&] {
      if (drawn && !cancelled && plat.statusText == kTableBuildText) cancelled = UserAbort = true;
    };
    plat.answerUnscripted = true;
    Pattern(road)->trigger();
    plat.answerUnscripted = false;
    plat.onDoEvents = nullptr;
    plat.onStatusText = nullptr;
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(plat.statusText, kIntegrationCancelledText);
    EXPECT_TRUE(IntegrationStores(w, true) == seen);
    EXPECT_TRUE(SavedProject("after.qve") == before) << "the saved project changed";
    EXPECT_FALSE(UserAbort);
    EXPECT_FALSE(plat.progressVisible);
    EXPECT_FALSE(plat.cancelPanelVisible);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(fChart->isEnabled());
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A pattern calibrated by its camera constant alone (the sample-information window's
// "L lambda" typed), gold and silicon on the chart, no Wilson regions yet: "Fit" forms them
// and evaluates each phase's Wilson estimate before the simplex runs. Cancelled at its first
// and second step, in the simplex, and while its result is drawn after the last step, it
// leaves every byte of the project saved as it was before and the chart as it was, and says
// that it changed nothing. An undisturbed Fit leaves each region's values consistent: the
// ratio of a region is that of its calculated and measured sums, 0 where the last phase
// has no line in it (it kept an earlier phase's ratio beside a sum of 0).
TEST_F(CancelLeavesWhatWasThere, AFitOnAConstantOnlyCalibrationCancelledAnywhereKeepsTheProject) {
  const auto lines = GoldAndSiliconLines();
  plat.answerUnscripted = true;  // the markers wait for the new pattern's calibration
  OpenIntoProject(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines), IdentityPalette())));
  Pattern("mnuEditSampleInfo")->trigger();
  fSampleInfo->OptCCDIP->click();
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->OptLlambda->click();
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtLlambda->setText("25.0793");
  fSampleInfo->CmdOKSample->click();
  Pattern("mnuProcessRadial")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossExistFlag);
  BackgroundAndFittingInterval();
  if (HasFatalFailure()) return;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-4;
  ASSERT_EQ(NPeaksFound, 0);
  ASSERT_EQ(NMarkers, 2);
  const auto shown = [] {
    Stores s;
    Add(s, *fChart->Chart());
    return s;
  };
  const std::string before = SavedProject("before.qve");
  const Stores chartBefore = shown();
  struct CancelPoint {
    const char* name;
    int step;  // the step (a call that lets events run) of the command; 0: in the last drawing
  };
  for (const CancelPoint& at : {CancelPoint{"first step", 1}, CancelPoint{"second step", 2},
                                CancelPoint{"in the simplex", 12}, CancelPoint{"drawing the result", 0}}) {
    SCOPED_TRACE(at.name);
    int steps = 0;
    bool cancelled = false;
    plat.onDoEvents = [&] {
      ++steps;
      const bool drawing = plat.statusText.rfind("Preparing Graph data", 0) == 0;
      if (!cancelled && (at.step > 0 ? steps == at.step : drawing && FitCycleCount > 0))
        cancelled = UserAbort = true;
    };
    QuantifyCommand("mnuQuantifyFit");
    plat.onDoEvents = nullptr;
    UserAbort = false;
    ASSERT_TRUE(cancelled);
    EXPECT_NE(plat.statusText.find("the fit changed nothing"), std::string::npos) << plat.statusText;
    EXPECT_TRUE(SavedProject("after.qve") == before) << "the saved project changed";
    EXPECT_TRUE(shown() == chartBefore) << "the chart changed";
    EXPECT_FALSE(plat.progressVisible);
    EXPECT_FALSE(plat.cancelPanelVisible);
    if (at.step == 0) {
      const std::string report = DocumentWindows().Text(NDocuments);
      EXPECT_NE(report.find("Operation terminated by User while the result of cycle 1 was drawn. This is the result "
                            "the fit had reached: it is NOT applied."),
                std::string::npos)
          << report;
    }
  }

  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(plat.statusText, "Status");
  ASSERT_GT(NPeaksFound, 2);
  int unused = 0;
  for (long r = 1; r <= NPeaksFound; ++r) {
    SCOPED_TRACE("region " + std::to_string(r));
    const double calc = WilsonRegionCalculated(r), measured = WilsonRegionMeasured(r);
    if (calc > 0 && measured > 0) {
      EXPECT_NEAR(WilsonRegionLnRatio(r), std::log(calc / measured), 1e-12);
    } else {
      EXPECT_EQ(WilsonRegionLnRatio(r), 0);
      ++unused;
    }
  }
  EXPECT_GT(unused, 1);  // regions of gold's lines alone, with silicon the phase examined last
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Every road that integrates the pattern (the ellipse changed by hand among them) or draws
// the chart anew after it changed the work (the integrals, the marker deletions), cancelled
// at its first, a middle and its last step, from a project with a distribution, a fitted
// background and a fit (opened anew before each run), from the same over an ellipse and from
// a freshly opened picture without a distribution: every store of the work, the chart's
// drawing and the ellipse's controls are as they were, and the project saved then holds
// every byte it held before (its date aside).
TEST_F(CancelLeavesWhatWasThere, EveryIntegrationRoadCancelledAnywhereLeavesEveryStore) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string analysed = TempDir() + "analysed.qve";
  plat.AnswerFile(analysed, 1, "Save As");
  Pattern("mnuFileSaveWorking")->trigger();
  ASSERT_TRUE(std::filesystem::exists(analysed));
  const std::string picture = WriteRingBmp();

  struct Start {
    const char* name;
    std::function<void()> open;
    bool onlyRoadsThatSetTheWay = false;  // the roads that set how the integration runs
    bool onlyRoadsOfTheEllipse = false;   // the roads that change the ellipse
  };
  // The bar's page step taken as a click beside its slider takes it; the ellipse changed
  // is integrated once the events of the click have run.
  const auto paged = [](QScrollBar* bar) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
  };
  const auto openAnalysed = [&] {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.answerUnscripted = true;
    plat.AnswerFile(analysed, 1, "Open");
    Pattern("mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(GrossExistFlag && BKGExistFlag && FitResultsExist);
    w->PicPosX->setText(QString::number(kFitSide / 2 + 8));  // the centre to refine
  };
  const Start starts[] = {
      {"a project with a distribution, a background and a fit", openAnalysed},
      // The way the last integration ran (its centre refined, the means alone not first) is
      // what a cancelled one without refinement leaves.
      {"the same integrated again",
       [&] {
         openAnalysed();
         if (HasFatalFailure()) return;
         plat.answerUnscripted = true;
         Pattern("mnuProcessRadial")->trigger();
         plat.answerUnscripted = false;
         ASSERT_TRUE(GrossExistFlag);
         ASSERT_FALSE(PreprocessingOnly);
       },
       true},
      // A distribution over an ellipse: "Restore Circle" and the bars change it back or on.
      {"the same over an ellipse",
       [&] {
         openAnalysed();
         if (HasFatalFailure()) return;
         plat.answerUnscripted = true;
         paged(w->HScrollExcentricity);
         plat.answerUnscripted = false;
         ASSERT_GT(CurrentPictureInfo.NumEcc, 0);
         ASSERT_TRUE(GrossExistFlag);
       },
       false, true},
      {"a freshly opened picture",
       [&] {
         OpenFromFileMenu(picture);
         ASSERT_FALSE(GrossExistFlag);
         w->PicPosX->setText(QString::number(kSide / 2 + 6));
       }},
  };
  struct Road {
    const char* name;
    std::function<void()> run;
    bool needsDistribution;
    bool setsTheWay = false;  // whether the centre is refined, whether the means alone come first
    bool changesTheEllipse = false;
  };
  auto pattern = [this](const char* item) { return [this, item] { Pattern(item)->trigger(); }; };
  auto chart = [this](const char* item) { return [this, item] { Chart(item)->trigger(); }; };
  const Road roads[] = {
      {"Calculate Distribution", pattern("mnuProcessRadial"), false, true},
      {"without refinement of the centre", pattern("mnuProcessDirstibutionWithoutCenter"), false, true},
      {"the button", [this] { QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton); }, false},
      // The centre under the reference circle, fixed where a distribution exists, is integrated.
      {"Fix center here", [this] { QTest::mouseClick(w->CmdFixCenter, Qt::LeftButton); }, true},
      {"maximal values along the rings", chart("mnuProcessMaxOfRing"), true},
      {"minimal values along the rings", chart("mnuProcessMinOfRing"), true},
      {"gross above average", chart("mnuProcessGrossAboveAverage"), true},
      // The ellipse changed by hand where a distribution exists is integrated at once.
      {"the eccentricity bar", [&] { paged(w->HScrollExcentricity); }, true, false, true},
      {"the orientation bar", [&] { paged(w->HScrollalfa0); }, true, false, true},
      {"Restore Circle",
       [&] {
         QTest::mouseClick(w->CmdRestoreCircle, Qt::LeftButton);
         QApplication::processEvents();
       },
       true, false, true},
      {"Determine Elliptical Distortion", pattern("mnuProcessEllipticalDistortion"), true, false, true},
      // The new curves or the markers left, then the chart drawn.
      {"Convert Gross to Gross Integral", chart("mnuProcessConvertToGrossIntegral"), true},
      {"Delete all Markers", chart("mnuMarkerClear"), true},
      {"Delete Marker 1", [this] { fChart->MenuEntry("mnuMarkerDeleteIndividual", 1)->trigger(); }, true},
      // A marker added, then the chart drawn: the cancel leaves the markers as they were.
      {"Add Marker on the fly",
       [this] {
         plat.AnswerFile(StructureFile("Au"), 1, "Open");
         plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
         Chart("mnuMarkerAddOnTheFly")->trigger();
       },
       true},
      {"Add Marker from an EDM file",
       [this] {
         const std::string edm = TempDir() + "gold.edm";
         std::ofstream(edm, std::ios::binary) << "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n"
                                                 "2.0391,52.1,\"(2 0 0)\"\r\n";
         plat.AnswerFile(edm, 2, "Open");
         Chart("mnuMarkerAddEDM")->trigger();
       },
       true},
      {"Add Marker from a text file",
       [this] {
         const std::string xrd = TempDir() + "au.xrd";
         std::ofstream(xrd, std::ios::binary) << "2.3546,100\r\n2.0391,52.1\r\n";
         plat.AnswerFile(xrd, 2, "Open");
         Chart("mnuMarkerAddTxt")->trigger();
       },
       true},
  };
  const auto ellipseShown = [this] {
    return QStringList{QString::number(w->HScrollExcentricity->value()), w->TextExc->text(),
                       QString::number(w->HScrollalfa0->value()), w->TextEps->text(), w->Rad->text(),
                       QString::number(w->VScrollRad->value())}
        .join(" | ")
        .toStdString();
  };
  const auto drawn = [] {
    Stores s;
    Add(s, *fChart->Chart());
    return s;
  };
  const auto saved = [this] {
    std::string bytes = SavedProject("saved.qve");
    for (size_t at = bytes.find("[Date"); at != std::string::npos; at = bytes.find("[Date", at + 1))
      bytes.erase(at, bytes.find('\n', at) - at);
    return bytes;
  };

  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      if (start.onlyRoadsThatSetTheWay && !road.setsTheWay) continue;
      if (start.onlyRoadsOfTheEllipse && !road.changesTheEllipse) continue;
      // Undisturbed: the steps at which it lets events run.
      start.open();
      if (HasFatalFailure()) return;
      if (road.needsDistribution && !GrossExistFlag) continue;
      int steps = 0;
      plat.onDoEvents = [&] { ++steps; };
      plat.answerUnscripted = true;
      road.run();
      plat.answerUnscripted = false;
      plat.onDoEvents = nullptr;
      ASSERT_GT(steps, 0);
      for (int at : std::set<int>{1, (steps + 1) / 2, steps}) {
        SCOPED_TRACE("cancelled at step " + std::to_string(at) + " of " + std::to_string(steps));
        start.open();
        if (HasFatalFailure()) return;
        const std::string file = saved();
        ASSERT_FALSE(file.empty());
        // The working window follows the front one: a cancel brings the pattern window forward.
        const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
        const std::string stores = work();
        const auto ellipse = ellipseShown();
        const Stores chartDrawn = drawn();
        int step = 0;
        plat.onDoEvents = [&] {
          if (++step == at) UserAbort = true;
        };
        plat.answerUnscripted = true;
        road.run();
        plat.answerUnscripted = false;
        plat.onDoEvents = nullptr;
        if (step < at) {
          // A run that starts from the one before it may end in fewer steps: it was not cancelled.
          UserAbort = false;
          continue;
        }
        EXPECT_EQ(StoreTextDifferences(work(), stores), "");
        EXPECT_EQ(ellipseShown(), ellipse) << "the ellipse's controls changed";
        EXPECT_TRUE(drawn() == chartDrawn) << "the chart's drawing changed";
        EXPECT_TRUE(saved() == file) << "the saved project changed";
        EXPECT_FALSE(plat.progressVisible);
        EXPECT_FALSE(plat.cancelPanelVisible);
      }
    }
  }
}

// The radius box and bar stay as they stood when a change of the ellipse by hand is cancelled,
// whatever the picture's size: the window's set-up and the redrawing after the cancel cut the
// radius in picture pixels to a step in two orders of the same operations, so that one picture
// in ten showed a step less ("25.4" for "25.5"); the bar, at the nearest step after the set-up,
// was cut down a step by the redrawing wherever the radius lay beyond the middle of two steps
// (the window's size, which the fonts change, decides where: the whole run under other fonts
// shows it).
TEST_F(CancelLeavesWhatWasThere, ACancelledEllipseChangeLeavesTheRadiusControlsAsTheyStoodForEveryPictureSize) {
  for (int side = 96; side <= 160; side += 3) {
    SCOPED_TRACE("a picture of " + std::to_string(side) + " pixels");
    OpenARingOfSide(side, "side.bmp");
    ASSERT_TRUE(GrossExistFlag);
    const int bar = w->VScrollRad->value();
    const QString radius = w->Rad->text();
    PageTheEccentricityAndCancel();
    EXPECT_EQ(CurrentPictureInfo.NumEcc, 0) << "not cancelled";
    EXPECT_EQ(w->VScrollRad->value(), bar);
    EXPECT_EQ(w->Rad->text(), radius);
  }
}

// A radius typed in its box, at any magnification, stands in its box and bar as typed after a
// change of the ellipse by hand that is cancelled: the typed radius set the bar a step below the
// nearest step where the redrawing after the cancel set it at the nearest, and the box cut the
// radius a step low where the division by the magnification left it a hair below a step ("14.9"
// for a typed "15" at a magnification of 1.1).
TEST_F(CancelLeavesWhatWasThere, ATypedRadiusStandsAfterACancelledEllipseChangeAtAnyMagnification) {
  OpenARingOfSide(120, "ring.bmp");
  ASSERT_TRUE(GrossExistFlag);
  for (const char* magnification : {"1", "1.1", "1.3", "0.7", "2.2"}) {
    w->PicMag->setText(magnification);
    QApplication::processEvents();
    for (int tenths = 100; tenths <= 300; tenths += 5) {
      const QString typed = QString::number(tenths / 10.0);
      SCOPED_TRACE("magnification " + std::string(magnification) + ", radius typed " + typed.toStdString());
      w->Rad->setText(typed);
      QApplication::processEvents();
      const int bar = w->VScrollRad->value();
      const QString radius = w->Rad->text();
      PageTheEccentricityAndCancel();
      ASSERT_EQ(CurrentPictureInfo.NumEcc, 0) << "not cancelled";
      EXPECT_EQ(w->VScrollRad->value(), bar);
      EXPECT_EQ(w->Rad->text(), radius);
      EXPECT_EQ(w->Rad->text(), typed);
    }
  }
}

}  // namespace
}  // namespace qv::test
