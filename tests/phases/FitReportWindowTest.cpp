// What a fit leaves to read, through the real windows: a two-phase ring pattern (gold and
// silicon over a broad diffuse ring, written by the test) fitted from "&Quantify Peaks"
// writes its report into "Results of Quorvane"; "Continue" adds the next cycle, a cancelled
// run reports its best vertex; "Copy one of the PartialModels into Modelled and Show" shows
// one phase as the modelled curve; an amorphous peak defined by three double-clicks takes
// part in the next fit.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "FitWindowFixture.h"
#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/frmDocument.h"
#include "app/AppWindows.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "phases/WilsonEstimate.h"
#include "state/RautoMax.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ResultDocuments.h"
#include "common/NumberText.h"
#include "phases/AmorphousPeaks.h"
#include "state/PhasesState.h"
#include <QComboBox>
#include <QGroupBox>
#include "crystal/frmStructureDef.h"
#include "spacegroups/StructureGeneration.h"
#include <QLabel>

namespace qv::test {
namespace {

class FitReportWindow : public FitWindowFixture {
 protected:
  void ResetHooks() override {
    NDocuments = 0;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    NAmorphousPeaks = 0;
    AmorphousModelQuantifiedFlag = false;
    ModelledDistributionExists = false;
    FitWindowFixture::ResetHooks();
  }
};

TEST_F(FitReportWindow, ReportContinueCancelPartialsAndAmorphous) {
  // The calibrated channels from a flat pattern; the phases' radii and intensities from the
  // markers added on the fly; the rings drawn over a diffuse ring, with a straight
  // background and the fitting interval picked on the chart.
  double strongest = 0;
  const auto lines = GoldAndSiliconLines(&strongest);
  OpenRingsWithBackground(lines, 0.25 * strongest);

  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  plat.answerUnscripted = true;
  Item("mnuQuantifyFit")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(FitResultsExist);
  ASSERT_GE(NDocuments, 1);
  EXPECT_EQ(DocumentWindows().Title(NDocuments), "Results of Quorvane");
  std::string text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find("Cycle 1   FittingStartChan=50   FittingStopChan=240  FTOL="), std::string::npos) << text;
  EXPECT_NE(text.find("  N. of fitted parameters = "), std::string::npos);
  EXPECT_NE(text.find("*** Phase Analysis / Structure Refinement ***"), std::string::npos);
  for (int16_t p = 1; p <= 2; ++p) {
    const MarkerRecord& m = Markers(p);
    ASSERT_GE(m.StrongLine, 1);
    EXPECT_NE(text.find("\n    " + m.Label(m.StrongLine) + ": d="), std::string::npos) << m.Name;
    EXPECT_NE(text.find("  " + m.Name + "           Wilson-weight = "), std::string::npos) << m.Name;
  }
  EXPECT_NE(text.find("Relative amount of the specified phases:"), std::string::npos);
  EXPECT_NE(text.find("  : Volume % = " + FormatNumber(100.0 * Markers(1).RelativeAmount, "##0.0")), std::string::npos);

  // "Continue": the next cycle, appended.
  plat.answerUnscripted = true;
  Item("mnuQuantifyContinue")->trigger();
  plat.answerUnscripted = false;
  text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find("Cycle 2   FittingStartChan=50"), std::string::npos);

  // A cancelled run is reported as cycle 3 with the goodness of its best vertex, not applied:
  // the fit stays at cycle 2.
  double best = 1e300;
  plat.onDoEvents = [&] {
    if (!plat.cancelPanelVisible || plat.progressValue < 3 || UserAbort) return;
    UserAbort = true;
    for (long v = 1; v <= NInp + 1; ++v) best = std::min(best, SimplexValues(v));
  };
  plat.answerUnscripted = true;
  Item("mnuQuantifyContinue")->trigger();
  plat.answerUnscripted = false;
  plat.onDoEvents = nullptr;
  UserAbort = false;
  EXPECT_EQ(plat.statusText,
            "Operation terminated by User - the fit changed nothing (its best point is in the report, not applied)");
  EXPECT_EQ(FitCycleCount, 2);
  text = DocumentWindows().Text(NDocuments);
  EXPECT_EQ(text.find("Starting guess"), std::string::npos);
  EXPECT_NE(text.find("Cycle 3   FittingStartChan=50"), std::string::npos);
  EXPECT_NE(text.find("   Goodness-of-fit = " + FormatNumber(best, "###0.00000"), text.find("Cycle 3")),
            std::string::npos);
  EXPECT_NE(text.find("it is NOT applied", text.find("Cycle 3")), std::string::npos);

  // One phase as the modelled curve, then the sum of all, which gives back the fit's model.
  std::vector<float> model;
  for (long c = 1; c <= Rdim; ++c) model.push_back(ModelledDistribution(c));
  QAction* partial = Item("mnuCopyPartialN");
  ASSERT_TRUE(partial->isVisible());
  partial->trigger();
  EXPECT_TRUE(fChart->FrmSelectMArker->isVisible());
  EXPECT_EQ(fChart->FrmSelectMArker->title(), "Select a Partial Model to Show");
  EXPECT_EQ(fChart->CmdSaveSelectMarker->text(), "Show the selected Partial Model");
  ASSERT_EQ(fChart->LstSelectMarker->count(), 3);
  EXPECT_EQ(fChart->LstSelectMarker->item(2)->text(), "Sum of All Partials");
  fChart->LstSelectMarker->setCurrentRow(1);
  plat.AnswerMsgBox(MsgResult::OK, "Wilson-weight for\r\nphase 2  =  " + NumText(Markers(2).WilsonWeight));
  fChart->CmdSaveSelectMarker->click();
  EXPECT_FALSE(fChart->FrmSelectMArker->isVisible());
  EXPECT_TRUE(ShowModelledFlag);
  EXPECT_TRUE(ShowGross);
  for (long c = 50; c <= 240; c += 19)
    EXPECT_FLOAT_EQ(ModelledDistribution(c), PartialModelledDistributions(2, c) * Markers(2).WilsonWeight) << c;
  EXPECT_TRUE(ChartShows("Modelled"));
  partial->trigger();
  fChart->LstSelectMarker->setCurrentRow(2);
  plat.AnswerMsgBox(MsgResult::OK, "Wilson-weight for\r\nphase 1  =  ");
  fChart->CmdSaveSelectMarker->click();
  for (long c = 50; c <= 240; ++c) EXPECT_NEAR(ModelledDistribution(c), model[size_t(c - 1)], 1e-4 * (1 + model[size_t(c - 1)])) << c;

  // The diffuse ring as an amorphous peak: three double-clicks on it, then the next fit.
  ASSERT_EQ(NMarkers, 2);
  AmorphousPeakOnTheDiffuseRing();
  if (HasFatalFailure()) return;
  EXPECT_NEAR(AmorphousPeakPositions(1), kHumpRadius, 15);
  plat.answerUnscripted = true;
  Item("mnuQuantifyFit")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(FitResultsExist);
  EXPECT_TRUE(AmorphousPeakIncludeFlags(1));
  text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find(" Amorphous peaks:\n    a-Peak 1 :  Position= " +
                      FormatNumber(AmorphousPeakPositions(1), "####0.0")),
            std::string::npos)
      << text.substr(text.rfind("Cycle"));
}

// The windows in the program's frame, as a user meets them.
class FitReportInTheFrame : public FitReportWindow {
 protected:
  void SetUp() override {
    FitReportWindow::SetUp();
    frame_ = new frmMainMD();
    fMainMD = frame_;
    frame_->ShowFrame();
  }
  void ResetHooks() override {
    fMainMD = nullptr;
    FitReportWindow::ResetHooks();
  }
  frmMainMD* frame_ = nullptr;
};

// The report of a fit (and of a Continue) comes in front of the chart it was started from,
// where it is read, the chart right behind it.
TEST_F(FitReportInTheFrame, TheReportOfAFitStandsInFrontOfTheChart) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  if (HasFatalFailure()) return;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-3;
  for (const char* command : {"mnuQuantifyFit", "mnuQuantifyContinue"}) {
    SCOPED_TRACE(command);
    fChart->BringToFront();
    plat.answerUnscripted = true;
    Item(command)->trigger();
    plat.answerUnscripted = false;
    QApplication::processEvents();
    ASSERT_TRUE(FitResultsExist);
    ASSERT_GE(NDocuments, 1);
    const QList<QMdiSubWindow*> order = frame_->Workspace()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.last(), Documents(NDocuments)->SubWindow()) << order.last()->windowTitle().toStdString();
    EXPECT_EQ(order[order.size() - 2], fChart->SubWindow());
  }
}

// Wurtzite with both sites on 2 b of P 63 m c, oxygen (position 2) at z = u, typed into the
// structure window and written where the fit reloads it from.
std::string WriteWurtzite(const std::string& folder, double u) {
  const bool events = ControlEventsEnabled;
  ControlEventsEnabled = true;
  UnloadInstance<frmStructureDef>();
  const CrystalStructure kept = CurrentStructure;
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
  frmStructureDef* w = TheInstance<frmStructureDef>();
  auto pick = [](QComboBox* combo, const char* startOfText) {
    const int i = combo->findText(startOfText, Qt::MatchStartsWith);
    EXPECT_GE(i, 0) << startOfText;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  };
  w->TxtStructure->setText("ZnO");
  pick(w->CmbBravais, "Hexagonal");
  pick(w->CmbSG, "186 ");
  const char* cell[] = {"3.2498", "3.2498", "5.2066", "90", "90", "120"};
  for (size_t i = 0; i < 6; ++i) w->TxtLattice[i]->setText(cell[i]);
  const std::string z = NumText(u);
  const char* sites[][5] = {{"Zn", "2 b", "1/3", "2/3", "0"}, {"O ", "2 b", "1/3", "2/3", z.c_str()}};
  for (const auto& site : sites) {
    pick(w->CmbElement, site[0]);
    pick(w->CmbWickoff, site[1]);
    for (size_t k = 0; k < 3; ++k) w->TxtPos[k]->setText(site[k + 2]);
    w->CmdAddToList->click();
  }
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  const std::string path = folder + "ZnO.str";
  WriteStructureFile(path, CurrentStructure);
  UnloadInstance<frmStructureDef>();
  CurrentStructure = kept;
  ControlEventsEnabled = events;
  return path;
}

// The oxygen z of ZnO chosen for refinement in the start-up settings: "Fit" checks it
// through the structure window (the options' OK), refines it from the structure's 0.372 back
// to the 0.382 the pattern was drawn with, and the report shows the refined position.
TEST_F(FitReportWindow, RefinedCoordinateOfWurtzite) {
  InstallSpaceGroupServices();  // as the program's start does
  OpenFromFileMenu(Write("flat.bmp", MakeBmp(kFitSide, kFitSide, std::vector<Bytes>(kFitSide, Bytes(kFitSide, 10)),
                                             IdentityPalette())));
  CalibrateAndIntegrate();
  FittingStartChan = 1;
  FittingStopChan = Rdim;
  plat.answerUnscripted = true;
  plat.AnswerFile(WriteWurtzite(TempDir(), 0.382), 1, "Open");
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  Item("mnuMarkerAddOnTheFly")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 1);
  std::vector<std::pair<double, double>> lines;
  for (long j = 1; j <= Markers(1).DIndexMax; ++j)
    if (Markers(1).Position(j) < 240) lines.emplace_back(Markers(1).Position(j), Markers(1).Intensity(j));
  plat.answerUnscripted = true;
  OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines, 0), IdentityPalette())));
  CalibrateAndIntegrate();
  // The phase as the user has it: from a structure file with the oxygen at 0.372.
  Item("mnuMarkerClear")->trigger();
  ASSERT_EQ(NMarkers, 0);
  plat.AnswerFile(WriteWurtzite(TempDir(), 0.372), 1, "Open");
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  Item("mnuMarkerAddOnTheFly")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 1);
  // Locations the options window accepts when the fit presses its "OK".
  for (std::string* path : {&Path_distribution, &Path_EDM, &Path_XRDMarker, &Path_Pdf, &Path_PdfIndex,
                            &Path_Program, &CurrentPictureInfo.EnvironmentFile.Path})
    *path = TempDir();
  for (std::string* drive : {&Drive_distribution, &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf, &Drive_PdfIndex,
                             &Drive_Program, &CurrentPictureInfo.EnvironmentFile.Drive})
    drive->clear();
  BackgroundAndFittingInterval();
  if (HasFatalFailure()) return;

  // The start-up settings: phase analysis refining z of position 2 of phase 1, unchecked.
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  RefineAtomicPositionsFlag = true;
  RefinementSelectedPhaseNumber = 1;
  RefinementSelectedPositionNumber = 2;
  RefinementSelectedCoordinateType = 3;
  AtomicPositionRefinableChecked = false;
  plat.messages.clear();
  // The refined structure saved under a new name at the end of the fit.
  plat.AnswerMsgBox(MsgResult::Yes, "Structure-related parameters changed since last save for Structure: ZnO");
  plat.AnswerFile(TempDir() + "ZnO_refined.str", 1);
  plat.answerUnscripted = true;
  Item("mnuQuantifyFit")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(FitResultsExist);
  EXPECT_EQ(MarkerStructures(1).Name, "ZnO_refined");
  // The options' OK checked the coordinate through the structure window: free, taken at 0.372.
  EXPECT_FALSE(plat.SawMessage("is not refinable"));
  EXPECT_FALSE(plat.SawMessage("is NOT valid"));
  EXPECT_FLOAT_EQ(OriginalCoordinateValue, 0.372f);
  EXPECT_NEAR(RefinedCoordinateValue, 0.382, 0.003);
  const std::string text = DocumentWindows().Text(NDocuments);
  // The report came before the rename: the phase under its name of the fit.
  EXPECT_NE(text.find("\n    ZnO_Random_Kin  Position refined from 0.372  to  " +
                      FormatNumber(RefinedCoordinateValue, "0.0000")),
            std::string::npos)
      << text;
  // The rename note follows the report in the same document.
  EXPECT_NE(text.find("Structure: ZnO was modified and saved under new name: ZnO_refined\nMarkernames (and names "
                      "of Marker-Lines) are updated accordingly\n" + std::string(65, '*')),
            std::string::npos)
      << text.substr(text.size() > 400 ? text.size() - 400 : 0);
  RefineAtomicPositionsFlag = AtomicPositionRefinableChecked = false;
  RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
}

}  // namespace
}  // namespace qv::test
