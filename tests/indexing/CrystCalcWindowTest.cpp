// The crystallographic calculator in the running program: a generated Al [011] spot
// pattern measured with the cursor and solved, the report and the labels; the model
// commands; the SET with its report and the grain-boundary analysis through its menus;
// the solutions in the project file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/ShellFixture.h"
#include "chart/QtChartWindow.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "indexing/IndexingWindows.h"
#include "indexing/SetOfPatterns.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmManageSet.h"
#include "indexing/frmSelectSolution.h"
#include "pattern/CursorReadout.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmCursor.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/CrystCalcState.h"
#include "state/ImageFilesState.h"
#include "state/IndexingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 256;
constexpr double kLlambda = 20;  // mm·Å; 254 pixels per inch: 0.1 mm a pixel

class CrystCalcWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    RegisterChartWindow();
    RegisterRadialWindows();
    RegisterProjectFile();
    RegisterCrystCalcWindows();
    StartQuietly();
    ASSERT_TRUE(plat.messages.empty());
    ASSERT_NE(fSAED, nullptr);
    Drive_structure.clear();
    Path_structure = TempDir();
    GBGrainCount = 0;
    GBAngleTolerance = 0;
  }
  void TearDown() override {
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
    CrystCalcHooks = {};
    SetServices = {};
    LabelledCrystCalc = 0;
    ChosenSolutionIndex = 0;
    OverlaySingleCrystalIndicesFlag = false;
    ReportIntoDocumentFlag = AutoSolveFlag = false;
    EmptySet();
    InitIndexingStructure(CurrentIndexingStructure);
  }

  // The Al structure file (only its first six records are read by the calculator).
  std::string AlStructure() {
    const std::string path = TempDir() + "Al.str";
    std::ofstream(path) << "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Al\"\r\n6,\"Cubic\"\r\n4.0495,4.0495,4.0495,90,90,90\r\n"
                           "225,\"F m -3 m\"\r\n1\r\n";
    return path;
  }
  void LoadStructure(frmCrystCalc* w) {
    plat.AnswerFile(AlStructure(), 1, "Open ... ");
    MenuItem(w, "mnuCrystCalcLoad")->trigger();
    ASSERT_EQ(CurrentIndexingStructure.Name, "Al");
  }
  static void Type(frmCrystCalc* w, const char* d1, const char* d2, const char* a12, const char* d3, const char* a13,
                   const char* a23) {
    w->Txtd5->setText(d1);
    w->TxtInPhotod[0]->setText(d2);
    w->TxtInPhotoAngle[0]->setText(a12);
    w->TxtInPhotod[1]->setText(d3);
    w->TxtInPhotoAngle[1]->setText(a13);
    w->TxtAngle34->setText(a23);
  }
  // Spot radius [pixels] of a spacing.
  static double Radius(double d) { return kLlambda / d * 10; }
  // A 256 x 256 TIFF with three bright spots of Al [0 1 1]: (-1 -1 1) to the right of the
  // centre, (-1 1 -1) at 109.47 degrees from it, their sum (-2 0 0).
  std::string Al011Tiff(QPointF& s1, QPointF& s2) {
    const double r1 = Radius(4.0495 / std::sqrt(3.0));
    const double t = std::acos(-1.0 / 3);
    s1 = {128 + r1, 128};
    s2 = {128 + r1 * std::cos(t), 128 - r1 * std::sin(t)};
    TiffSpec spec;
    spec.width = spec.height = kSide;
    spec.values.assign(kSide * kSide, 10);
    for (QPointF p : {s1, s2, QPointF(s1.x() + s2.x() - 128, s1.y() + s2.y() - 128)})
      for (int y = int(p.y()) - 1; y <= int(p.y()) + 1; ++y)
        for (int x = int(p.x()) - 1; x <= int(p.x()) + 1; ++x) spec.values[size_t(y * kSide + x)] = 250;
    const Bytes bytes = MakeTiff(spec);
    const std::string path = TempDir() + "al011.tif";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static QPointF Box(QPointF p) {
    double u = 0, v = 0;
    PictureToBox(p.x(), p.y(), u, v);
    return {u, v};
  }
  static void Click(QPointF at, int shift = 0) {
    fSAED->Picture1->MouseDown(1, shift, at.x(), at.y());
    fSAED->Picture1->MouseUp(1, shift, at.x(), at.y());
  }
  // Picks line `row` of the solution list when the selection window shows.
  static void ChooseSolutionWhenAsked(int row) {
    QTimer::singleShot(0, [row] {
      frmSelectSolution* s = LoadedInstance<frmSelectSolution>();
      ASSERT_NE(s, nullptr);
      s->LstSolutions->setCurrentRow(row);
      s->CmdOK->click();
    });
  }
  static int Row(QListWidget* list, const std::string& start) {
    for (int r = 0; r < list->count(); ++r)
      if (S(list->item(r)->text()).find(start) != std::string::npos) return r;
    return -1;
  }
  static std::string Newest() { return DocumentWindows().Text(NDocuments); }
};

TEST_F(CrystCalcWindowTest, SpotPatternMeasuredSolvedAndLabelled) {
  QPointF s1, s2;
  plat.AnswerFile(Al011Tiff(s1, s2), 1, "Open");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  auto& p = CurrentPictureInfo;
  p.ResolutionGiven = true;
  p.ScannerResolution = 254;
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = kLlambda;
  p.IntegrationCentreX = p.IntegrationCentreY = 128;
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  MenuItem(fSAED, "mnuCorrelationStart")->trigger();
  ASSERT_NE(fCursor, nullptr);
  Click(Box(s1));
  Click(Box(s2), 1);
  ASSERT_TRUE(CursorGeometryValid);

  plat.AnswerMsgBox(MsgResult::OK, "Do NOT forget to update the Orders of the measured reflections!");
  MenuItem(fCursor, "mnuCursorCopyToNewCrystCalc")->trigger();
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* w = CrystCalcWindows(1);
  const SingleCrystalInfo& r = CrystCalcPictureInfo(1);
  EXPECT_TRUE(r.PositionsFromCursorFlag);
  EXPECT_NEAR(r.Spot1X, s1.x(), 1e-6);
  EXPECT_NEAR(r.Spot3X, s1.x() + s2.x() - 128, 1e-6);
  EXPECT_EQ(w->Txtd5->text(), "2.3380");
  EXPECT_EQ(w->TxtInPhotoAngle[0]->text(), "109.5");
  EXPECT_EQ(w->TxtInPhotod[1]->text(), "2.0248");
  EXPECT_NEAR(r.Measuredd1, 2.338, 1e-6);

  LoadStructure(w);
  EXPECT_EQ(w->CmbBravais->currentText(), "Cubic");
  EXPECT_EQ(w->TxtLattice[2]->text(), "4.0495");
  EXPECT_EQ(w->LstCentering->currentItem()->text(), "F: Face-centered");
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  ASSERT_EQ(w->ReportBackNTotSol(), 24);
  EXPECT_EQ(w->LstCommonSolutiond->count(), 24);

  const int row = Row(w->LstCommonSolutiond, "(-1 -1 1)   +   (-1 1 -1)   =    (-2 0 0)");
  ASSERT_GE(row, 0);
  ChooseSolutionWhenAsked(row);
  MenuItem(w, "mnuLabelSingleCrystalPicture")->trigger();
  EXPECT_EQ(ChosenSolutionIndex, row + 1);
  EXPECT_TRUE(OverlaySingleCrystalIndicesFlag);
  const char* expected[] = {"-1 -1 1", "-1 1 -1", "-2 0 0", "[0 -1 -1]"};
  for (int n = 0; n < 4; ++n) {
    QLabel* l = fSAED->Picture1->findChild<QLabel*>(QString("LblSingleCrystalIndex_%1").arg(n));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(S(l->text()), expected[n]);
    EXPECT_TRUE(l->isVisible());
  }
  // Label 0 stands at spot 1.
  QLabel* l0 = fSAED->Picture1->findChild<QLabel*>("LblSingleCrystalIndex_0");
  const LabelPlace at = SpotToBox(r.Spot1X, r.Spot1Y, 128, 128);
  EXPECT_NEAR(l0->x(), at.Left, 1);
  EXPECT_NEAR(l0->y(), at.Top, 1);

  // Saved with the project and read back: the solutions, the chosen one on the labels, and
  // the lists made again.
  const std::string project = TempDir() + "al011.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(w, "mnuSaveProject")->trigger();
  ASSERT_TRUE(fs::exists(project));
  plat.AnswerFile(project, 1, "Open");
  MenuItem(fSAED, "mnuFileOpenWorking")->trigger();
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* back = CrystCalcWindows(1);
  EXPECT_EQ(back->ReportBackNTotSol(), 24);
  EXPECT_EQ(ChosenSolutionIndex, row + 1);
  EXPECT_EQ(LabelledCrystCalc, 1);
  EXPECT_GT(back->LstPossibled5->count(), 0);
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(S(fSAED->Picture1->findChild<QLabel*>(QString("LblSingleCrystalIndex_%1").arg(n))->text()), expected[n]);
}

TEST_F(CrystCalcWindowTest, ReportOfTheAutomaticRun) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
  w->TxtMaxIndex->setText("2");
  MenuItem(w, "mnuCrystCalcReport")->trigger();
  EXPECT_TRUE(ReportIntoDocumentFlag);
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  ASSERT_GE(NDocuments, 1);
  const std::string text = Newest();
  const std::string head =
      "\n****************************************************\nIndexing of \n     Sample : \n     Location : \n"
      "     Center : (";
  EXPECT_NE(text.find("Indexing of "), std::string::npos);
  EXPECT_NE(text.find("     Manual input: d1= 2.025   d2= 2.025   angle1,2= 90.0 [degrees]"), std::string::npos);
  EXPECT_NE(text.find("     Indexed with model : Al  : Cubic       Centering : F"), std::string::npos);
  EXPECT_NE(text.find("            a= 4.050     b= 4.050     c= 4.050"), std::string::npos);
  EXPECT_NE(text.find("            alpha= 90.0  beta= 90.0 gamma= 90.0"), std::string::npos);
  EXPECT_NE(text.find("      Tolerances: d-error= 5.0%    angle-error= 2.0 [degrees]"), std::string::npos);
  EXPECT_NE(text.find("      Maximum index for planes= 2"), std::string::npos);
  EXPECT_NE(text.find("(-2 0 0)   d =  2.0248"), std::string::npos);
  EXPECT_NE(text.find("      + (0 -2 0)   d =  2.0248  = (-2 -2 0)   d =  1.4317   angle1,2= 90.0    Zone : [0 0 1]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string(52, '*') + "     "), std::string::npos) << text;
  (void)head;
}

TEST_F(CrystCalcWindowTest, ModelCommandsAndLoadRefusals) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  // Cubic, a typed: b and c follow, the angles are fixed.
  w->CmbBravais->setCurrentIndex(6);
  emit w->CmbBravais->activated(6);
  w->TxtLattice[0]->setText("4.05");
  EXPECT_EQ(w->TxtLattice[1]->text(), "4.05");
  EXPECT_EQ(w->TxtLattice[2]->text(), "4.05");
  EXPECT_EQ(CurrentIndexingStructure.Lattice(3), 4.05);
  EXPECT_EQ(CurrentIndexingStructure.Lattice(6), 90);
  // A switch of crystal system never zeroes the model's tied values.
  w->CmbBravais->setCurrentIndex(3);
  emit w->CmbBravais->activated(3);
  EXPECT_EQ(CurrentIndexingStructure.Lattice(2), 4.05);
  EXPECT_EQ(CurrentIndexingStructure.Lattice(3), 4.05);
  // Trigonal on rhombohedral axes: b = c = a, beta = gamma = alpha.
  w->CmbBravais->setCurrentIndex(4);
  emit w->CmbBravais->activated(4);
  w->OptRhomboCell->click();
  EXPECT_TRUE(CurrentIndexingStructure.RhombohedralCellFlag);
  w->TxtLattice[0]->setText("5");
  w->TxtLattice[3]->setText("55");
  EXPECT_EQ(w->TxtLattice[2]->text(), "5");
  EXPECT_EQ(w->TxtLattice[5]->text(), "55");
  EXPECT_EQ(CurrentIndexingStructure.Lattice(5), 55);
  w->OptHexaCell->click();
  w->CmbBravais->setCurrentIndex(6);
  emit w->CmbBravais->activated(6);
  // A ratio is a lattice value.
  w->TxtLattice[0]->setText("1/3");
  EXPECT_NEAR(CurrentIndexingStructure.Lattice(1), 1.0 / 3, 1e-15);

  // The structure, solutions and a SET member; then a cancelled and a refused load keep them.
  LoadStructure(w);
  Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
  // A cancelled name or tilt ends the add: nothing changes.
  plat.AnswerInput(std::nullopt, "Enter Photo No");
  MenuItem(w, "mnuAddToSet")->trigger();
  plat.AnswerInput("P1", "Enter Photo No");
  plat.AnswerInput("", "Goniometer main tilt");
  plat.AnswerMsgBox(MsgResult::OK, "Invalid answer. Please specify a number");
  plat.AnswerInput(std::nullopt, "Goniometer main tilt");
  MenuItem(w, "mnuAddToSet")->trigger();
  EXPECT_EQ(SETCount, 0);
  EXPECT_EQ(CrystCalcPictureInfo(1).ExperimentalInfo.PhotoNumber, "0");
  EXPECT_FALSE(CrystCalcPictureInfo(1).ExperimentalInfo.TiltValidFlag);
  plat.AnswerInput("P1", "Enter Photo No");
  plat.AnswerInput("0", "Goniometer main tilt");
  plat.AnswerInput("0", "Holder (secondary) tilt");
  MenuItem(w, "mnuAddToSet")->trigger();
  ASSERT_EQ(SETCount, 1);
  const int16_t solutions = w->ReportBackNTotSol();
  ASSERT_GT(solutions, 0);
  plat.CancelFile("Open ... ");
  MenuItem(w, "mnuCrystCalcLoad")->trigger();
  const std::string bad = TempDir() + "bad.str";
  std::ofstream(bad) << "\"Other\"\r\n";
  plat.AnswerFile(bad, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "This is not a valid Quorvane Structure File");
  MenuItem(w, "mnuCrystCalcLoad")->trigger();
  EXPECT_EQ(SETCount, 1);
  EXPECT_EQ(w->ReportBackNTotSol(), solutions);
  EXPECT_EQ(CurrentIndexingStructure.Name, "Al");
  // A load that is read: the SET is emptied and the solutions dropped.
  LoadStructure(w);
  EXPECT_EQ(SETCount, 0);
  EXPECT_EQ(w->ReportBackNTotSol(), 0);
  // Cancel keeps the photo number.
  CrystCalcPictureInfo(1).ExperimentalInfo.PhotoNumber = "P1";
  plat.AnswerInput(std::nullopt, "Photo number");
  MenuItem(w, "mnuPhotoNumber")->trigger();
  EXPECT_EQ(CrystCalcPictureInfo(1).ExperimentalInfo.PhotoNumber, "P1");
}

TEST_F(CrystCalcWindowTest, ToolsOfTheCalculator) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  w->CmbBravais->setCurrentIndex(6);
  emit w->CmbBravais->activated(6);
  w->TxtLattice[0]->setText("4");
  emit w->TxtLattice[0]->editingFinished();
  for (int n : {0, 1, 3}) w->Txthkl1[size_t(n)]->setText(n == 0 ? "1" : "0");
  w->Txthkl2[0]->setText("1");
  w->Txthkl2[1]->setText("1");
  w->Txthkl2[3]->setText("0");
  w->CmdAnglePlanes->click();
  EXPECT_EQ(w->Txtd[0]->text(), "4.000");
  EXPECT_EQ(w->Txtd[1]->text(), "2.828");
  EXPECT_EQ(w->TxtPlaneAngle->text(), "45.00");
  EXPECT_EQ(w->LblCommonZone3[2]->text(), "1");
  EXPECT_EQ(w->Lblpqrp[0]->text(), "1");
  // Holder positions: (0, 0) to (30, 30) is 41.4 degrees.
  w->TxtGoniPos[0]->setText("0");
  w->TxtGoniPos[1]->setText("0");
  w->TxtGoniPos[2]->setText("30");
  w->TxtGoniPos[3]->setText("30");
  w->CmdTiltDifference->click();
  EXPECT_EQ(w->TxtTiltDifference->text(), "41.4");
  // Base reflections of [0 0 1].
  w->TxtMaxIndex->setText("1");
  for (int n = 0; n < 3; ++n) w->Txtpqr2[size_t(n)]->setText(n == 2 ? "1" : "0");
  plat.AnswerMsgBox(MsgResult::OK, "(-1 0 0)    d = 4.000\r\n(0 -1 0)     d = 4.000\r\nAngle = 90.0");
  w->CmdReflectionsInZone->click();
  EXPECT_TRUE(w->CmdListZones->isEnabled());
}

// Two Al grains 60 degrees apart about [1 1 1], each recorded at two settings turned by 30
// degrees about that axis (a <110> and a <112> pattern), solved, put into the SET and
// analysed through its menus.
TEST_F(CrystCalcWindowTest, GrainBoundaryThroughTheSet) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  LoadStructure(CrystCalcWindows(1));
  for (int k = 2; k <= 4; ++k) MenuItem(CrystCalcWindows(1), "mnuNewCrystCalc")->trigger();
  ASSERT_EQ(NCrystCalc, 4);
  const char* photos[] = {"G1-110", "G1-112", "G2-110", "G2-112"};
  for (int k = 1; k <= 4; ++k) {
    frmCrystCalc* w = CrystCalcWindows(int16_t(k));
    if (k % 2) Type(w, "2.3380", "2.3380", "70.5", "1.4317", "35.3", "35.3");
    else Type(w, "2.3380", "1.4317", "90.0", "1.2210", "58.5", "31.5");
    CrystCalcPictureInfo(int16_t(k)).ExperimentalInfo.PhotoNumber = photos[k - 1];
  }
  MenuItem(CrystCalcWindows(1), "mnuManageSet")->trigger();
  ASSERT_NE(fManageSet, nullptr);
  frmManageSet* set = fManageSet;
  ASSERT_EQ(set->LstAvailablePatterns->count(), 4);
  QAction* gb = MenuItem(set, "mnuGB");
  ASSERT_TRUE(gb->isVisible() && gb->isEnabled());
  MenuItem(set, "mnuGBReset")->trigger();
  EXPECT_EQ(GBAngleTolerance, 2);

  auto addGrain = [&](int first) {
    set->LstAvailablePatterns->clearSelection();
    set->LstAvailablePatterns->item(first - 1)->setSelected(true);
    set->LstAvailablePatterns->item(first)->setSelected(true);
    for (const char* tilt : {"0", "0", "30", "0"}) plat.AnswerInput(tilt, "tilt");
    set->CmdAddToSet->click();
    ASSERT_EQ(SETCount, 2);
    MenuItem(set, "mnuShowSETResults")->trigger();
    ASSERT_GT(SETPairSolutions(1, 2).NP, 0);
    EXPECT_NEAR(SETPairSolutions(1, 2).ExperimentalAngle, 30, 1e-4);
    MenuItem(set, "mnuGBAddPair")->trigger();
  };
  addGrain(1);
  EXPECT_EQ(GBGrainCount, 1);
  // Grain 2 takes the place of grain 1 in the SET.
  for (int k = 0; k < 2; ++k) {
    set->LstMembersOfSet->setCurrentRow(0);
    set->CmdDeleteFromSet->click();
  }
  EXPECT_EQ(SETCount, 0);
  addGrain(3);
  EXPECT_EQ(GBGrainCount, 2);
  MenuItem(set, "mnuGBAngle")->trigger();

  // Every block: its angles and axis are those of its zones; one is Sigma 3 at 60 degrees
  // about [1 1 1] at both settings.
  const std::string text = Newest();
  const std::regex setting(
      R"(\{ Grain1 Gonio(\d): \[(-?\d+) (-?\d+) (-?\d+)\]  /  Grain2 Gonio\d: \[(-?\d+) (-?\d+) (-?\d+)\] \}  =  ([0-9.]+)   around axis : \[(-?\d+) (-?\d+) (-?\d+)\]   =>  CSL Sigma = (\d+))");
  int blocks = 0, sigma3 = 0;
  std::string previous;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), setting); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    double a[3], b[3], x[3];
    for (int i = 0; i < 3; ++i) {
      a[i] = std::stod(m[2 + i]);
      b[i] = std::stod(m[5 + i]);
      x[i] = std::stod(m[9 + i]);
    }
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double angle = std::acos(dot / std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                                                    (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]))) * 180 / M_PI;
    EXPECT_NEAR(std::stod(m[8]), angle, 0.05 + 1e-9);
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // The axis is parallel to the cross product.
    EXPECT_NEAR(c[0] * x[1] - c[1] * x[0], 0, 1e-9);
    EXPECT_NEAR(c[1] * x[2] - c[2] * x[1], 0, 1e-9);
    EXPECT_GT(c[0] * x[0] + c[1] * x[1] + c[2] * x[2], 0);
    ++blocks;
    const bool s3 = m[8] == "60.0" && std::abs(x[0]) == 1 && x[0] == x[1] && x[1] == x[2] && m[12] == "3";
    if (m[1] == "1") previous = s3 ? "yes" : "no";
    else if (s3 && previous == "yes") ++sigma3;
  }
  EXPECT_GT(blocks, 0);
  EXPECT_GE(sigma3, 1);
  EXPECT_NE(text.find("Number of solution pairs : "), std::string::npos);
  // The available patterns follow the open calculators.
  ASSERT_TRUE(CrystCalcWindows(4)->Unload());
  EXPECT_EQ(set->LstAvailablePatterns->count(), 3);
}

TEST_F(CrystCalcWindowTest, SolutionsTravelInTheProjectFile) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
  w->TxtMaxIndex->setText("2");
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  auto& r = CrystCalcPictureInfo(1);
  r.Solutions.resize(2);
  ChosenSolutionIndex = 2;
  ProjectWriter out;
  SaveSingleCrystalSolutions(out, r);
  std::istringstream lines(out.Text());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) ++count;
  EXPECT_EQ(count, 42);
  EXPECT_EQ(out.Text().substr(0, 26), "\"[SingleCrystalSolutions]\"");
}

}  // namespace
}  // namespace qv::test
