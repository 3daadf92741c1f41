// The Kikuchi-line indexing as a user meets it: a generated pattern opened and calibrated in
// the sample-information window, the Kikuchi-line window opened from the pattern window, the
// beam set at the cross-hair, pairs dragged with the mouse and added, "Solve Here" with its
// dialogs and a solution chosen in the picker.
#pragma once
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/ModalDialog.h"
#include "app/ShellFixture.h"
#include "chart/QtChartWindow.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "indexing/IndexingWindows.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiFixture.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "indexing/frmSelectSolutionKL.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/ProjectState.h"
#include "support/PatternDrag.h"

namespace qv::test {

class KikuchiRoadTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    RegisterChartWindow();
    RegisterRadialWindows();
    RegisterProjectFile();
    RegisterKikuchiWindows();
    StartQuietly();
    ASSERT_TRUE(plat.messages.empty());
    ASSERT_NE(fSAED, nullptr);
  }
  void TearDown() override {
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
    KikuchiWindow = {};
    KikuchiSolveServices = {};
    KikuchiDisplayServices = {};
    ShowHoughOnCanvas = {};
    ViewShiftX = ViewShiftY = 0;
    Drive_structure.clear();
    Path_structure.clear();
  }

  std::string FlatBmp(const std::string& name, int side) {
    std::vector<Bytes> rows(static_cast<size_t>(side), Bytes(static_cast<size_t>(side), 60));
    const Bytes bytes = MakeBmp(side, side, rows, IdentityPalette());
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The openings here replace work that counts as saved: the question before replacing
  // unsaved work has tests of its own.
  void Pattern(const char* name) {
    const std::string command = name;
    if (command == "mnuFileOpen" || command == "mnuFileOpenWorking" || command == "mnuFileSpeedLoad")
      ProjectChanged = false;
    MenuItem(fSAED, name)->trigger();
  }

  // A picture opened from the File menu, calibrated (200 kV, 250 mm, 50 µm pixels) and the
  // Kikuchi-line window opened over it; `beforeCalibration` runs between the opening and the
  // calibration (a display chosen, say).
  void OpenForTheKikuchiWindow(const std::string& picture, const std::function<void()>& beforeCalibration = {}) {
    plat.AnswerFile(picture, 1, "Open");
    Pattern("mnuFileOpen");
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    if (beforeCalibration) beforeCalibration();
    Pattern("mnuEditSampleInfo");
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("250");
    fSampleInfo->TxtPixelSize->setText("50");
    fSampleInfo->CmdOKSample->click();
    Pattern("mnuKikuchi");
    ASSERT_NE(fMarkKikuchiLines, nullptr);
  }

  // The generated pattern of case c (a flat picture of its size) opened and calibrated.
  void OpenCalibrated(const KikuchiPatternCase& c) {
    plat.AnswerFile(FlatBmp(std::string(c.Name) + ".bmp", c.Width), 1, "Open");
    Pattern("mnuFileOpen");
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    // 200 kV, L = Lpx * 25.4 / p.
    Pattern("mnuEditSampleInfo");
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText(QString::number(c.Lpx * 25.4 / c.Resolution, 'g', 15));
    fSampleInfo->TxtPixelSize->setText(QString::number(25400 / c.Resolution, 'g', 15));
    fSampleInfo->CmdOKSample->click();
    ASSERT_NEAR(CurrentPictureInfo.ScannerResolution, c.Resolution, 1e-3);
    ASSERT_GT(CurrentPictureInfo.ExperimentalInfo.Llambda, 0);
    plat.messages.clear();
  }
  // The Kikuchi-line window from the pattern window, the beam set at the cross-hair.
  frmMarkKikuchiLines* OpenWindowWithBeam(const KikuchiPatternCase& c) {
    Pattern("mnuKikuchi");
    EXPECT_NE(fMarkKikuchiLines, nullptr);
    PatternFileToBox(c.Beam[0], c.Beam[1], DisplayCentreX, DisplayCentreY);
    plat.AnswerMsgBox(MsgResult::OK, "Beam-direction was set");
    MenuItem(fMarkKikuchiLines, "mnuSetBeam")->trigger();
    plat.messages.clear();
    return fMarkKikuchiLines;
  }
  // One pair dragged on the pattern and added.
  void AddPair(frmMarkKikuchiLines* k, const std::array<int, 8>& l) {
    k->OptDarkLine->click();
    DragOnPattern(l[0], l[1], l[2], l[3]);
    k->OptBrightLine->click();
    DragOnPattern(l[4], l[5], l[6], l[7]);
    k->CmdAddKikuchi->click();
  }
  // Case c opened and calibrated, the Kikuchi-line window over it with the beam set, its three
  // pairs marked and its pattern data in `dir`: the window, ready for "Solve Here" (nullptr
  // where a step failed).
  frmMarkKikuchiLines* MarkedForTheSolve(const KikuchiPatternCase& c, const std::string& dir) {
    OpenCalibrated(c);
    if (testing::Test::HasFatalFailure()) return nullptr;
    frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
    if (!k) return nullptr;
    for (const auto& l : c.Lines) AddPair(k, l);
    SetKikuchiPatternData(dir);
    return k;
  }
  // The three pairs of case c marked and solved with every dialog answered.
  void MarkAndSolve(const KikuchiPatternCase& c, frmMarkKikuchiLines* k, const std::string& dir) {
    for (const auto& l : c.Lines) AddPair(k, l);
    ASSERT_EQ(KikuchiList.NKikuchiLines, 4);
    CurrentPictureInfo.EnvironmentFile.Drive.clear();
    CurrentPictureInfo.EnvironmentFile.Path = dir;
    SetKikuchiPatternData(dir);
    plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerFile(dir + "grain.orm", 1, "Orientation-Matrix");
    MenuItem(k, "mnuKLSolve")->trigger();
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(c.Rotations.size()));
    plat.messages.clear();
  }
  // Solution n (1..) chosen in the picker.
  void Choose(frmMarkKikuchiLines* k, int n) {
    WhenModal([n](QWidget* w) {
      auto* picker = qobject_cast<frmSelectSolutionKL*>(w);
      ASSERT_NE(picker, nullptr);
      EXPECT_EQ(picker->windowTitle().toStdString(), "Kikuchi solutions");
      picker->LstSolutions->setCurrentRow(n - 1);
      picker->CmdOK->click();
    });
    MenuItem(k, "mnuShowSelectedKL")->trigger();
    ASSERT_EQ(SelectedKikuchiSolution, n);
    QApplication::processEvents();
  }
  QLabel* KikuchiLabel(int i) const {
    return fSAED->Picture1->findChild<QLabel*>(QString("LblKikuchi_%1").arg(i));
  }
};

}  // namespace qv::test
