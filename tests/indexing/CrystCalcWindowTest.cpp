// The crystallographic calculator in the running program: a generated Al [011] spot
// pattern measured with the cursor and solved, the report and the labels; the model
// commands; the SET with its report and the grain-boundary analysis through its menus;
// the solutions in the project file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/ShellFixture.h"
#include "app/QtLayout.h"
#include "app/frmMainMD.h"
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
#include "pattern/frmSampleInfo.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/CrystCalcState.h"
#include "state/ImageFilesState.h"
#include "state/IndexingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "support/MenuClick.h"
#include "support/RefusedFiles.h"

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
  // A 256 x 256 TIFF of Al [0 1 1] about the centre c: (-2 0 0) to the right of the centre,
  // (-1 -1 1) at 54.74 degrees from it, their sum (-3 -1 1) where it falls inside. Each
  // spot is a bright 3 x 3 square.
  std::string Al011Tiff(QPointF c, QPointF& s1, QPointF& s2) {
    const double r1 = Radius(4.0495 / 2), r2 = Radius(4.0495 / std::sqrt(3.0));
    const double t = std::acos(1 / std::sqrt(3.0));
    s1 = {c.x() + r1, c.y()};
    s2 = {c.x() + r2 * std::cos(t), c.y() - r2 * std::sin(t)};
    TiffSpec spec;
    spec.width = spec.height = kSide;
    spec.values.assign(kSide * kSide, 10);
    for (QPointF p : {s1, s2, QPointF(s1.x() + s2.x() - c.x(), s1.y() + s2.y() - c.y())})
      for (int y = int(p.y()) - 1; y <= int(p.y()) + 1; ++y)
        for (int x = int(p.x()) - 1; x <= int(p.x()) + 1; ++x)
          if (x >= 0 && y >= 0 && x < kSide && y < kSide) spec.values[size_t(y * kSide + x)] = 250;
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
  // The pointer moved onto a point and clicked there, as a hand does.
  static void Click(QPointF at, int shift = 0) {
    fSAED->Picture1->MouseMove(0, shift, at.x(), at.y());
    fSAED->Picture1->MouseDown(1, shift, at.x(), at.y());
    fSAED->Picture1->MouseUp(1, shift, at.x(), at.y());
  }
  // Picks line `row` of the solution list when the selection window shows; with `firstNone`
  // it first presses OK with no line chosen.
  static void ChooseSolutionWhenAsked(int row, bool firstNone = false) {
    QTimer::singleShot(0, [row, firstNone] {
      frmSelectSolution* s = LoadedInstance<frmSelectSolution>();
      ASSERT_NE(s, nullptr);
      // Every line shows whole.
      QListWidget* list = s->LstSolutions;
      for (int r = 0; r < list->count(); ++r)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(r)->text()), list->viewport()->width())
            << list->item(r)->text().toStdString();
      if (firstNone) {
        s->LstSolutions->clearSelection();
        s->CmdOK->click();
      }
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

// The whole road: a pattern whose centre is typed into the pattern window (not fixed), two
// spots taken with the cursor, the calculator opened by a click on the cursor's menu, the
// pattern solved and labelled, and the project saved and read back.
TEST_F(CrystCalcWindowTest, SpotPatternMeasuredSolvedAndLabelled) {
  const QPointF centre(120, 136);
  QPointF s1, s2;
  plat.AnswerFile(Al011Tiff(centre, s1, s2), 1, "Open");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  auto& p = CurrentPictureInfo;
  p.ResolutionGiven = true;
  p.ScannerResolution = 254;
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = kLlambda;
  fSAED->PicPosX->setText("120");
  fSAED->PicPosY->setText("136");
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  MenuItem(fSAED, "mnuCorrelationStart")->trigger();
  ASSERT_NE(fCursor, nullptr);
  QPointer<frmCursor> cursor(fCursor);

  // Read-outs measure from the centre the window shows, fixed or not.
  Click(Box(s1));
  EXPECT_EQ(fCursor->TxtR->text().toDouble(), std::round(Radius(4.0495 / 2)));
  EXPECT_EQ(fCursor->Txtd->text(), "2.0248");
  Click(Box(s2), 1);
  ASSERT_TRUE(CursorGeometryValid);
  EXPECT_EQ(fCursor->LblPoint2d->text(), "2.3380");
  EXPECT_EQ(fCursor->Txtd->text(), "2.3380");  // the live box follows the pointer

  // "Copy to" -> "new Crystallographic Calculator" clicked on the frame's menu bar. Every
  // message box runs its own event loop, as a real one does, while the click is running.
  plat.modalLoops = true;
  fCursor->BringToFront();
  // The menu of the click lives as long as the click runs, the message box included.
  QPointer<QMenu> copyTo = MenuItem(fCursor, "mnuCursorCopyTo")->menu();
  int menuAliveAtMessage = -1;
  plat.onMessage = [&](const std::string&) { menuAliveAtMessage = !copyTo.isNull(); };
  plat.AnswerMsgBox(MsgResult::OK, "Do NOT forget to update the Orders of the measured reflections!");
  ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuCursorCopyTo", "mnuCursorCopyToNewCrystCalc"));
  plat.onMessage = nullptr;
  EXPECT_EQ(menuAliveAtMessage, 1);
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* w = CrystCalcWindows(1);
  // The cursor window is gone once the command has ended.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cursor.isNull());
  EXPECT_EQ(fCursor, nullptr);
  plat.modalLoops = false;

  const SingleCrystalInfo& r = CrystCalcPictureInfo(1);
  EXPECT_TRUE(r.PositionsFromCursorFlag);
  EXPECT_NEAR(r.Spot1X, s1.x(), 1e-6);
  EXPECT_NEAR(r.ReferencePointX, centre.x(), 1e-6);
  EXPECT_NEAR(r.ReferencePointY, centre.y(), 1e-6);
  EXPECT_NEAR(r.Spot3X, s1.x() + s2.x() - centre.x(), 1e-6);
  EXPECT_EQ(w->Txtd5->text(), "2.0248");  // point 1, not the point last under the pointer
  EXPECT_EQ(w->TxtInPhotod[0]->text(), "2.3380");
  EXPECT_EQ(w->TxtInPhotoAngle[0]->text(), "54.7");
  EXPECT_EQ(w->TxtInPhotod[1]->text(), "1.2210");
  EXPECT_NEAR(r.Measuredd1, 2.0248, 1e-6);

  LoadStructure(w);
  EXPECT_EQ(w->CmbBravais->currentText(), "Cubic");
  EXPECT_EQ(w->TxtLattice[2]->text(), "4.0495");
  EXPECT_EQ(w->LstCentering->currentItem()->text(), "F: Face-centered");
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  ASSERT_EQ(w->ReportBackNTotSol(), 24);
  EXPECT_EQ(w->LstCommonSolutiond->count(), 24);

  const int row = Row(w->LstCommonSolutiond, "(-2 0 0)   +   (-1 -1 1)   =    (-3 -1 1)");
  ASSERT_GE(row, 0);
  plat.AnswerMsgBox(MsgResult::OK, "Please select a solution by clicking on it in the list!");
  ChooseSolutionWhenAsked(row, true);
  MenuItem(w, "mnuLabelSingleCrystalPicture")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(ChosenSolutionIndex, row + 1);
  EXPECT_TRUE(OverlaySingleCrystalIndicesFlag);
  const char* expected[] = {"-2 0 0", "-1 -1 1", "-3 -1 1", "[0 1 1]"};
  for (int n = 0; n < 4; ++n) {
    QLabel* l = fSAED->Picture1->findChild<QLabel*>(QString("LblSingleCrystalIndex_%1").arg(n));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(S(l->text()), expected[n]);
    EXPECT_TRUE(l->isVisible());
  }
  // The reference-circle frame over the pattern's corner is opaque: its caption, check box
  // and labels read on the dark pattern rather than in black on it.
  QGroupBox* frame = fSAED->FrmRefCircle;
  ASSERT_TRUE(frame->isVisible());
  const QImage shown = fSAED->grab(frame->geometry()).toImage();
  const QPoint empty(Twips(1000), Twips(1380));  // between the centre's labels and the bar below
  EXPECT_GT(shown.pixelColor(empty).lightness(), 150) << "the pattern shows through the frame";
  // Label 0 stands at spot 1.
  QLabel* l0 = fSAED->Picture1->findChild<QLabel*>("LblSingleCrystalIndex_0");
  const LabelPlace at = SpotToBox(r.Spot1X, r.Spot1Y, centre.x(), centre.y());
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

// A new user's walk on a gold [0 1 1] spot pattern whose spots stand on known picture
// positions (the value of column c at x = c) about the centre (512.4, 500.6), typed into the
// pattern window: the cursor jumps to each spot's centre of gravity, the spacings and the
// angle are those of the structure, the calculator's third spot too, and the report names
// the centre the measurement used.
TEST_F(CrystCalcWindowTest, GoldSpotsTakenAtTheirCentresOfGravityGiveTheStructuresSpacings) {
  constexpr int kGold = 1024;
  constexpr double kA = 4.0782, kPi = 3.14159265358979323846;
  const QPointF centre(512.4, 500.6);
  // 200 kV: the relativistic wavelength [A]; 1000 mm camera, 0.1 mm pixels.
  const double h = 6.62607015e-34, m0 = 9.1093837015e-31, e = 1.602176634e-19, c = 299792458, V = 200e3;
  const double lambda = h / std::sqrt(2 * m0 * e * V * (1 + e * V / (2 * m0 * c * c))) * 1e10;
  const auto radius = [&](double d) { return 1000 * lambda / d / 0.1; };
  const double d200 = kA / 2, d111 = kA / std::sqrt(3.0), d311 = kA / std::sqrt(11.0);
  // (2 0 0) at 20 degrees below the x axis, (1 1 -1) 54.74 degrees from it.
  const double a1 = 20 * kPi / 180, a2 = a1 - std::acos(1 / std::sqrt(3.0));
  const QPointF g1(radius(d200) * std::cos(a1), radius(d200) * std::sin(a1));
  const QPointF g2(radius(d111) * std::cos(a2), radius(d111) * std::sin(a2));
  TiffSpec spec;
  spec.width = spec.height = kGold;
  spec.bits = 16;
  std::vector<double> value(size_t(kGold) * kGold, 20);
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) {
      if (i == 0 && j == 0) continue;
      const QPointF s = centre + i * g1 + j * g2;
      for (int y = int(s.y()) - 8; y <= int(s.y()) + 8; ++y)
        for (int x = int(s.x()) - 8; x <= int(s.x()) + 8; ++x)
          if (x >= 1 && y >= 1 && x <= kGold && y <= kGold)
            value[size_t(y - 1) * kGold + size_t(x - 1)] +=
                20000 * std::exp(-0.5 * (std::pow(x - s.x(), 2) + std::pow(y - s.y(), 2)) / 1.44);
    }
  for (double v : value) spec.values.push_back(static_cast<uint32_t>(std::lround(v)));
  const Bytes bytes = MakeTiff(spec);
  const std::string picture = TempDir() + "au011.tif";
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  plat.AnswerFile(picture, 1, "Open");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  MenuItem(fSAED, "mnuEditSampleInfo")->trigger();
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  fSAED->PicPosX->setText("512.4");
  fSAED->PicPosY->setText("500.6");
  fSAED->HScrollCXA->setValue(0);
  fSAED->VScrollCYA->setValue(0);
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  MenuItem(fSAED, "mnuCorrelationStart")->trigger();
  ASSERT_NE(fCursor, nullptr);
  fCursor->ChkJumpToCenterOfGravity->click();
  ASSERT_TRUE(JumpToCenterOfGravityFlag);

  // Clicks two pixels beside each spot, as a hand puts them.
  const auto click = [](QPointF at, Qt::KeyboardModifiers mods) {
    QWidget* box = fSAED->Picture1;
    const QPointF u = Box(at);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent ev(type, u, box->mapToGlobal(u), button, buttons, mods);
      QApplication::sendEvent(box, &ev);
    }
  };
  click(centre + g1 + QPointF(2, -1), Qt::NoModifier);
  ASSERT_TRUE(CursorPoints[0].Set);
  EXPECT_NEAR(CursorPoints[0].Readout.d, d200, 0.001);
  EXPECT_NEAR(fCursor->Txtd->text().toDouble(), d200, 0.001);
  click(centre + g2 + QPointF(-1, 2), Qt::ShiftModifier);
  ASSERT_TRUE(CursorGeometryValid);
  EXPECT_NEAR(CursorGeometry.d2, d111, 0.001);
  EXPECT_NEAR(std::fabs(CursorGeometry.Angle12), 54.7356, 0.05);
  EXPECT_NEAR(CursorGeometry.d3, d311, 0.0005);

  plat.AnswerMsgBox(MsgResult::OK, "Do NOT forget to update the Orders of the measured reflections!");
  MenuItem(fCursor, "mnuCursorCopyToNewCrystCalc")->trigger();
  ASSERT_EQ(NCrystCalc, 1);
  frmCrystCalc* w = CrystCalcWindows(1);
  EXPECT_NEAR(w->Txtd5->text().toDouble(), d200, 0.001);
  EXPECT_NEAR(w->TxtInPhotod[0]->text().toDouble(), d111, 0.001);
  EXPECT_NEAR(w->TxtInPhotoAngle[0]->text().toDouble(), 54.7, 0.05);
  EXPECT_NEAR(w->TxtInPhotod[1]->text().toDouble(), d311, 0.0005) << w->TxtInPhotod[1]->text().toStdString();

  const std::string structure = TempDir() + "Au.str";
  std::ofstream(structure) << "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Au\"\r\n6,\"Cubic\"\r\n4.0782,4.0782,4.0782,90,90,90\r\n"
                              "225,\"F m -3 m\"\r\n1\r\n";
  plat.AnswerFile(structure, 1, "Open ... ");
  MenuItem(w, "mnuCrystCalcLoad")->trigger();
  ASSERT_EQ(CurrentIndexingStructure.Name, "Au");
  MenuItem(w, "mnuCrystCalcReport")->trigger();
  ASSERT_TRUE(ReportIntoDocumentFlag);
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  ASSERT_GT(w->ReportBackNTotSol(), 0);
  ASSERT_GE(NDocuments, 1);
  const std::string report = Newest();
  EXPECT_NE(report.find("     Center : (512.4  500.6)  [File-pixels]"), std::string::npos) << report;
  EXPECT_NE(report.find("2 0 0)   d =  2.039"), std::string::npos) << report;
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
  EXPECT_NE(text.find(head), std::string::npos) << text;
}

// A run that a check refuses ends as one without solutions: with the report option its head
// is followed by the no-solution line and the closing stars; without it the no-solution
// message follows the refusal.
TEST_F(CrystCalcWindowTest, RefusedRunsEndLikeRunsWithoutSolution) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  struct Case {
    const char* what;
    QLineEdit* box;
    const char* text;
    std::string refusal;
  };
  const Case cases[] = {
      {"spot 1", w->Txtd5, "45", "d-value must be positive and not larger than 40\r\nPlease correct!"},
      {"spot 2", w->TxtInPhotod[0], "0", "d-value must be positive and not larger than 40\r\nPlease correct!"},
      {"spot 3", w->TxtInPhotoAngle[1], "190", "Angle must be between 0 and 180\r\nPlease correct!"},
  };
  // The document holds its lines with line feeds.
  const std::string noSolution = "No solution was found with structure: Al and with the given tolerances\n";
  const std::string stars = "\n" + std::string(52, '*') + "     ";
  for (bool report : {false, true}) {
    if (report) MenuItem(w, "mnuCrystCalcReport")->trigger();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (report ? ", report" : ""));
      Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
      c.box->setText(c.text);
      const size_t before = NDocuments >= 1 ? Newest().size() : 0;
      plat.AnswerMsgBox(MsgResult::OK, c.refusal);
      if (!report) plat.AnswerMsgBox(MsgResult::OK, "No solution was found within current tolerance values for model Al");
      MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(w->ReportBackNTotSol(), 0);
      if (!report) continue;
      const std::string added = Newest().substr(before);
      ASSERT_NE(added.find("Indexing of "), std::string::npos) << added;
      EXPECT_EQ(added.substr(added.size() - noSolution.size() - stars.size()), noSolution + stars) << added;
    }
  }
}

// A run over many candidates shows its progress with "Cancel" and stops when asked: the
// solutions of the previous completed run (none at first) are kept with the spot-1 candidate
// selected. A list beyond its 16-bit limit is refused with its reason.
TEST_F(CrystCalcWindowTest, LongRunsCanBeStoppedAndListsKeepTheirLimit) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
  bool shown = false;
  plat.onDoEvents = [&] {
    shown = shown || (plat.progressVisible && plat.cancelPanelVisible &&
                      plat.statusText.find("Please wait") != std::string::npos);
    UserAbort = true;  // "Cancel" pressed
  };
  const std::string stopped =
      "The automatic solution was stopped before its end: the solutions of the previous run are kept.";
  plat.AnswerMsgBox(MsgResult::OK, stopped);
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  plat.onDoEvents = nullptr;
  EXPECT_TRUE(shown);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(w->ReportBackNTotSol(), 0);
  EXPECT_EQ(w->LstCommonSolutiond->count(), 0);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(UserAbort);
  // Run again to its end: the solutions are there.
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  EXPECT_GT(w->ReportBackNTotSol(), 0);
  // A run stopped at its first candidate keeps them, and the candidate and indices shown.
  const int16_t solved = w->ReportBackNTotSol();
  const int listed = w->LstCommonSolutiond->count(), selected = w->LstPossibled5->currentRow();
  const QString h1 = w->Txthkl1[0]->text() + w->Txthkl1[1]->text() + w->Txthkl1[3]->text();
  int steps = 0;
  plat.onDoEvents = [&] { UserAbort = ++steps >= 1; };
  plat.AnswerMsgBox(MsgResult::OK, stopped);
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  plat.onDoEvents = nullptr;
  EXPECT_GE(steps, 1);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(w->ReportBackNTotSol(), solved);
  EXPECT_EQ(w->LstCommonSolutiond->count(), listed);
  EXPECT_EQ(w->LstPossibled5->currentRow(), selected);
  EXPECT_EQ(w->Txthkl1[0]->text() + w->Txthkl1[1]->text() + w->Txthkl1[3]->text(), h1);
  EXPECT_EQ(w->E.SelectedD1Candidate, selected);

  // About 50 000 primitive planes lie within 10 % of d = 0.15 A up to index 40.
  w->LstCentering->setCurrentRow(0);
  emit w->LstCentering->itemClicked(w->LstCentering->item(0));
  ASSERT_EQ(CurrentIndexingStructure.Centering, "P");
  w->Txtd5->setText("0.15");
  w->TxtInPhotodError->setText("10");
  w->TxtMaxIndex->setText("40");
  const std::string tooMany = "More than 32767 planes of spot 1 lie within the tolerances: the list cannot hold them.";
  plat.AnswerMsgBox(MsgResult::OK, tooMany);
  w->CmdListPossibled5->click();
  EXPECT_EQ(w->LstPossibled5->count(), 0);
  plat.AnswerMsgBox(MsgResult::OK, tooMany);
  const size_t said = plat.messages.size();
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  EXPECT_EQ(plat.messages.size(), said + 1);  // the reason alone
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(w->ReportBackNTotSol(), 0);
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
  plat.AnswerInput("1E39", "Goniometer main tilt");
  plat.AnswerMsgBox(MsgResult::OK, "Invalid answer: its power of ten lies beyond what a number can hold (10 to the "
                                   "power -45 to 38). Please specify a number");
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

// A structure file chosen for the model in another folder and refused (no structure file, an
// empty one, one cut short, one that cannot be read, one whose cell cannot exist) leaves the
// structure folder of the settings and the model where they were, as the dialog's Cancel
// does; the folder moved to the refused file's. A file read and taken from there moves it.
TEST_F(CrystCalcWindowTest, AStructureFileRefusedLeavesTheStructureFolder) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  const std::string settled = Drive_structure + Path_structure, elsewhere = TempDir() + "elsewhere/";
  ASSERT_EQ(settled, TempDir());
  std::filesystem::create_directories(elsewhere);
  const std::string whole =
      "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Ni\"\r\n6,\"Cubic\"\r\n3.524,3.524,3.524,90,90,90\r\n225,\"F m -3 m\"\r\n1\r\n";
  const auto files =
      RefusedFiles(elsewhere, ".str",
                   {{"no structure file", "\"Other\"\r\n"},
                    {"an empty file", ""},
                    {"a cell that cannot exist",
                     "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Flat\"\r\n6,\"Cubic\"\r\n4,4,4,90,90,180\r\n225,\"F m -3 m\"\r\n1\r\n"}},
                   whole, {whole.size() / 4, whole.size() / 2, whole.size() * 3 / 4});
  ExpectEachRefused(
      plat, files, 1, "Open ... ", [w] { MenuItem(w, "mnuCrystCalcLoad")->trigger(); },
      [&] {
        EXPECT_EQ(Drive_structure + Path_structure, settled);
        EXPECT_EQ(CurrentIndexingStructure.Name, "Al");
      });
  std::ofstream(elsewhere + "Ni.str", std::ios::binary) << whole;
  plat.AnswerFile(elsewhere + "Ni.str", 1, "Open ... ");
  MenuItem(w, "mnuCrystCalcLoad")->trigger();
  EXPECT_EQ(CurrentIndexingStructure.Name, "Ni");
  EXPECT_EQ(Drive_structure + Path_structure, elsewhere);
}

// Every refusal of the calculator, each from its own control in a fresh window: the message
// once, and no result shown for what was refused. The first cases run before any model.
TEST_F(CrystCalcWindowTest, RefusalsOfTheCalculator) {
  struct Case {
    const char* what;
    std::function<void(frmCrystCalc*)> act;
    std::string message;  // the start of the one message
    std::function<void(frmCrystCalc*)> check = nullptr;
  };
  auto type = [](QLineEdit* box, const char* text) {
    box->setText(text);
    emit box->editingFinished();  // the focus leaves the box
  };
  auto chooseFirstD1 = [](frmCrystCalc* w) {
    w->CmdListPossibled5->click();
    w->LstPossibled5->setCurrentRow(0);
    emit w->LstPossibled5->itemClicked(w->LstPossibled5->item(0));
  };
  auto al = [](frmCrystCalc* w) { Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0"); };
  const std::string correct = "\r\nPlease correct!";
  const Case withoutModel[] = {
      {"spot-1 list without a cell", [](frmCrystCalc* w) { w->CmdListPossibled5->click(); },
       "Update structure for indexing!"},
      {"spot-2 list without a cell", [](frmCrystCalc* w) { w->CmdListPossibled3->click(); },
       "First fill in cell parameters!"},
      {"pairing without lists", [](frmCrystCalc* w) { w->CmdCommonSolutionFord->click(); },
       "You do NOT have two complete lists to start from"},
      {"update without a cell",
       [](frmCrystCalc* w) {
         w->CmbBravais->setCurrentIndex(6);
         emit w->CmbBravais->activated(6);
         MenuItem(w, "mnuCrystCalcUpdate")->trigger();
       },
       "Unit cell parameters are missing or they are corrupted. Please correct first!"},
  };
  const Case withModel[] = {
      {"spot 2 without plane 1", [al](frmCrystCalc* w) { al(w); w->CmdListPossibled3->click(); },
       "First the set of h1 k1 l1 indices must be specified completely and correctly"},
      {"d1 beyond 40", [al](frmCrystCalc* w) { al(w); w->Txtd5->setText("40.5"); w->CmdListPossibled5->click(); },
       "d-value must be positive and not larger than 40" + correct},
      {"d tolerance beyond 10",
       [al](frmCrystCalc* w) { al(w); w->TxtInPhotodError->setText("11"); w->CmdListPossibled5->click(); },
       "d-value_error must be positive and not larger than 10" + correct},
      {"spot-2 angle beyond 180",
       [al, chooseFirstD1](frmCrystCalc* w) {
         al(w);
         chooseFirstD1(w);
         w->TxtInPhotoAngle[0]->setText("181");
         w->CmdListPossibled3->click();
       },
       "Angle must be positive and not larger than 180" + correct},
      {"spot-3 angle beyond 180",
       [al, chooseFirstD1](frmCrystCalc* w) {
         al(w);
         chooseFirstD1(w);
         w->TxtInPhotoAngle[1]->setText("181");
         w->CmdListPossibled4->click();
       },
       "Angle must be between 0 and 180" + correct},
      {"angle tolerance beyond 5",
       [al, chooseFirstD1](frmCrystCalc* w) {
         al(w);
         chooseFirstD1(w);
         w->TxtInPhotoAngleError->setText("6");
         w->CmdListPossibled3->click();
       },
       "Angle-error must be positive and not larger than 5" + correct},
      {"no plane of spot 1", [al](frmCrystCalc* w) { al(w); w->Txtd5->setText("39"); w->CmdListPossibled5->click(); },
       "No d-values were found within tolerance."},
      {"no common solution",
       [al, chooseFirstD1](frmCrystCalc* w) {
         al(w);
         w->TxtAngle34->setText("10");
         chooseFirstD1(w);
         w->CmdListPossibled3->click();
         w->CmdListPossibled4->click();
         w->CmdCommonSolutionFord->click();
       },
       "No common solutions were found within tolerance.",
       [](frmCrystCalc* w) { EXPECT_EQ(w->LstCommonSolutiond->count(), 0); }},
      {"plane angle without planes", [](frmCrystCalc* w) { w->CmdAnglePlanes->click(); },
       "First both sets of h k l indices must be specified completely and correctly"},
      {"plane (0 0 0)",
       [](frmCrystCalc* w) {
         for (int n : {0, 1, 3}) w->Txthkl1[size_t(n)]->setText("0");
         for (int n : {0, 1, 3}) w->Txthkl2[size_t(n)]->setText(n == 0 ? "1" : "0");
         w->CmdAnglePlanes->click();
       },
       "Angle between planes, plane 1: (0 0 0) is refused.",
       [](frmCrystCalc* w) {
         EXPECT_TRUE(w->TxtPlaneAngle->text().isEmpty());
         EXPECT_TRUE(w->Txtd[0]->text().isEmpty());
       }},
      {"direction angle without directions", [](frmCrystCalc* w) { w->CmdAngleDir->click(); },
       "First direction indices must be filled in completely and correctly"},
      {"direction [0 0 0]",
       [](frmCrystCalc* w) {
         for (int n = 0; n < 3; ++n) w->Txtpqr1[size_t(n)]->setText("0");
         for (int n = 0; n < 3; ++n) w->Txtpqr2[size_t(n)]->setText(n == 0 ? "1" : "0");
         w->CmdAngleDir->click();
       },
       "Angle between directions, direction 1: [0 0 0] is refused.",
       [](frmCrystCalc* w) {
         EXPECT_TRUE(w->TxtDirAngle->text().isEmpty());
         for (QLabel* l : w->Lblhp) EXPECT_TRUE(l->text().isEmpty());
       }},
      {"labels of a calculator the cursor did not open", [](frmCrystCalc* w) {
         MenuItem(w, "mnuLabelSingleCrystalPicture")->trigger();
       },
       "Old storage of source file: not compatible with present."},
      {"a cell that cannot close",
       [type](frmCrystCalc* w) {
         w->CmbBravais->setCurrentIndex(0);
         emit w->CmbBravais->activated(0);
         for (int k = 0; k < 3; ++k) type(w->TxtLattice[size_t(k)], "4");
         type(w->TxtLattice[3], "60");
         type(w->TxtLattice[4], "60");
         type(w->TxtLattice[5], "150");
       },
       "gamma: \"150\" is refused.\r\nThe cell angles alpha = 60, beta = 60, gamma = 150 degrees close no unit cell",
       [](frmCrystCalc* w) {
         EXPECT_TRUE(w->TxtLattice[5]->text().isEmpty());
         EXPECT_EQ(CurrentIndexingStructure.Lattice(6), 0);
       }},
      {"an angle of 400 degrees",
       [type](frmCrystCalc* w) {
         w->CmbBravais->setCurrentIndex(0);
         emit w->CmbBravais->activated(0);
         type(w->TxtLattice[3], "400");
       },
       "alpha: \"400\" is refused. A cell angle lies above 0 and below 180 degrees."},
      // Last: a = 0 in a cubic window empties a, b and c of the model, and the solve says why.
      {"a = 0 in a cubic window", [type](frmCrystCalc* w) { type(w->TxtLattice[0], "0"); },
       "a [A]: \"0\" is refused. A lattice parameter is a length above 0 Angstrom.",
       [](frmCrystCalc* w) {
         for (int k = 0; k < 3; ++k) {
           EXPECT_TRUE(w->TxtLattice[size_t(k)]->text().isEmpty()) << k;
           EXPECT_EQ(CurrentIndexingStructure.Lattice(k + 1), 0) << k;
         }
       }},
      {"solve with a = 0", [](frmCrystCalc* w) { MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger(); },
       "Illegal lattice parameter. Please select model first!"},
  };
  QPointF s1, s2;
  plat.AnswerFile(Al011Tiff({128, 128}, s1, s2), 1, "Open");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  auto run = [this](const Case& c) {
    SCOPED_TRACE(c.what);
    MenuItem(fSAED, "mnuCrystCalc")->trigger();
    frmCrystCalc* w = CrystCalcWindows(NCrystCalc);
    const size_t said = plat.messages.size();
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    c.act(w);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(plat.messages.size(), said + 1);
    EXPECT_EQ(plat.messages.back().rfind(c.message, 0), 0u) << plat.messages.back();
    if (c.check) c.check(w);
  };
  for (const Case& c : withoutModel) run(c);
  LoadStructure(CrystCalcWindows(1));
  for (const Case& c : withModel) run(c);
  // Structure files whose cell cannot exist are refused whole, naming the file.
  // Those of a cell that contradicts the crystal system too, in the structure window's words.
  for (const char* head : {"0,\"Triclinic\"\r\n4,4,4,90,90,180", "0,\"Triclinic\"\r\n4,4,4,90,90,400",
                           "0,\"Triclinic\"\r\n4,4,4,0.0001,90,90", "6,\"Cubic\"\r\n4.05,4.05,4.05,90,90,100"}) {
    SCOPED_TRACE(head);
    const std::string path = TempDir() + "bad.str";
    std::ofstream(path) << "\"Quorvane\"\r\n\"1.0.0\"\r\n\"Bad\"\r\n" << head << "\r\n1,\"P 1\"\r\n";
    plat.AnswerFile(path, 1, "Open ... ");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + path + ":");
    MenuItem(CrystCalcWindows(1), "mnuCrystCalcLoad")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(CurrentIndexingStructure.Name, "Al");
  }
}

// Every measured value of a calculator window's working engine and of the record saved with
// the project, as text, to compare whole.
std::string MeasurementValues(const frmCrystCalc* w) {
  const CrystCalcEngine& e = w->E;
  const SingleCrystalInfo& r = CrystCalcPictureInfo(1);
  std::ostringstream o;
  o << e.Measuredd1 << ' ' << e.Measuredd3[0] << ' ' << e.Measuredd3[1] << ' ' << e.MeasuredAngle3[0] << ' '
    << e.MeasuredAngle3[1] << ' ' << e.MeasuredAngle34 << ' ' << e.dTolerance << ' ' << e.AngleTolerance << ' '
    << e.MaxPlaneIndex << ' ' << e.MaxZoneIndex << ' ' << e.Order1 << ' ' << e.Order3 << ' ' << e.ZoneAngle << ' '
    << e.ZoneAngleTolerance << " | " << r.Measuredd1 << ' ' << r.Measuredd3 << ' ' << r.Measuredd4 << ' '
    << r.MeasuredAngle3 << ' ' << r.MeasuredAngle4 << ' ' << r.MeasuredAngle34 << ' ' << r.dTolerance << ' '
    << r.AngleTolerance << ' ' << r.MaxPlaneIndex << ' ' << r.MaxZoneIndex << ' ' << r.Order1 << ' ' << r.Order3
    << ' ' << r.ZoneAngleTolerance;
  return o.str();
}

// A text the measurement boxes refuse, or a minus sign alone in a whole-number box, keeps the
// value in force: neither the working value nor the record saved with the project becomes 0.
TEST_F(CrystCalcWindowTest, RefusedTextsOfTheMeasurementBoxesKeepTheValueInForce) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  ASSERT_NE(w, nullptr);
  const auto values = [w] { return MeasurementValues(w); };
  struct Box {
    QLineEdit* box;
    bool whole;
  };
  const std::vector<Box> boxes = {
      {w->Txtd5, false},           {w->TxtInPhotod[0], false},      {w->TxtInPhotod[1], false},
      {w->TxtInPhotoAngle[0], false}, {w->TxtInPhotoAngle[1], false}, {w->TxtAngle34, false},
      {w->TxtInPhotodError, false}, {w->TxtInPhotoAngleError, false}, {w->TxtZoneAngle, false},
      {w->TxtZoneAngleTolerance, false}, {w->TxtMaxIndex, true},     {w->TxtMaxZoneIndex, true},
      {w->TxtOrder5, true},         {w->TxtOrder3, true},
  };
  const std::vector<std::string> refusedDecimal = {"1,2,3", "abc", "-", "-2", "1.2.3", "4x"};
  const std::vector<std::string> refusedWhole = {"-", "--3", "1.5", "abc", "40000", "-99999999"};
  int box = 0;
  for (const Box& b : boxes) {
    ++box;
    ASSERT_NE(b.box, nullptr) << box;
    // A value taken first, different in every box.
    b.box->setText(QString::number(box + 2));
    const std::string before = values();
    EXPECT_NE(before.find(std::to_string(box + 2)), std::string::npos) << box;
    for (const std::string& text : b.whole ? refusedWhole : refusedDecimal) {
      // Pasted over the whole text, or the last key of a text typed.
      b.box->selectAll();
      b.box->insert(QString::fromStdString(text));
      EXPECT_EQ(values(), before) << "box " << box << " text '" << text << "'";
      b.box->setText(QString::number(box + 2));
      ASSERT_EQ(values(), before) << box;
    }
    // A text taken after them is taken.
    b.box->selectAll();
    QTest::keyClicks(b.box, "1");
    EXPECT_NE(values(), before) << box;
    b.box->setText(QString::number(box + 2));
  }
}

// Numbers of more digits than a single holds, typed into a decimal box of the measurements
// or of the cell (and the ratios of the cell's boxes): each whose nearest single is infinite,
// or 0 where a digit other than 0 was typed, is refused in words with the value in force
// kept, where it was stored infinite or 0 (and saved so with the project); the others are
// taken at their value.
TEST_F(CrystCalcWindowTest, NumbersNoSingleHoldsAreRefusedInWordsWithTheValueKept) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  ASSERT_NE(w, nullptr);
  // The measured values and the cell, in the window and in the structure.
  const auto values = [w] {
    std::ostringstream o;
    o << MeasurementValues(w) << " |";
    for (int k = 0; k < 6; ++k) o << ' ' << w->WindowLattice[size_t(k)] << ' ' << CurrentIndexingStructure.Lattice(k + 1);
    return o.str();
  };
  std::vector<std::string> decimals;
  for (int n : {1, 37, 38, 39, 40, 60, 308, 309, 310, 400}) {
    decimals.push_back(std::string(size_t(n), '9'));
    decimals.push_back("3" + std::string(size_t(n), '0'));
  }
  for (int z : {1, 43, 44, 45, 46, 60, 322, 323, 324, 400}) {
    decimals.push_back("0." + std::string(size_t(z), '0') + "2");
    decimals.push_back("0," + std::string(size_t(z), '0') + "9");
  }
  std::vector<std::string> ratios;
  for (int n : {1, 38, 39, 300, 308, 309, 310, 400}) {
    ratios.push_back("1/3" + std::string(size_t(n), '0'));
    ratios.push_back("3" + std::string(size_t(n), '0') + "/7");
  }
  // The nearest single of the text, read as a decimal number or as a ratio.
  const auto nearest = [](std::string t) {
    for (char& c : t)
      if (c == ',') c = '.';
    const size_t slash = t.find('/');
    if (slash == std::string::npos) return std::strtof(t.c_str(), nullptr);
    return static_cast<float>(std::strtod(t.substr(0, slash).c_str(), nullptr) /
                              std::strtod(t.substr(slash + 1).c_str(), nullptr));
  };
  struct Box {
    QLineEdit* box;
    bool cell;
  };
  const std::vector<Box> boxes = {{w->Txtd5, false},      {w->TxtInPhotod[0], false}, {w->TxtInPhotoAngle[0], false},
                                  {w->TxtInPhotodError, false}, {w->TxtZoneAngle, false}, {w->TxtLattice[0], true},
                                  {w->TxtLattice[3], true}};
  int box = 0;
  for (const Box& b : boxes) {
    ++box;
    std::vector<std::string> texts = decimals;
    if (b.cell) texts.insert(texts.end(), ratios.begin(), ratios.end());
    for (const std::string& text : texts) {
      SCOPED_TRACE("box " + std::to_string(box) + ": " + text.substr(0, 12) + "... of " + std::to_string(text.size()));
      b.box->setText(QString::number(box + 2) + ".5");
      const std::string before = values();
      ASSERT_NE(before.find(std::to_string(box + 2)), std::string::npos);
      w->FrmWarn->hide();
      b.box->setText(QString::fromStdString(text));
      const float single = nearest(text);
      if (!std::isfinite(single) || single == 0) {
        EXPECT_EQ(values(), before);
        EXPECT_TRUE(w->FrmWarn->isVisibleTo(w));
        EXPECT_NE(w->Label1->text().toStdString().find("a number can hold"), std::string::npos)
            << w->Label1->text().toStdString();
      } else {
        EXPECT_NE(values(), before);
        EXPECT_EQ(values().find("inf"), std::string::npos);
        EXPECT_FALSE(w->FrmWarn->isVisibleTo(w)) << w->Label1->text().toStdString();
      }
    }
    b.box->setText(QString::number(box + 2));
  }
}

// The same for the boxes of the plane, direction and tilt tools: a whole-number box holding a
// text its reader refuses, and a goniometer box holding a number beyond what a single holds
// ("1E400" read 0 or infinite before) or no number, keep the value in force; the goniometer's
// refusal says so in words.
TEST_F(CrystCalcWindowTest, RefusedTextsOfTheToolBoxesKeepTheValueInForce) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  ASSERT_NE(w, nullptr);
  auto values = [w] {
    std::ostringstream o;
    for (const auto* a : {&w->Hkl2, &w->Uvtw1, &w->Uvtw2})
      for (int16_t v : *a) o << v << ' ';
    for (const auto* a : {&w->Pqr1, &w->Pqr2, &w->CommonPlane})
      for (int16_t v : *a) o << v << ' ';
    for (float v : w->GoniometerPositions) o << v << ' ';
    return o.str();
  };
  std::vector<std::pair<QLineEdit*, bool>> boxes;  // the box, and whether it takes whole numbers
  for (QLineEdit* b : {w->Txthkl2[0], w->Txthkl2[1], w->Txthkl2[3], w->TxtUVW1[0], w->TxtUVW1[1], w->TxtUVW1[3],
                       w->TxtUVW2[0], w->TxtUVW2[1], w->TxtUVW2[3]})
    boxes.push_back({b, true});
  for (const auto* a : {&w->Txtpqr1, &w->Txtpqr2, &w->TxtCPhkl})
    for (QLineEdit* b : *a) boxes.push_back({b, true});
  for (QLineEdit* b : w->TxtGoniPos) boxes.push_back({b, false});
  const std::vector<std::string> refusedWhole = {"-", "--3", "1.5", "abc", "40000", "-99999999"};
  const std::vector<std::string> refusedSigned = {"1E400", "-1E400", "1E-400", "-2.5E-46", "4E38", "-9.99E38",
                                                  "1,2,3", "abc", "-", "5-"};
  plat.answerUnscripted = true;  // the goniometer boxes' messages
  int box = 0;
  int typed = 0;
  for (const auto& [b, whole] : boxes) {
    ++box;
    ASSERT_NE(b, nullptr) << box;
    if (!b->isEnabled()) continue;  // the direction boxes of a model with four indices
    ++typed;
    b->setText(QString::number(box + 2));
    const std::string before = values();
    EXPECT_NE(before.find(std::to_string(box + 2)), std::string::npos) << box;
    for (const std::string& text : whole ? refusedWhole : refusedSigned) {
      plat.messages.clear();
      b->selectAll();
      b->insert(QString::fromStdString(text));
      EXPECT_EQ(values(), before) << "box " << box << " text '" << text << "'";
      if (!whole && text.find('E') != std::string::npos)
        EXPECT_TRUE(plat.SawMessage("a number can hold")) << "box " << box << " text '" << text << "'";
      b->setText(QString::number(box + 2));
      ASSERT_EQ(values(), before) << box;
    }
    // A text taken after them is taken.
    b->selectAll();
    QTest::keyClicks(b, "1");
    EXPECT_NE(values(), before) << box;
    b->setText(QString::number(box + 2));
  }
  plat.answerUnscripted = false;
  EXPECT_GE(typed, 13);
}

// The plane of the first spot the same: a box of h1, k1 or l1 holding a text its reader
// refuses keeps the index in force, and the i box shown beside them is not worked out from
// a 0 nobody typed; the plane counts as incomplete until a whole number stands there again.
TEST_F(CrystCalcWindowTest, RefusedTextsOfTheFirstPlaneKeepTheIndexInForce) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  ASSERT_NE(w, nullptr);
  const auto shown = [w] {
    std::ostringstream o;
    for (int16_t v : w->E.Hkl1) o << v << ' ';
    o << "| " << w->Txthkl1[2]->text().toStdString();
    return o.str();
  };
  const std::vector<std::string> refused = {"-", "--3", "1.5", "abc", "40000", "-99999999"};
  for (const size_t place : {size_t(0), size_t(1), size_t(3)}) {
    w->Txthkl1[0]->setText("1");
    w->Txthkl1[1]->setText("2");
    w->Txthkl1[3]->setText("3");
    const std::string before = shown();
    ASSERT_EQ(before, "1 2 0 3 | -3");
    ASSERT_TRUE(w->E.Hkl1Complete);
    for (const std::string& text : refused) {
      SCOPED_TRACE("box " + std::to_string(place) + ": " + text);
      w->Txthkl1[place]->selectAll();
      w->Txthkl1[place]->insert(QString::fromStdString(text));
      EXPECT_EQ(shown(), before);
      EXPECT_FALSE(w->E.Hkl1Complete);
      w->Txthkl1[place]->setText(place == 0 ? "1" : place == 1 ? "2" : "3");
      ASSERT_EQ(shown(), before);
      ASSERT_TRUE(w->E.Hkl1Complete);
    }
    // A whole number typed key by key after them is taken.
    w->Txthkl1[place]->selectAll();
    QTest::keyClicks(w->Txthkl1[place], "-4");
    EXPECT_EQ(w->E.Hkl1[place], -4);
    EXPECT_TRUE(w->E.Hkl1Complete);
  }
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
  // The plane's i index belongs to hexagonal axes only.
  for (QWidget* i : {static_cast<QWidget*>(w->Txthkl1[2]), static_cast<QWidget*>(w->Txthkl2[2])})
    EXPECT_FALSE(i->isVisibleTo(w));
  // Base reflections of [0 0 1].
  w->TxtMaxIndex->setText("1");
  for (int n = 0; n < 3; ++n) w->Txtpqr2[size_t(n)]->setText(n == 2 ? "1" : "0");
  plat.AnswerMsgBox(MsgResult::OK, "(-1 0 0)    d = 4.000\r\n(0 -1 0)     d = 4.000\r\nAngle = 90.0");
  w->CmdReflectionsInZone->click();
  EXPECT_TRUE(w->CmdListZones->isEnabled());
  // A hexagonal model shows it, worked out from h and k.
  w->CmbBravais->setCurrentIndex(5);
  emit w->CmbBravais->activated(5);
  EXPECT_TRUE(w->Txthkl1[2]->isVisibleTo(w));
  w->Txthkl1[0]->setText("2");
  w->Txthkl1[1]->setText("0");
  EXPECT_EQ(w->Txthkl1[2]->text(), "-2");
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
  // A tolerance the single does not hold, or no number: refused saying why, the tolerance kept.
  const std::pair<const char*, const char*> tolerances[] = {
      {"abc", "Invalid answer. Please specify a number"},
      {"3.5E38", "Invalid answer: it lies beyond what a number can hold (3.402823E+38 either side of 0). Please "
                 "specify a number"},
      {"0.5E-45", "Invalid answer: it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is "
                "not 0. Please specify a number"}};
  for (const auto& [typed, message] : tolerances) {
    plat.AnswerInput(std::string(typed), "GBAngleTolerance [degrees] = ");
    plat.AnswerMsgBox(MsgResult::OK, message);
    MenuItem(set, "mnuGBTolerance")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(GBAngleTolerance, 2);
  }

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

// The solutions of a solved calculator in the project file: the block has 19 lines a
// solution and four more and reads back field by field; a block short of the solutions its
// count announces is refused; lines beyond the chosen index are passed over.
TEST_F(CrystCalcWindowTest, SolutionsTravelInTheProjectFile) {
  MenuItem(fSAED, "mnuCrystCalc")->trigger();
  frmCrystCalc* w = CrystCalcWindows(1);
  LoadStructure(w);
  Type(w, "2.0248", "2.0248", "90.0", "1.4317", "45.0", "45.0");
  w->TxtMaxIndex->setText("2");
  MenuItem(w, "mnuSolveSingleSpotPatternAutomatic")->trigger();
  const std::vector<SingleCrystalSolution> solved = CrystCalcPictureInfo(1).Solutions;
  ASSERT_GE(solved.size(), 3u);
  OverlaySingleCrystalIndicesFlag = true;
  ChosenSolutionIndex = 3;
  const std::string text = ProjectText();
  const std::string keyword = "\"[SingleCrystalSolutions]\"\r\n", endLine = "\"[SingleCrystalSolutions End]\"\r\n";
  const size_t from = text.find(keyword), to = text.find(endLine);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string block = text.substr(from, to + endLine.size() - from);
  EXPECT_EQ(size_t(std::count(block.begin(), block.end(), '\n')), 19 * solved.size() + 4);
  // The count line stands before the block.
  EXPECT_EQ(text.find("\r\n" + std::to_string(solved.size()) + "\r\n" + keyword) + 2 +
                std::to_string(solved.size()).size() + 2,
            from);

  auto read = [this](const std::string& t) {
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(t, TempDir() + "w.qve", image);
    } catch (const ProjectReadError& e) {
      ADD_FAILURE() << e.message;
    }
    EXPECT_TRUE(image.crystCalc.has_value());
    return image.crystCalc.value_or(CrystCalcImage{});
  };
  auto same = [](const SingleCrystalSolution& a, const SingleCrystalSolution& b) {
    return a.SolutionText == b.SolutionText && a.Zone == b.Zone && a.h1 == b.h1 && a.h3 == b.h3 && a.h4 == b.h4 &&
           a.d1 == b.d1 && a.d3 == b.d3 && a.d4 == b.d4 && a.Angle3 == b.Angle3 && a.Angle4 == b.Angle4 &&
           a.Angle34 == b.Angle34;
  };
  const CrystCalcImage whole = read(text);
  ASSERT_EQ(whole.calcs.size(), 1u);
  ASSERT_EQ(whole.calcs[0].Solutions.size(), solved.size());
  for (size_t n = 0; n < solved.size(); ++n) EXPECT_TRUE(same(whole.calcs[0].Solutions[n], solved[n])) << n;
  EXPECT_EQ(whole.overlay, std::optional<bool>(true));
  EXPECT_EQ(whole.chosen, std::optional<int16_t>(3));

  // A block that ends after its first solution holds fewer lines than its count needs: the
  // file is refused whole, naming it.
  size_t afterFirst = from + keyword.size();
  for (int line = 0; line < 19; ++line) afterFirst = text.find("\r\n", afterFirst) + 2;
  {
    ProjectImage image = ProjectImage::FromState(true);
    const std::string file = TempDir() + "early.qve";
    try {
      ReadProjectText(text.substr(0, afterFirst) + text.substr(to), file, image);
      ADD_FAILURE() << "a block short of its solutions was read";
    } catch (const ProjectReadError& e) {
      EXPECT_NE(e.message.find(file), std::string::npos) << e.message;
    }
  }

  // Lines of a newer file after the chosen index (in a file of this version they are refused,
  // as the values a count smaller than its list left over).
  std::string newer = text.substr(0, to) + "7\r\n\"more\"\r\n" + text.substr(to);
  const std::string own = "\"Quorvane\"\r\n" + std::to_string(QV_VERSION_MAJOR) + "\r\n" +
                          std::to_string(QV_VERSION_MINOR) + "\r\n";
  const size_t stamp = newer.find(own);
  ASSERT_NE(stamp, std::string::npos);
  newer.replace(stamp, own.size(), "\"Quorvane\"\r\n" + std::to_string(QV_VERSION_MAJOR + 1) + "\r\n0\r\n");
  const CrystCalcImage more = read(newer);
  ASSERT_EQ(more.calcs.size(), 1u);
  ASSERT_EQ(more.calcs[0].Solutions.size(), solved.size());
  EXPECT_TRUE(same(more.calcs[0].Solutions.back(), solved.back()));
  EXPECT_EQ(more.chosen, std::optional<int16_t>(3));
  EXPECT_TRUE(plat.messages.empty() || plat.messages.back().find("Error") == std::string::npos);
}

}  // namespace
}  // namespace qv::test
