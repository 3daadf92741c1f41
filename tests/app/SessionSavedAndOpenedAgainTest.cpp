// A user's session driven through the windows, one command after another, on a ring picture
// of gold and silicon: after each command the project is saved, opened from the program's
// reset (as a program just started opens it) and saved again. The two files are the same
// byte for byte, the opening says nothing, and every store of the work holds what it held
// when the project was saved.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "app/ProjectReset.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "crystal/CrystalWindows.h"
#include "crystal/frmStructureDef.h"
#include "distribution/DistributionWindows.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmDSChart.h"
#include "phases/FitWindowFixture.h"
#include "phases/frmFilter.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/FitResultState.h"
#include "state/PairCorrelationState.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

// The first line where two project texts differ, with its number and the block it is in;
// empty when they are the same.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m, block;
  for (int n = 1;; ++n) {
    const bool more = static_cast<bool>(std::getline(x, l)), moreToo = static_cast<bool>(std::getline(y, m));
    if (!more && !moreToo) return "";
    if (more && l.size() > 1 && l[0] == '"' && l[1] == '[') block = l;
    if (!more || !moreToo || l != m)
      return "line " + std::to_string(n) + " in " + block + ": \"" + (more ? l : "<end>") + "\" saved again as \"" +
             (moreToo ? m : "<end>") + "\"";
  }
}

class SessionSavedAndOpenedAgain : public FitWindowFixture {
 protected:
  void TearDown() override {
    plat.answerUnscripted = false;
    FitWindowFixture::TearDown();
  }

  // The work saved through the pattern window's File menu, every byte of the file.
  std::string Saved(const std::string& project) {
    std::filesystem::remove(project);
    plat.AnswerFile(project, 1, "Save As");
    plat.answerUnscripted = true;
    plat.messages.clear();
    Pattern("mnuFileSaveWorking")->trigger();
    plat.answerUnscripted = false;
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    std::ifstream in(project, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  // The project saved, the program reset, the file opened from the File menu and saved again:
  // what differs, empty when nothing does.
  std::string SavedOpenedAndSavedAgain() {
    const std::string project = TempDir() + "session.qve";
    const std::string first = Saved(project);
    const std::string stores = StoresText({StoreKind::Project});
    const bool fitted = FitResultsExist, withItsProject = CurrentPictureInfo.EnvironmentFileFlag;
    ResetProjectState();
    ProjectChanged = false;
    plat.messages.clear();
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;
    Pattern("mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    std::string found;
    for (const std::string& m : plat.messages) found += "the opening said: " + m + "\n";
    // The opening marks the picture as one that came with its project file.
    const bool cameWithItsProject = CurrentPictureInfo.EnvironmentFileFlag;
    CurrentPictureInfo.EnvironmentFileFlag = withItsProject;
    const std::string opened = StoresText({StoreKind::Project});
    CurrentPictureInfo.EnvironmentFileFlag = cameWithItsProject;
    const std::string again = Saved(project);
    if (const std::string d = FirstDifferentLine(first, again); !d.empty()) found += d + "\n";
    found += StoresNotAsSaved(opened, stores, fitted);
    return found;
  }

  // The stores of the work that differ, with their values about the first difference; the
  // stores a project does not hold left out.
  static std::string StoresNotAsSaved(const std::string& opened, const std::string& saved, bool fitted) {
    // What the commands make anew each time they run: the working values of the peak search,
    // the fit's simplex and its limits while limit setting is off, the scattering
    // calculation, the models of the background shapes not in use, the picks of the chart's
    // frames, the chart's table (drawn anew), the way the work was opened, the last file read
    // into a memory, and the room of lists beyond their counts.
    static const std::set<std::string> notHeld = {
        "FirstDifference", "Filtered", "SigmaOfFiltered", "PeakHeightAtChannel", "FirstDifferenceMax", "FilteredMax",
        "SigmaOfFilteredMax", "PBIndex", "PeakGrossValue", "ValleyGrossValue",
        "Inp", "NInp", "Simplex", "SimplexValues", "InpIndex", "NFitParameters", "BestInp", "Df", "sqDf",
        "SimplexIterations", "SimplexRelativeSpread", "LastReportedCycle", "CalibrationCheck",
        "FitStartCameraConstant", "FitResultsDecodedFlag", "LastPhaseProfiles", "LastSimplexEnd",
        "NonPhaseModelPartInWindow", "ReportTextCount", "BKGFitX", "BKGFitY", "NonPositiveAmplitudeFlag",
        "PartialModelledDistributions", "QuantifyContinueFlag", "AmorphousPositionLowerLimits",
        "AmorphousAreaLowerLimits", "AmorphousWidthLowerLimits", "AmorphousPositionUpperLimits",
        "AmorphousAreaUpperLimits", "AmorphousWidthUpperLimits", "MarkerWidthParameter1LowerLimits",
        "MarkerWidthParameter2LowerLimits", "MarkerWidthParameter3LowerLimits", "MarkerWidthParameter4LowerLimits",
        "MarkerWidthParameter1UpperLimits", "MarkerWidthParameter2UpperLimits", "MarkerWidthParameter3UpperLimits",
        "MarkerWidthParameter4UpperLimits",
        "WKCurrentA", "WKCurrentB", "ScatS", "ScatFReal",
        "StructFactReal", "StructFactImag", "StructFactSquare", "MarkerSource",
        "BKGPolynomialCoefficients", "BKGLogCoef2", "BKGLogCoef1", "BKGLogCoef0", "BKGNormCentre", "BKGLogHeight",
        "BKGNormWidth", "BKGNormVariance", "BKGNormCentreExp", "NBKGSplinePoints", "BKGSplineY2", "RmaxOfPattern",
        "SelectedSeries", "SelectedPoint", "CalibrMarkerR", "CalibrMeasuredR", "CalibrMarkerLlambda",
        "CalibrMarkerResolution", "CalibrMarkerLambdaA", "AmorphousPointCount",
        "AmorphousPeakDefinitionPoints", "AmorphousPeakDefinitionData", "MathOperation", "Tomb",
        "OpenWorkingMode", "LoadIntoMode", "SampleInfoLoadedFlag", "PreprocessingOnly", "ProjectRdim",
        "DistributionInputFileName",
        "ManualPeakPositions", "ManualPeakWidths", "ManualPeakValues", "ManualPeakIncludeFlags", "MarkerStructures"};
    // What the fit prepares on the markers (the lines it includes, their start values): the
    // project holds it with the fit's results.
    static const std::set<std::string> heldWithAFit = {"Markers", "FitIncludePeakFlagsInitialised", "FitValidFlag"};
    std::istringstream a(opened), b(saved);
    std::string x, y, differing;
    while (std::getline(a, x) && std::getline(b, y)) {
      if (x == y) continue;
      const std::string name = x.substr(0, x.find(" = "));
      if (notHeld.count(name) || (!fitted && heldWithAFit.count(name))) continue;
      size_t at = 0;
      while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
      const size_t from = at > 80 ? at - 80 : 0;
      differing += "  " + name + ": ..." + x.substr(from, 200) + "\n    opened instead of ..." + y.substr(from, 200) + "\n";
    }
    return differing;
  }
};

TEST_F(SessionSavedAndOpenedAgain, EveryCommandOfASessionReopensAsItWasSaved) {
  std::vector<std::pair<double, double>> lines;
  struct Command {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Command> session = {
      {"a picture integrated, gold and silicon made on the fly",
       [&] {
         lines = GoldAndSiliconLines();
         plat.answerUnscripted = true;
         OpenIntoProject(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines, 40), IdentityPalette())));
         CalibrateAndIntegrate();
         plat.answerUnscripted = false;
         ASSERT_TRUE(GrossExistFlag);
       }},
      {"the centre refined from a ring and the valley inside it",
       [&] {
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
         plat.answerUnscripted = true;
         fChart->CmdRefine->click();
         plat.answerUnscripted = false;
       }},
      {"the maximum of the rings", [&] { Chart("mnuProcessMaxOfRing")->trigger(); }},
      {"a straight background and the fitting interval", [&] { BackgroundAndFittingInterval(); }},
      {"a peak search",
       [&] {
         plat.answerUnscripted = true;
         Chart("mnuProcessFindPeaks")->trigger();
         ASSERT_NE(fFilter, nullptr);
         fFilter->CmdSearch->click();
         plat.answerUnscripted = false;
         ASSERT_TRUE(PeaksIdentified);
       }},
      {"the gross copied into a compare memory",
       [&] {
         plat.answerUnscripted = true;
         Chart("mnuDistributionGross")->trigger();
         plat.answerUnscripted = false;
         ASSERT_EQ(NCompareMemories, 1);
       }},
      {"twice the gross from channel 5 on loaded into a compare memory", [&] { LoadTwiceGrossIntoCompareMemory(5); }},
      {"a fit", [&] {
         QuantifyCommand("mnuQuantifyFit");
         ASSERT_TRUE(FitResultsExist);
       }},
      {"an amorphous peak and the fit continued",
       [&] {
         AmorphousPeakOnTheDiffuseRing();
         QuantifyCommand("mnuQuantifyContinue");
       }},
      {"a spline background through five points",
       [&] {
         Item("mnuProcessBackground")->trigger();
         Choose(fChart->LstBKGShape, "Spline");
         Choose(fChart->LstFitBKGTo, "Gross");
         for (int c : {30, 70, 130, 200, 250}) DoubleClickOnCurve("Gross", c);
         plat.answerUnscripted = true;
         fChart->CmndOKBKG->click();
         plat.answerUnscripted = false;
         ASSERT_TRUE(BKGExistFlag);
       }},
      {"a log-normal background fitted",
       [&] {
         Item("mnuProcessBackground")->trigger();
         Choose(fChart->LstBKGShape, "log-Normal");
         Choose(fChart->LstFitBKGTo, "Gross");
         for (int c : {30, 70, 130, 200, 250}) DoubleClickOnCurve("Gross", c);
         plat.answerUnscripted = true;
         fChart->CmndOKBKG->click();
         plat.answerUnscripted = false;
         ASSERT_TRUE(BKGExistFlag);
       }},
      {"the camera constant from a line of gold",
       [&] {
         Chart("mnuCalibrateCamera")->trigger();
         const long reference = std::lround(Markers(1).Position(1));
         DoubleClickOnCurve("Marker 1", int(reference));
         DoubleClickOnCurve("Gross", int(reference) + 1);
         plat.answerUnscripted = true;
         fChart->CmdStartCalibrate->click();
         plat.answerUnscripted = false;
       }},
      {"Q*i(Q) of the gross, iron",
       [&] {
         plat.AnswerMsgBox(MsgResult::Yes, "Calculate QiQ");
         Chart("mnuProcessQiQ")->trigger();
         const auto found = fChart->LstQiQSource->findItems("Gross", Qt::MatchExactly);
         ASSERT_FALSE(found.isEmpty());
         plat.AnswerMsgBox(MsgResult::OK, "OK: specify the composition");
         fChart->LstQiQSource->setCurrentItem(found.first());
         ASSERT_NE(fStructureDef, nullptr);
         IronComposition(fStructureDef);
         plat.AnswerInput(std::to_string(Rdim / 2), "Specify lowest point for normalizing f");
         plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
         plat.AnswerMsgBox(MsgResult::No, "Do you want to subtract it ?");
         fStructureDef->CmdScatter->click();
         ASSERT_TRUE(QiQCurve.Present);
         plat.answerUnscripted = true;
         if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
         plat.answerUnscripted = false;
       }},
      {"G(r)",
       [&] {
         plat.answerUnscripted = true;
         Chart("mnuProcessGr")->trigger();
         plat.answerUnscripted = false;
         ASSERT_TRUE(DSMemoryUsed(1));
       }},
      {"a label on the picture",
       [&] {
         plat.AnswerInput(std::string("Au (111)"), "Label=");
         Pattern("mnuEditAddLabel")->trigger();
         plat.AnswerInput(std::string("13"), "Set new FontSize for Labels");
         plat.answerUnscripted = true;
         Pattern("mnuSizeManualLabel")->trigger();
         plat.answerUnscripted = false;
       }},
  };
  std::string faults;
  for (const Command& c : session) {
    SCOPED_TRACE(c.what);
    c.run();
    if (HasFatalFailure()) return;
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    const std::string found = SavedOpenedAndSavedAgain();
    if (!found.empty()) faults += std::string("after ") + c.what + ":\n" + found;
  }
  EXPECT_EQ(faults, "");
}

// The distribution window's X axis widened by "Horizontal Compress" click after click, and moved
// back by "Right" until it ends within the channels, saved after every fourth click and opened
// from the program's reset: the ends of the axis, well past a million 1/nm after twenty clicks, reopen as
// they were saved, without a word.
TEST_F(SessionSavedAndOpenedAgain, TheXAxisWidenedByItsButtonReopensAsSaved) {
  const auto lines = GoldAndSiliconLines();
  plat.answerUnscripted = true;
  OpenIntoProject(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines, 40), IdentityPalette())));
  CalibrateAndIntegrate();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_EQ(ChartXUnit, 2);
  plat.messages.clear();
  const double qEnd = QAxis(Rdim);
  std::string faults;
  for (int click = 1; click <= 20; ++click) {
    fChart->CmdHCompress->click();
    for (int k = 0; k < 10 && XMaxQ > qEnd; ++k) fChart->CmdRight->click();
    ASSERT_LE(XMaxQ, qEnd);
    ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
    if (click % 4 != 0) continue;  // the range doubles with each click: saved at every fourth
    const std::string ends = "[" + NumText(XMinQ) + ", " + NumText(XMaxQ) + "]";
    const std::string found = SavedOpenedAndSavedAgain();
    if (!found.empty()) faults += "after " + std::to_string(click) + " clicks, the axis " + ends + ":\n" + found;
  }
  EXPECT_LT(XMinQ, -1e6);
  EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace qv::test
