// The cursor started on an integrated ring picture keeps its mode while the user tries the
// commands of either window that integrate again or start the pick of peak and valley: each
// refuses with the cursor's message, the distribution stays as it was, and the cursor goes on
// reading the pattern. Commands that turn the pattern window off and on again leave the
// cursor reading and taking points; every road that ends the cursor's mode (a picture or
// project opened) goes through its stop, which closes its window and gives the pattern window
// its centre controls back.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/frmChart.h"
#include "pattern/CentreEllipse.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/PatternMouse.h"
#include "pattern/frmCursor.h"
#include "phases/frmFilter.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "support/MenuClick.h"
#include "support/PatternDrag.h"

namespace qv::test {
namespace {

class CursorAndIntegrationsTest : public ProjectWindowsTest {};

TEST_F(CursorAndIntegrationsTest, IntegrationsAndPeakPickingRefuseWhileTheCursorRuns) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_NE(fChart, nullptr);
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  Pattern("mnuCorrelationStart");
  ASSERT_NE(fCursor, nullptr);
  ASSERT_TRUE(CorrelationModeActive);
  const std::vector<double> gross(Gross.Data(), Gross.Data() + Gross.UBound());

  const struct {
    bool Chart;  // the distribution window's Process menu, else the pattern window's
    const char* Name;
  } commands[] = {
      {true, "mnuProcessRefine"},
      {false, "mnuProcessRadial"},
      {false, "mnuProcessDirstibutionWithoutCenter"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    QAction* item = c.Chart ? fChart->MenuEntry(c.Name) : MenuItem(fSAED, c.Name);
    ASSERT_NE(item, nullptr);
    emit(c.Chart ? fChart->MenuOf("mnuProcess") : MenuItem(fSAED, "mnuProcess")->menu())->aboutToShow();
    ASSERT_TRUE(item->isEnabled()) << "offered while the cursor runs, it must refuse";
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, kCursorActiveText);
    item->trigger();
    EXPECT_TRUE(plat.SawMessage(kCursorActiveText));
    // The cursor keeps its mode, its window and the picture box it reads.
    EXPECT_TRUE(CorrelationModeActive);
    EXPECT_TRUE(CursorActiveFlags[0]);
    ASSERT_NE(fCursor, nullptr);
    EXPECT_TRUE(fCursor->IsShown());
    EXPECT_TRUE(fSAED->Picture1->isEnabled());
    EXPECT_TRUE(fSAED->isEnabled());
    EXPECT_TRUE(fChart->isEnabled());
    // No pick of peak and valley waits, and the distribution is the one there was.
    EXPECT_FALSE(PBSelectionActive);
    EXPECT_FALSE(fChart->FrmPB->isVisible());
    ASSERT_GE(Gross.UBound(), static_cast<long>(gross.size()));
    EXPECT_EQ(std::vector<double>(Gross.Data(), Gross.Data() + gross.size()), gross);
    // The pointer over the picture is still read out.
    double u = 0, v = 0;
    PictureToBox(64 + 40, 64, u, v);
    fCursor->TxtR->clear();
    fSAED->Picture1->MouseMove(0, 0, u, v);
    EXPECT_FALSE(fCursor->TxtR->text().isEmpty());
  }

  // Once the cursor is stopped, Refine Center offers its pick again.
  emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
  Pattern("mnuCorrelationStop");
  ASSERT_FALSE(CorrelationModeActive);
  plat.messages.clear();
  Chart("mnuProcessRefine");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(PBSelectionActive);
  fChart->CmdCancelRefine->click();
  EXPECT_FALSE(PBSelectionActive);
  ProjectChanged = false;
}

class CursorRoadsTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    ASSERT_NE(fAbout, nullptr);
    QTest::mouseClick(fAbout->cmdOK, Qt::LeftButton);  // the about box of the start
    QApplication::processEvents();
  }
  void TearDown() override {
    ProjectChanged = false;
    ProjectWindowsTest::TearDown();
  }
  void StartCursorFromPattern() {
    emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
    Pattern("mnuCorrelationStart");
    ASSERT_TRUE(CorrelationModeActive);
    ASSERT_NE(fCursor, nullptr);
  }
  // The box point of a picture position on the ring (128 x 128, radius 40, about its middle).
  static QPoint OnTheRing() {
    double u = 0, v = 0;
    PatternFileToBox(64.5 + 40, 64.5, u, v);
    return QPoint(static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v)));
  }
  // The cursor runs on: its window is up, the pointer over the ring is read out and a click
  // on the picture takes point 1.
  void ExpectTheCursorReadsThePattern() {
    ASSERT_NE(fCursor, nullptr);
    EXPECT_TRUE(fCursor->IsShown());
    EXPECT_TRUE(CorrelationModeActive);
    EXPECT_TRUE(fSAED->isEnabled());
    EXPECT_TRUE(fSAED->Picture1->isEnabled());
    fCursor->TxtR->clear();
    QMouseEvent move(QEvent::MouseMove, QPointF(OnTheRing()), fSAED->Picture1->mapToGlobal(QPointF(OnTheRing())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fSAED->Picture1, &move);
    EXPECT_FALSE(fCursor->TxtR->text().isEmpty()) << "the read-out under the pointer";
    CursorPoints = {};
    fCursor->TxtX[0]->clear();
    QTest::mouseClick(fSAED->Picture1, Qt::LeftButton, {}, OnTheRing());
    EXPECT_TRUE(CursorPoints[0].Set) << "a click takes point 1";
    EXPECT_FALSE(fCursor->TxtX[0]->text().isEmpty());
  }
  // The cursor's stop has run: no cursor window, the mode off, the centre controls back.
  void ExpectTheCursorStopped() {
    EXPECT_FALSE(CorrelationModeActive);
    EXPECT_FALSE(CursorActiveFlags[0]);
    EXPECT_TRUE(!fCursor || !fCursor->IsShown()) << "the cursor window";
    for (QWidget* c : {static_cast<QWidget*>(fSAED->CmdFixCenter), static_cast<QWidget*>(fSAED->CmdBackToLAstCenter),
                       static_cast<QWidget*>(fSAED->CmdRestoreCircle), static_cast<QWidget*>(fSAED->PicMag)})
      EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(fSAED->Picture1->isEnabled());
    emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
    EXPECT_TRUE(MenuItem(fSAED, "mnuCorrelationStart")->isEnabled());
    EXPECT_FALSE(MenuItem(fSAED, "mnuCorrelationStop")->isEnabled());
  }
};

// Commands that disable the pattern window while they work and enable it again at their end.
TEST_F(CursorRoadsTest, CommandsThatTurnThePatternWindowOffAndOnLeaveTheCursorReading) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  Chart("mnuProcessFindPeaks");  // the peaks for the schematic half-circles
  ASSERT_NE(fFilter, nullptr);
  fFilter->CmdSearch->click();
  ASSERT_GT(IdentifiedPeakCount, 0);
  StartCursorFromPattern();
  ExpectTheCursorReadsThePattern();
  const struct {
    const char* name;
    std::function<void()> run;
  } commands[] = {
      {"Load Distribution Data, its dialog cancelled",
       [&] {
         plat.CancelFile();
         Chart("mnuFileLoadToIndividualMemory", 1);
       }},
      {"Show Schematic Halfcircles and Save them in Corrected Pattern",
       [&] {
         plat.AnswerFile(TempDir() + "schematic.bmp", 2, "Save as");
         Chart("mnuProcessSchematic");
         ASSERT_TRUE(SchematicShownFlag);
       }},
      {"Erase Corrected Pattern", [&] { Pattern("mnuProcessEraseCorrected"); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    c.run();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ExpectTheCursorReadsThePattern();
  }
}

// A picture or project opened while the cursor runs stops the cursor once the new picture is
// in, on every road; the next picture has its centre controls, and the cursor starts on it
// again. A road given up in its dialog leaves the cursor reading the picture in hand.
TEST_F(CursorRoadsTest, OpeningWhileTheCursorRunsStopsItOnceTheNewPictureIsIn) {
  const std::string ring = RingBmp("ring.bmp", 128, 128, 40);
  OpenAndIntegrate(ring, "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  const std::string project = TempDir() + "ring.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string next = RingBmp("next.bmp", 128, 128, 40);
  const struct {
    const char* name;
    bool fromChart;       // the cursor started from the distribution window
    const char* command;  // of the pattern window's File menu, clicked on the frame's bar
    std::function<void()> answers;
    const char* picture;  // the picture in hand afterwards
  } roads[] = {
      {"Reset Project and Load a new picture", false, "mnuFileOpen",
       [&] { plat.AnswerFile(next, 1, "Open"); }, "next"},
      {"Load a new Project together with its picture(s)", false, "mnuFileOpenWorking",
       [&] { plat.AnswerFile(project, 1, "Open"); }, "ring"},
      {"Keep present Project and Load a new picture into it", true, "mnuFileLoadInto",
       [&] { plat.AnswerFile(next, 1, "Open"); }, "next"},
      {"Reset Project ..., its dialog cancelled", false, "mnuFileOpen", [&] { plat.CancelFile("Open"); }, "next"},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    // The picture in hand calibrated, so that the cursor starts on it.
    Pattern("mnuEditSampleInfo");
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    if (r.fromChart) {
      Pattern("mnuProcessDirstibutionWithoutCenter");
      Chart("mnuCorrelationStart");
      ASSERT_TRUE(CorrelationModeActive);
    } else {
      StartCursorFromPattern();
    }
    ASSERT_FALSE(HasFatalFailure());
    ProjectChanged = false;
    r.answers();
    fSAED->BringToFront();
    ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuFile", r.command));
    QApplication::processEvents();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, r.picture);
    if (std::string(r.name).find("cancelled") != std::string::npos) {
      ExpectTheCursorReadsThePattern();
      emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
      Pattern("mnuCorrelationStop");
    }
    ExpectTheCursorStopped();
    if (fChart && ChartInUseFlag) {
      EXPECT_TRUE(fChart->MenuEntry("mnuCorrelationStart")->isEnabled());
      EXPECT_FALSE(fChart->MenuEntry("mnuCorrelationStop")->isEnabled());
    }
  }
  // The cursor starts on the picture in hand and reads it.
  Pattern("mnuEditSampleInfo");
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  StartCursorFromPattern();
  ExpectTheCursorReadsThePattern();
}

// Find Peaks refuses while the cursor runs, with the cursor's message once; its window does
// not open.
TEST_F(CursorRoadsTest, FindPeaksRefusesOnceWhileTheCursorRuns) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  StartCursorFromPattern();
  fChart->BringToFront();
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, kCursorActiveText);
  ASSERT_TRUE(ClickMenu(fMainMD->menuBar(), "mnuProcess", "mnuProcessFindPeaks"));
  QApplication::processEvents();
  EXPECT_EQ(plat.messages, std::vector<std::string>{kCursorActiveText});
  EXPECT_EQ(fFilter, nullptr);
  ExpectTheCursorReadsThePattern();
}

// The picture cropped to a rectangle selected before the cursor started: the cursor stops
// once the cut picture is made; a crop given up in its dialog leaves it reading the picture.
TEST_F(CursorRoadsTest, CroppingWhileTheCursorRunsStopsItOnceTheCutPictureIsMade) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40), "mnuProcessDirstibutionWithoutCenter");
  ASSERT_FALSE(HasFatalFailure());
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "the dialog cancelled" : "cropped");
    // A crop given up keeps the rectangle selected, and its mode on.
    if (!MenuItem(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
    DragOnPattern(10, 10, 120, 110);
    StartCursorFromPattern();
    ASSERT_TRUE(MenuItem(fSAED, "mnuFileCrop")->isEnabled());
    if (cancelled)
      plat.CancelFile("Save rendering file for Cropped area as ... ");
    else
      plat.AnswerFile(TempDir() + "Temp_QV.bmp", 2, "Save rendering file for Cropped area as ... ");
    Pattern("mnuFileCrop");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (cancelled) {
      ASSERT_EQ(CurrentPictureInfo.Size[0], 128);
      EXPECT_TRUE(SelectionFlags[1]) << "the rectangle stays selected";
      ExpectTheCursorReadsThePattern();
      emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
      Pattern("mnuCorrelationStop");
      continue;
    }
    ASSERT_LT(CurrentPictureInfo.Size[0], 128);
    ExpectTheCursorStopped();
  }
}

}  // namespace
}  // namespace qv::test
