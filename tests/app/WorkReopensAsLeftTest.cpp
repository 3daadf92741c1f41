// Work saved and opened by a freshly started program opens as the road left it: the
// pair-correlation road with every option, and the curves of the pair correlation after every
// road that sizes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtChartControl.h"
#include "chart/ScatteringAxes.h"
#include "chart/frmAxis.h"
#include "state/ChartState.h"
#include "crystal/ScatteringFactors.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "support/PatternDrag.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReopenVariable = "QV_TEST_PAIR_REOPEN";  // the projects a fresh run opens, one a line
constexpr const char* kFreshTest = "PairCorrelationInAFreshRun.OpensEachAndWritesTheStores";

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// What a project does not hold and a freshly started program cannot have: the outcome of the
// last command, the command the work was opened by and the picture's own measure, the working
// values of the element routines (made anew by each calculation), the picks of the chart's
// frames and the arithmetic window's choice of operation (each set as the window or frame is
// used), the documents written, the peak search's working arrays and the manual peaks of the
// fit, which the pair-correlation road does not touch; and two choices of the windows that no
// block of a project without markers holds: the double-scattering switch and the amplitudes'
// parametrisation (which [Markers] holds).
const std::set<std::string> kNotOfTheRoad = {
    "ErrorOccurred", "UserAbort", "MsgBoxAnswer", "OpenWorkingMode", "LoadIntoMode", "SpeedLoadMode",
    "SampleInfoLoadedFlag", "ProjectRdim", "PreprocessingOnly", "RmaxOfPattern", "WKCurrentA", "WKCurrentB", "ScatS",
    "ScatFReal", "FirstDifference", "Filtered", "SigmaOfFiltered", "FirstDifferenceMax", "FilteredMax",
    "SigmaOfFilteredMax", "SelectedSeries", "SelectedPoint", "PickedPointCount", "MathOperation",
    "MathOperationTag", "ReportTextCount", "TestfWithoutNormalizationFlag", "ScatterFactorChoice",
    "ManualPeakPositions", "ManualPeakWidths", "ManualPeakValues", "ManualPeakIncludeFlags"};

// Every store that differs, by name, with both values about the first difference.
std::string EveryDifference(const std::string& here, const std::string& fresh) {
  std::istringstream a(here), b(fresh);
  std::string x, y, out;
  while (std::getline(a, x) && std::getline(b, y)) {
    if (x == y) continue;
    const std::string name = x.substr(0, x.find(" = "));
    if (kNotOfTheRoad.count(name)) continue;
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    const size_t from = at > 60 ? at - 60 : 0;
    out += "  " + name + ": ..." + x.substr(from, 160) + "\n    instead of ..." + y.substr(from, 160) + "\n";
  }
  return out;
}

// The projects opened by a freshly started program, each saved again beside it with the
// stores of the work ("<file>.stores"); its output.
std::string ReopenedByAFreshRun(const std::vector<std::string>& projects) {
  std::string list;
  for (const std::string& f : projects) {
    list += f + "\n";
    fs::remove(f + ".stores");
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kReopenVariable, QString::fromStdString(list));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=") + kFreshTest});
  EXPECT_TRUE(child.waitForFinished(600000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  return output;
}

class PairCorrelationReopens : public QiQWindowsTest {
 protected:
  void SetUp() override {
    QiQWindowsTest::SetUp();
    InitSH();  // the four-Gaussian parameters, as the program reads them at its start
    ASSERT_TRUE(ShengHuaLoaded);
  }
  struct Options {
    bool memory;         // the source: compare memory 1 (a copy of the gross distribution), or Gross
    bool fourGaussian;   // the amplitudes: four-Gaussian (Jian-Sheng - Fang-Hua), or Weickenmeier-Kohl
    int mode;            // 0: the halo subtracted, 1: not subtracted, 2: the double-scattering correction
    int steps;           // 0: Q*i(Q) alone, its default window; 1: the window picked and every step after
                         // it (G(r), its linear start, Q*i'(Q), the direct-beam and base-line
                         // corrections); 2: the same with the default window
    std::string Name() const {
      return std::string(memory ? "memory" : "gross") + (fourGaussian ? "-jsfh" : "-wk") + "-mode" +
             std::to_string(mode) + "-steps" + std::to_string(steps);
    }
  };

  // The road with the options, through the windows, every question answered.
  void Road(const Options& o) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    plat.answerUnscripted = true;  // the notes of the memory and of the steps
    if (o.memory) Chart("mnuDistributionGross")->trigger();
    QAction* doubleScattering = Chart("mnuPairDoubleScattering");
    if (doubleScattering->isChecked() != (o.mode == 2)) doubleScattering->trigger();
    plat.answerUnscripted = false;
    StartRoadWith(o.memory ? "Memory-1" : "Gross");
    if (HasFatalFailure()) return;
    frmStructureDef* sw = fStructureDef;
    ASSERT_NE(sw, nullptr);
    (o.fourGaussian ? sw->OptFangHua : sw->OptWK)->click();
    IronComposition(sw);
    if (HasFatalFailure()) return;
    plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
    plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
    if (o.mode < 2) plat.AnswerMsgBox(o.mode == 0 ? MsgResult::Yes : MsgResult::No, "Do you want to subtract it ?");
    plat.answerUnscripted = true;
    sw->CmdScatter->click();
    ASSERT_TRUE(QiQCurve.Present);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) {
      if (o.steps == 1) {
        bool cancel = false;
        emit fChart->Chart()->PointActivated(1, 10, 0, cancel);
        emit fChart->Chart()->PointActivated(1, Rdim - 10, 0, cancel);
        fChart->CmdOKDecay->click();
      } else {
        fChart->CmdCancelDecay->click();
      }
    }
    if (fMath && fMath->IsShown()) fMath->CmdCancelMath->click();
    if (o.steps > 0) {
      Chart("mnuProcessGr")->trigger();
      ASSERT_NE(fDSChart, nullptr);
      MenuItem(fDSChart, "mnuRoNull")->trigger();
      fDSChart->CmdOKRoNull->click();
      MenuItem(fDSChart, "nmuQiQPrime")->trigger();
      EXPECT_TRUE(QiQPrimeCurve.Present);
      for (const char* correction : {"mnuProcessDirect", "mnuProcessBaseline"}) {
        Chart(correction)->trigger();
        if (fChart->FrmSpline->isVisibleTo(fChart)) fChart->CmdOKSpline->click();
      }
    }
    plat.answerUnscripted = false;
    // A polynomial fitted to Q*i(Q) starts at the channel of Q = 15 1/nm, by either road.
    ASSERT_GT(PolyLeftBoundary, 1);
    EXPECT_NEAR(QAxis(PolyLeftBoundary), 15, QAxis(PolyLeftBoundary) - QAxis(PolyLeftBoundary - 1));
  }
};

// Every combination of the road's options (the source, the amplitudes, the halo subtracted or
// not or the double-scattering correction, the window and the steps after Q*i(Q)), saved and
// opened by a freshly started program: every store of the work is as the road left it. The
// composition opens as the one the amplitudes were calculated for; the scattering calculation
// leaves the options of the element routines (the relativistic factor) as it found them; Q*i(Q)
// gives a polynomial fitted to it its start at Q = 15 1/nm, and the opening gives the same
// (the file does not hold it); a correction ended leaves no
// working curve, knots or hint behind, and one refused at its OK leaves what its start found;
// Q*i'(Q) runs over the channels 1 to Rdim; and the opening counts no peaks of its own.
TEST_F(PairCorrelationReopens, EveryOptionOfTheRoadReopensAsItWasLeft) {
  if (!Environment(kReopenVariable).empty()) GTEST_SKIP() << "the fresh run opens the projects";
  std::vector<Options> all;
  for (bool memory : {false, true})
    for (bool fourGaussian : {false, true})
      for (int mode : {0, 1, 2})
        for (int steps : {0, 1, 2}) all.push_back({memory, fourGaussian, mode, steps});
  std::vector<std::string> projects, stores;
  for (const Options& o : all) {
    SCOPED_TRACE(o.Name());
    Road(o);
    if (HasFatalFailure()) return;
    const std::string project = TempDir() + o.Name() + ".qve";
    Saved(project);
    // The opening marks the picture as one that came with its project file.
    const bool withItsProject = CurrentPictureInfo.EnvironmentFileFlag;
    CurrentPictureInfo.EnvironmentFileFlag = true;
    projects.push_back(project);
    stores.push_back(StoresText({StoreKind::Project}));
    CurrentPictureInfo.EnvironmentFileFlag = withItsProject;
  }
  const std::string output = ReopenedByAFreshRun(projects);
  for (size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(all[k].Name());
    EXPECT_EQ(EveryDifference(stores[k], TextOf(projects[k] + ".stores")), "") << output;
  }
}

class ChartAxesReopen : public QiQWindowsTest {
 protected:
  // The project with the chart's X unit on the first line of [GraphAppearance] replaced.
  static std::string WithXUnit(std::string text, int16_t unit) {
    const std::string block = "[GraphAppearance]";
    const size_t at = text.find(block);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return text;
    const size_t from = text.find('\n', at) + 1, to = text.find_first_of("\r\n", from);
    return text.replace(from, to - from, std::to_string(unit));
  }
  // The project without [GraphAppearance], as files from before the chart's settings were kept.
  static std::string WithoutGraphAppearance(std::string text) {
    const std::string begin = "\"[GraphAppearance]\"", end = "\"[GraphAppearance End]\"";
    const size_t at = text.find(begin), last = text.find(end, at);
    EXPECT_NE(last, std::string::npos);
    if (at == std::string::npos || last == std::string::npos) return text;
    const size_t next = text.find_first_not_of("\r\n", last + end.size());
    return text.erase(at, (next == std::string::npos ? text.size() : next) - at);
  }
};

// The distribution chart's X axis in each unit (R, Q, 2ThetaB), automatic or set by hand, and
// its Y axis automatic or set by hand, saved and opened by a freshly started program. With a
// calibration (the axes set through the axis dialog) the chart draws in the unit and with the
// axes saved: the file holds the unit with the limits of each unit (the opening put the unit
// of the calibration in its place, Q, and made the X axis automatic). Without one (the file's
// unit written in each unit over a project drawn over R) the chart draws over R, the X axis
// made automatic where the file held another unit, as it always opened. A file without the
// chart's settings (older files) opens in the unit of its calibration on automatic axes.
TEST_F(ChartAxesReopen, EveryUnitAndAxisReopensAsSavedWhereTheCalibrationDrawsIt) {
  if (!Environment(kReopenVariable).empty()) GTEST_SKIP() << "the fresh run opens the projects";
  struct Case {
    std::string name, project, stores;
    int16_t unit;   // the unit the chart opens in
    bool xAuto;     // the X axis the chart opens with
  };
  std::vector<Case> cases;
  for (bool calibrated : {true, false}) {
    SCOPED_TRACE(calibrated ? "calibrated" : "not calibrated");
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    OpenFromFileMenu(WriteRingBmp());
    plat.answerUnscripted = true;
    if (calibrated) CalibrateAndIntegrate();
    else Pattern("mnuProcessRadial")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_EQ(ChartXUnit, calibrated ? 2 : 1);
    for (int16_t unit : {1, 2, 3})
      for (bool xManual : {false, true})
        for (bool yManual : {false, true}) {
          const std::string name = std::string(calibrated ? "calibrated" : "uncalibrated") + "-axes-" +
                                   std::to_string(unit) + (xManual ? "-xmanual" : "-xauto") +
                                   (yManual ? "-ymanual" : "-yauto");
          SCOPED_TRACE(name);
          ShowAxisDialog();
          ASSERT_NE(fAxis, nullptr);
          const int16_t drawn = calibrated ? unit : 1;  // the dialog offers R alone without a calibration
          fAxis->OptXunit[drawn]->click();
          (xManual ? fAxis->OptXmanual : fAxis->OptXauto)->click();
          if (xManual) {
            fAxis->TxtXMin->setText(drawn == 1 ? "5" : "3");
            fAxis->TxtXMax->setText(drawn == 1 ? "25" : "40");
          }
          (yManual ? fAxis->OptYmanual : fAxis->OptYauto)->click();
          if (yManual) {
            fAxis->TxtYMin->setText("-7");
            fAxis->TxtYMax->setText("242.7");
          }
          fAxis->CmdOK->click();
          ASSERT_EQ(ChartXUnit, drawn);
          ASSERT_EQ(XAxisAuto, !xManual);
          ASSERT_EQ(YAxisAuto, !yManual);
          const std::string project = TempDir() + name + ".qve";
          std::string text = Saved(project);
          const bool withItsProject = CurrentPictureInfo.EnvironmentFileFlag;
          CurrentPictureInfo.EnvironmentFileFlag = true;
          if (calibrated) {
            cases.push_back({name, project, StoresText({StoreKind::Project}), unit, !xManual});
          } else {
            // The file's unit written as the other units; the chart opens over R.
            std::ofstream(project, std::ios::binary | std::ios::trunc) << WithXUnit(text, unit);
            std::string stores = StoresText({StoreKind::Project});
            if (unit != 1) {
              const std::string was = std::string("\nXAxisAuto = ") + (xManual ? "F" : "T") + "\n";
              const size_t at = stores.find(was);
              EXPECT_NE(at, std::string::npos);
              if (at != std::string::npos) stores.replace(at, was.size(), "\nXAxisAuto = T\n");
            }
            cases.push_back({name, project, stores, 1, unit != 1 || !xManual});
          }
          CurrentPictureInfo.EnvironmentFileFlag = withItsProject;
          // Opened here too: the dialog ticks the unit.
          Open(project);
          EXPECT_EQ(ChartXUnit, cases.back().unit);
          EXPECT_EQ(XAxisAuto, cases.back().xAuto);
          EXPECT_EQ(YAxisAuto, !yManual);
          ShowAxisDialog();
          ASSERT_NE(fAxis, nullptr);
          EXPECT_TRUE(fAxis->OptXunit[cases.back().unit]->isChecked());
          fAxis->CmdCancel->click();
        }
    // The last project (both axes set by hand) as an older file holds it: it opens in
    // the unit of its calibration on automatic axes, as such files always opened.
    {
      const Case& last = cases.back();
      const std::string name = std::string(calibrated ? "calibrated" : "uncalibrated") + "-older-file";
      SCOPED_TRACE(name);
      const std::string project = TempDir() + name + ".qve";
      const std::string text = TextOf(last.project);
      ASSERT_NE(text.find("[GraphAppearance]"), std::string::npos);
      std::ofstream(project, std::ios::binary | std::ios::trunc) << WithoutGraphAppearance(text);
      Open(project);
      EXPECT_TRUE(GrossExistFlag);
      EXPECT_EQ(ChartXUnit, calibrated ? 2 : 1);
      EXPECT_TRUE(XAxisAuto);
      EXPECT_TRUE(YAxisAuto);
      cases.push_back({name, project, StoresText({StoreKind::Project}), static_cast<int16_t>(calibrated ? 2 : 1), true});
    }
  }
  std::vector<std::string> projects;
  for (const Case& c : cases) projects.push_back(c.project);
  const std::string output = ReopenedByAFreshRun(projects);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fresh = TextOf(c.project + ".stores");
    EXPECT_NE(fresh.find("\nChartXUnit = " + std::to_string(c.unit) + "\n"), std::string::npos) << output;
    EXPECT_NE(fresh.find(std::string("\nXAxisAuto = ") + (c.xAuto ? "T" : "F") + "\n"), std::string::npos) << output;
    EXPECT_EQ(EveryDifference(c.stores, fresh), "") << output;
  }
}

// The chart drawn over 2ThetaB on a pattern calibrated by the camera length and the voltage,
// then the voltage taken out of the sample window (calibrated by the camera constant alone, the
// window not yet left) and the project saved: the file holds 2ThetaB, but the calibration gives
// no angle (the axis dialog refuses the unit, and every angle would be drawn at 0). Opened here
// and by a freshly started program, the chart follows the calibration, Q on an automatic axis,
// and the next save writes what it shows.
TEST_F(ChartAxesReopen, AnAngleUnitThatTheCalibrationCannotDrawFollowsTheCalibration) {
  if (!Environment(kReopenVariable).empty()) GTEST_SKIP() << "the fresh run opens the projects";
  OpenFromFileMenu(WriteRingBmp());
  plat.answerUnscripted = true;
  CalibrateAndIntegrate();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossExistFlag);
  ShowAxisDialog();
  ASSERT_NE(fAxis, nullptr);
  fAxis->OptXunit[3]->click();
  fAxis->OptXmanual->click();
  fAxis->TxtXMin->setText("3");
  fAxis->TxtXMax->setText("40");
  fAxis->CmdOK->click();
  ASSERT_EQ(ChartXUnit, 3);
  ASSERT_FALSE(XAxisAuto);
  // The camera constant kept as the entered quantity, the voltage taken out.
  Pattern("mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->OptLlambda->click();
  fSampleInfo->TxtE0->setText("");
  ASSERT_TRUE(CalibrationComplete());
  ASSERT_FALSE(TwoThetaAxisKnown());
  const std::string project = TempDir() + "angle-without-wavelength.qve";
  const std::string text = Saved(project);
  ASSERT_NE(text.find("[GraphAppearance]"), std::string::npos);
  Open(project);
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_EQ(ChartXUnit, 2);
  EXPECT_TRUE(XAxisAuto);
  EXPECT_TRUE(QAxisValidFlag);
  ShowAxisDialog();
  ASSERT_NE(fAxis, nullptr);
  EXPECT_TRUE(fAxis->OptXunit[2]->isChecked());
  fAxis->CmdCancel->click();
  const std::string again = TempDir() + "angle-without-wavelength-again.qve";
  Saved(again);
  const std::string output = ReopenedByAFreshRun({project, again});
  for (const std::string& file : {project, again}) {
    SCOPED_TRACE(file);
    const std::string fresh = TextOf(file + ".stores");
    EXPECT_NE(fresh.find("\nChartXUnit = 2\n"), std::string::npos) << output;
    EXPECT_NE(fresh.find("\nXAxisAuto = T\n"), std::string::npos) << output;
  }
}

// The interference function and the curves of the pair correlation after each road that
// sizes them, with Q*i(Q) of the gross distribution before it: the picture integrated again,
// another picture loaded into the project, the project saved and opened, a new picture (the
// project reset); without a compare memory, with one of the distribution's length, and with
// one longer than the distribution (of a larger picture, loaded into its project). Each
// store, its channels among it, is what a freshly started program makes of the project saved
// after the road: 1 to Rdim while the project holds a distribution, none otherwise. A picture
// loaded into a project that keeps nothing of the distribution held them over 1 to Rdim, and
// the opening over the channels of the longest memory where the integration made them 1 to
// Rdim.
class PairCurvesAfterEachRoad : public QiQWindowsTest {
 protected:
  // The stores of the pair correlation's curves, line by line.
  static std::string CurveStores(const std::string& stores) {
    static const std::set<std::string> names = {"InterferenceFunction", "QiQCurve",      "StructureFactorCurve",
                                                "BaseLineCurve",        "QiQPrimeCurve", "DirectBeamCorrectionCurve"};
    std::istringstream all(stores);
    std::string line, out;
    while (std::getline(all, line))
      if (names.count(line.substr(0, line.find(" = ")))) out += line + "\n";
    return out;
  }
  // A ring picture of `side` pixels.
  std::string RingPicture(const std::string& name, int side) {
    std::vector<Bytes> rows(side, Bytes(side, 10));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (std::abs(std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) - side / 3.0) <= 3) rows[y][x] = 250;
    return Write(name, MakeBmp(side, side, rows, IdentityPalette()));
  }
};

TEST_F(PairCurvesAfterEachRoad, EachStoreHasTheShapeAFreshOpeningGivesIt) {
  if (!Environment(kReopenVariable).empty()) GTEST_SKIP() << "the fresh run opens the projects";
  const std::string ring = RingPicture("ring.bmp", kSide), other = RingPicture("other.bmp", kSide),
                    large = RingPicture("large.bmp", 2 * kSide);
  const char* const kMemories[] = {"no memory", "a memory as long", "a longer memory"};
  const char* const kRoads[] = {"integrated again", "another picture loaded into it", "saved and opened",
                                "a new picture"};
  std::vector<std::string> names, projects, stores;
  for (int memory : {0, 1, 2})
    for (int road : {0, 1, 2, 3}) {
      const std::string name = std::string(kMemories[memory]) + ", " + kRoads[road];
      SCOPED_TRACE(name);
      if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
      plat.answerUnscripted = true;  // the memory's note
      if (memory == 2) {
        OpenFromFileMenu(large);
        CalibrateAndIntegrate();
        Chart("mnuDistributionGross")->trigger();
        OpenIntoProject(ring);
      } else {
        OpenFromFileMenu(ring);
      }
      CalibrateAndIntegrate();
      if (memory == 1) Chart("mnuDistributionGross")->trigger();
      plat.answerUnscripted = false;
      ASSERT_TRUE(GrossExistFlag);
      ASSERT_EQ(CompareRdim > Rdim, memory == 2);
      QiQFrom("Gross", Rdim / 2, {});
      if (HasFatalFailure()) return;
      plat.answerUnscripted = true;
      if (road == 0) {
        Pattern("mnuProcessRadial")->trigger();
      } else if (road == 1) {
        OpenIntoProject(other);
      } else if (road == 2) {
        const std::string first = TempDir() + "first.qve";
        Saved(first);
        Open(first);
      } else {
        OpenFromFileMenu(other);
      }
      plat.answerUnscripted = false;
      if (HasFatalFailure()) return;
      const std::string project = TempDir() + "pair-curves-" + std::to_string(memory) + "-" + std::to_string(road) + ".qve";
      Saved(project);
      names.push_back(name);
      projects.push_back(project);
      stores.push_back(CurveStores(StoresText({StoreKind::Project})));
    }
  const std::string output = ReopenedByAFreshRun(projects);
  for (size_t k = 0; k < projects.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(stores[k], CurveStores(TextOf(projects[k] + ".stores"))) << output;
  }
}

// A crop of the picture (a square selected on it and "Crop" of the pattern window's File menu)
// while a distribution is in use: the picture integrated with Q*i(Q) of its gross
// distribution, the same with that distribution copied into a compare memory, and a memory of
// the picture's distribution with a picture twice as large loaded into the project; each cut
// to squares of a quarter, a half, three quarters and all but a pixel of its side, whose
// channels lie below and above those of the work. The work keeps the channels it was made
// over until the cut picture is integrated: Q*i(Q) of the gross distribution is calculated
// again without a word, and the channels, the gross distribution, the memories and the curves
// of the pair correlation are what a freshly started program makes of the project saved after
// the crop. The crop gave the project the channels of the cut picture while every curve ran
// over the channels before, so that the project saved left out the last channels of its
// distribution, or opened with more channels than its session held.
TEST_F(PairCurvesAfterEachRoad, ACropLeavesTheChannelsOfTheDistributionInUse) {
  if (!Environment(kReopenVariable).empty()) GTEST_SKIP() << "the fresh run opens the projects";
  const std::string ring = RingPicture("ring.bmp", kSide), large = RingPicture("large.bmp", 2 * kSide);
  const char* const kStates[] = {"no memory", "its distribution in a memory",
                                 "a memory and a larger picture loaded into the project"};
  const auto work = [](const std::string& all) {
    static const std::set<std::string> names = {"Rdim", "Gross", "CompareI", "InterferenceFunction", "QiQCurve",
                                                "StructureFactorCurve", "BaseLineCurve", "QiQPrimeCurve",
                                                "DirectBeamCorrectionCurve"};
    std::istringstream in(all);
    std::string line, out;
    while (std::getline(in, line))
      if (names.count(line.substr(0, line.find(" = ")))) out += line + "\n";
    return out;
  };
  std::vector<std::string> names, projects, stores;
  for (int state : {0, 1, 2}) {
    const int picture = state == 2 ? 2 * kSide : kSide;
    for (const int side : {picture / 4, picture / 2, 3 * picture / 4, picture - 1}) {
      const std::string name = std::string(kStates[state]) + ", cut to " + std::to_string(side) + " pixels";
      SCOPED_TRACE(name);
      if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
      plat.answerUnscripted = true;  // the memory's note, the calibration carried over
      OpenFromFileMenu(ring);
      CalibrateAndIntegrate();
      if (state >= 1) Chart("mnuDistributionGross")->trigger();
      if (state == 2) OpenIntoProject(large);
      plat.answerUnscripted = false;
      if (HasFatalFailure()) return;
      ASSERT_EQ(NCompareMemories, state >= 1 ? 1 : 0);
      if (state < 2) QiQFrom("Gross", Rdim / 2, {});
      if (HasFatalFailure()) return;
      const int16_t channels = Rdim;
      if (!MenuItem(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle")->trigger();
      DragOnPattern(1, 1, side, side);
      plat.AnswerFile(TempDir() + "Temp_QV.bmp", 2, "Save rendering file for Cropped area as ... ");
      Pattern("mnuFileCrop")->trigger();
      ASSERT_EQ(plat.PendingAnswers(), 0u);
      ASSERT_LT(CurrentPictureInfo.Size[0], picture);
      EXPECT_EQ(Rdim, channels);
      if (state < 2) {
        plat.messages.clear();
        QiQFrom("Gross", Rdim / 2, {});
        if (HasFatalFailure()) return;
      }
      const std::string project = TempDir() + "crop-" + std::to_string(state) + "-" + std::to_string(side) + ".qve";
      Saved(project);
      names.push_back(name);
      projects.push_back(project);
      stores.push_back(work(StoresText({StoreKind::Project})));
    }
  }
  const std::string output = ReopenedByAFreshRun(projects);
  for (size_t k = 0; k < projects.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(EveryDifference(stores[k], work(TextOf(projects[k] + ".stores"))), "") << output;
  }
}

// The fresh run of the tests above: it opens each project of its list through the pattern
// window's File menu and writes the stores of the work beside it ("<file>.stores").
class PairCorrelationInAFreshRun : public QiQWindowsTest {};

TEST_F(PairCorrelationInAFreshRun, OpensEachAndWritesTheStores) {
  const std::string list = Environment(kReopenVariable);
  if (list.empty()) GTEST_SKIP() << "run by the tests of saved pair-correlation roads";
  std::istringstream projects(list);
  for (std::string project; std::getline(projects, project);) {
    if (project.empty()) continue;
    Open(project);
    std::string stores = StoresText({StoreKind::Project});
    std::string mine = TempDir();
    mine.pop_back();
    const std::string first = fs::path(project).parent_path().string();
    for (size_t at = stores.find(mine); at != std::string::npos; at = stores.find(mine, at + first.size()))
      stores.replace(at, mine.size(), first);
    std::ofstream(project + ".stores", std::ios::binary | std::ios::trunc) << stores;
  }
}

}  // namespace
}  // namespace qv::test
