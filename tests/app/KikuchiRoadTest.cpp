// The Kikuchi-line indexing as a user meets it: a generated Cu pattern opened and calibrated,
// the Kikuchi-line window opened from the pattern window, the beam set at the cross-hair of a
// shifted view, three pairs dragged with the mouse and added, "Solve Here" with its dialogs,
// then the list, the report, the orientation-matrix file, the picker and the labels; the
// project saved and opened again gives the same store.
#include <QComboBox>
#include <QImage>
#include <QTextEdit>
#include <algorithm>

#include "support/ModalDialog.h"
#include "app/KikuchiRoadFixture.h"
#include "common/LongOperation.h"
#include "common/NumberText.h"
#include "pattern/Cumulation.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmHistogram.h"
#include "indexing/OrientationMatrixFile.h"
#include "indexing/frmTst.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// "Diff" and "Hough" from the Kikuchi-line window: each runs as a pass (no window takes input
// while helper threads hold the pattern); the difference replaces the pattern, the transform is
// drawn on the canvas.
TEST_F(KikuchiRoadTest, DifferenceAndHoughFromTheKikuchiWindowRunAsPasses) {
  RegisterHoughCanvas();  // as the application does
  OpenForTheKikuchiWindow(FlatBmp("small.bmp", 64));
  if (HasFatalFailure()) return;
  frmMarkKikuchiLines* k = fMarkKikuchiLines;
  plat.messages.clear();
  std::vector<bool> during;  // PassRunning() at each pending-events call
  plat.onDoEvents = [&] { during.push_back(PassRunning()); };
  const float flat = PatternPixels(10, 10);
  MenuItem(k, "mnuDiff")->trigger();
  ASSERT_FALSE(during.empty());
  EXPECT_TRUE(during.front());
  EXPECT_EQ(PatternPixels(10, 10), 1.0f);  // a flat region: difference 0, plus 1
  EXPECT_EQ(PatternPixels(64, 10), flat);  // the last row keeps its value
  EXPECT_FALSE(PassRunning());
  during.clear();
  MenuItem(k, "mnuHough")->trigger();
  plat.onDoEvents = nullptr;
  ASSERT_FALSE(during.empty());
  EXPECT_TRUE(during.front());
  EXPECT_FALSE(PassRunning());
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  frmTst* canvas = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<frmTst*>(w)) canvas = t;
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->Canvas().isNull());
}

// A difference image goes below 0 where the pattern falls; summed and saved, it is written
// without a word, scaled from its smallest value, and becomes the pattern in hand.
TEST_F(KikuchiRoadTest, ADifferenceImageIsSummedAndSaved) {
  OpenForTheKikuchiWindow(RingBmp("ring.bmp", 64, 64, 20));
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;  // the difference's rendering is not saved
  MenuItem(fMarkKikuchiLines, "mnuDiff")->trigger();
  plat.answerUnscripted = false;
  ASSERT_LT(*std::min_element(PatternPixels.Data(), PatternPixels.Data() + PatternPixels.Rows() * PatternPixels.Cols()),
            0.0f);
  plat.messages.clear();

  plat.AnswerMsgBox(MsgResult::OK, "Center the loaded patterns one-by-one");
  Pattern("mnuProcessCumulateStart");
  for (int i = 0; i < 2; ++i) fSAED->findChild<QPushButton*>("CmdCumulate")->click();
  ASSERT_EQ(CumulatedCount, 2);
  plat.messages.clear();
  const std::string sum = TempDir() + "sum.bmp";
  plat.AnswerFile(sum, 2, "Save Cumulated Pattern as ... ");
  plat.AnswerFile(TempDir() + "sum.dat", 2, "Save the common part of cumulated data as ... ");
  fSAED->findChild<QPushButton*>("CmdNoMoreToCumulate")->click();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_FALSE(CumulationActive);
  EXPECT_EQ(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, sum);
  // The sum's rendering spans the grey scale: its smallest value black, its largest white.
  std::ifstream in(sum, std::ios::binary);
  const Bytes bmp{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bmp.size(), 1078u);
  EXPECT_EQ(*std::min_element(bmp.begin() + 1078, bmp.end()), 0);
  EXPECT_EQ(*std::max_element(bmp.begin() + 1078, bmp.end()), 255);
}

// With the equalised display chosen in the histogram window, the difference image (below 0
// where the pattern falls, above the picture's largest level where it rises) is rendered
// through the same table and shown, without a word.
TEST_F(KikuchiRoadTest, ADifferenceImageIsShownWithTheEqualisedDisplay) {
  OpenForTheKikuchiWindow(RingBmp("ring.bmp", 64, 64, 20), [this] {
    Pattern("mnuEditHistogram");
    ASSERT_NE(fHistogram, nullptr);
    fHistogram->CmdEqualize->click();
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  ASSERT_FALSE(CurrentPictureInfo.LogDisplayFlag);
  const QImage before = fSAED->Picture1->Rendering();
  plat.messages.clear();
  MenuItem(fMarkKikuchiLines, "mnuDiff")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(plat.statusText, "Status");
  const float* px = PatternPixels.Data();
  const size_t n = PatternPixels.Rows() * PatternPixels.Cols();
  EXPECT_LT(*std::min_element(px, px + n), 0.0f);
  EXPECT_FALSE(fSAED->Picture1->Rendering().isNull());
  EXPECT_NE(fSAED->Picture1->Rendering(), before);
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
}

// The line transform of one project's pattern is not left on screen over the next project.
TEST_F(KikuchiRoadTest, TheLineTransformGoesWithItsProject) {
  RegisterHoughCanvas();  // as the application does
  auto canvasShown = [] {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* t = qobject_cast<frmTst*>(w); t && t->isVisible()) return true;
    return false;
  };
  OpenForTheKikuchiWindow(FlatBmp("first.bmp", 64));
  if (HasFatalFailure()) return;
  MenuItem(fMarkKikuchiLines, "mnuHough")->trigger();
  ASSERT_TRUE(canvasShown());
  plat.AnswerFile(FlatBmp("next.bmp", 48), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_EQ(CurrentPictureInfo.Size[0], 48);
  EXPECT_FALSE(canvasShown());
}

TEST_F(KikuchiRoadTest, MarkSolveChooseAndKeepTheSolutionsOfACuPattern) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  plat.AnswerFile(FlatBmp("Cu.bmp", c.Width), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  // Calibration in the sample-information window: 200 kV, L = Lpx * 25.4 / p, p = 600 ppi.
  Pattern("mnuEditSampleInfo");
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText(QString::number(c.Lpx * 25.4 / c.Resolution, 'g', 15));
  fSampleInfo->TxtPixelSize->setText(QString::number(25400 / c.Resolution, 'g', 15));
  fSampleInfo->CmdOKSample->click();
  ASSERT_NEAR(CurrentPictureInfo.ScannerResolution, 600, 1e-3);
  ASSERT_GT(CurrentPictureInfo.ExperimentalInfo.Llambda, 0);
  plat.messages.clear();

  Pattern("mnuKikuchi");
  frmMarkKikuchiLines* k = fMarkKikuchiLines;
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->isVisible());
  EXPECT_EQ(k->TxtMaxindex->text().toStdString(), "25");
  EXPECT_EQ(k->TxtdTolerance->text().toStdString(), "7");

  // A shifted view; the cross-hair on the beam.
  ViewShiftX = 12;
  ViewShiftY = -8;
  PatternFileToBox(c.Beam[0], c.Beam[1], DisplayCentreX, DisplayCentreY);
  plat.AnswerMsgBox(MsgResult::OK, "Beam-direction was set");
  MenuItem(k, "mnuSetBeam")->trigger();
  EXPECT_NEAR(KikuchiList.BeamX, c.Beam[0], 1e-3);
  EXPECT_NEAR(KikuchiList.BeamY, c.Beam[1], 1e-3);
  plat.messages.clear();

  for (const auto& l : c.Lines) {
    k->OptDarkLine->click();
    DragOnPattern(l[0], l[1], l[2], l[3]);
    k->OptBrightLine->click();
    DragOnPattern(l[4], l[5], l[6], l[7]);
    EXPECT_EQ(DarkLineX2, l[2]);
    EXPECT_EQ(BrightLineY2, l[7]);
    k->CmdAddKikuchi->click();
    EXPECT_TRUE(k->OptDarkLine->isChecked());
  }
  ASSERT_EQ(k->LstKikuchi->count(), 3);
  EXPECT_EQ(KikuchiList.NKikuchiLines, 4);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();

  const std::string dir = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = dir;
  CurrentPictureInfo.ExperimentalInfo.PhotoNumber = "0";
  CurrentPictureInfo.ExperimentalInfo.GoniometerTilt = CurrentPictureInfo.ExperimentalInfo.HolderTilt = 0;
  plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
  // While the solve asks, the user tries to open a project: refused, the solve goes on.
  bool tried = false;
  plat.onMessage = [&](const std::string& prompt) {
    if (tried || prompt.find("Do you want to continue ?") == std::string::npos) return;
    tried = true;
    Pattern("mnuFileOpenWorking");
  };
  plat.AnswerMsgBox(MsgResult::OK, "A Kikuchi solve is running");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  // What the Info window does not hold is asked for once, then typed.
  plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there: photo number, microscope type, pattern type, sample name, "
                                    "location, goniometer and holder tilts.");
  plat.AnswerInput("grain1", "Photo number");
  plat.AnswerInput("TEM", "Microscope");
  plat.AnswerInput("1", "Pattern Type");
  plat.AnswerInput("Cu foil", "Sample Name");
  plat.AnswerInput("edge", "Location");
  plat.AnswerInput("0", "Goniometer");
  plat.AnswerInput("12.5", "Holder");
  plat.AnswerFile(dir + "grain1.orm.orm", 1, "Orientation-Matrix");
  MenuItem(k, "mnuKLSolve")->trigger();
  plat.onMessage = nullptr;
  EXPECT_TRUE(tried);
  EXPECT_FALSE(KikuchiSolveRunning);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(std::count_if(plat.messages.begin(), plat.messages.end(),
                          [](const std::string& m) { return m.find("A Kikuchi solve is running") == 0; }),
            1);
  ASSERT_EQ(NOrientedKikuchiSolutions, 24);
  const OrientationMatrixFileData orm = ReadOrientationMatrixFile(dir + "grain1.orm");
  EXPECT_EQ(orm.Solutions.size(), 24u);
  EXPECT_EQ(orm.Head.PhotoNumber, "grain1");
  EXPECT_EQ(orm.Head.HolderTilt, 12.5f);
  const std::string report = DocumentWindows().Text(NDocuments);
  EXPECT_NE(report.find("Indexing of Cu"), std::string::npos);
  EXPECT_NE(report.find("24 / 24     KL-1: ("), std::string::npos);

  // Solved again, the same doubled name: grain1.orm now exists, and "No" to replacing it ends
  // the series at once, the file as it was, the question the only word of the series; the
  // solutions are still reported.
  {
    const auto bytes = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(dir + "grain1.orm");
    const int32_t documents = NDocuments;
    plat.messages.clear();
    plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerFile(dir + "grain1.orm.orm", 1, "Orientation-Matrix");
    plat.AnswerMsgBox(MsgResult::No, dir + "grain1.orm already exists.\r\nDo you want to replace it?");
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(bytes(dir + "grain1.orm"), before);
    EXPECT_FALSE(fs::exists(dir + "grain1.orm.orm"));
    ASSERT_EQ(plat.messages.size(), 2u);
    EXPECT_NE(plat.messages[0].find("Do you want to continue ?"), std::string::npos);
    EXPECT_EQ(plat.messages[1], dir + "grain1.orm already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(NOrientedKikuchiSolutions, 24);
    EXPECT_NE(DocumentWindows().Text(NDocuments).find("24 / 24     KL-1: ("), std::string::npos);
    EXPECT_GE(NDocuments, documents);
    plat.messages.clear();
  }

  // The picker: the third solution.
  WhenModal([](QWidget* w) {
    auto* picker = qobject_cast<frmSelectSolutionKL*>(w);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->LstSolutions->count(), 24);
    picker->LstSolutions->setCurrentRow(2);
    picker->CmdOK->click();
  });
  MenuItem(k, "mnuShowSelectedKL")->trigger();
  EXPECT_EQ(SelectedKikuchiSolution, 3);
  QApplication::processEvents();
  QApplication::processEvents();
  auto* label = fSAED->Picture1->findChild<QLabel*>("LblKikuchi_7");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), "Solution index : 3");
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(fSAED->Picture1->findChild<QLabel*>("LblKikuchi_3")->text().toStdString().rfind("g1  : ", 0), 0u);

  // Saved with the project, reset, opened again: the same store.
  const auto oriented = OrientedKikuchiSolutions;
  const auto pairs = KikuchiList.Pairs;
  const std::string project = dir + "Cu.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));
  plat.messages.clear();
  plat.AnswerFile(FlatBmp("other.bmp", 64), 1, "Open");
  Pattern("mnuFileOpen");
  EXPECT_EQ(NOrientedKikuchiSolutions, 0);
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(NOrientedKikuchiSolutions, 24);
  EXPECT_EQ(SelectedKikuchiSolution, 3);
  for (long i = 1; i <= 24; ++i) {
    EXPECT_EQ(OrientedKikuchiSolutions(i).g1, oriented(i).g1);
    EXPECT_EQ(OrientedKikuchiSolutions(i).TEMX, oriented(i).TEMX);
  }
  EXPECT_EQ(KikuchiList.Pairs[1].d, pairs[1].d);
  ASSERT_NE(fMarkKikuchiLines, nullptr);
  EXPECT_EQ(fMarkKikuchiLines->LstKikuchi->count(), 3);
  // The chosen solution's label is shown again over the picture box, which takes no mouse
  // now: it is read in its own colours, not greyed out.
  QApplication::processEvents();
  ASSERT_TRUE(KikuchiLabel(7)->isVisible());
  ASSERT_FALSE(fSAED->Picture1->isEnabled());
  {
    const QImage image = KikuchiLabel(7)->grab().toImage();
    int darkest = 255;
    for (int y = 2; y < image.height() - 2; ++y)  // the text, inside the frame
      for (int x = 2; x < image.width() - 2; ++x) darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    EXPECT_LT(darkest, 80);
  }

  // The overlay of the Kikuchi-band indices switched off from the pattern window's Overlay
  // menu, saved and opened again: it stays off, as saved (the solutions switched it on).
  QApplication::processEvents();  // (the labels placed after the grab's painting)
  QAction* overlay = MenuItem(fSAED, "mnuOverlayKikuchi");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->isChecked());
  overlay->trigger();
  ASSERT_FALSE(OverlayKikuchiFlag);
  QApplication::processEvents();
  ASSERT_FALSE(KikuchiLabel(7)->isVisible());
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  plat.AnswerFile(FlatBmp("other.bmp", 64), 1, "Open");
  Pattern("mnuFileOpen");
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(NOrientedKikuchiSolutions, 24);
  EXPECT_FALSE(OverlayKikuchiFlag);
  EXPECT_FALSE(MenuItem(fSAED, "mnuOverlayKikuchi")->isChecked());
  QApplication::processEvents();
  EXPECT_FALSE(KikuchiLabel(7)->isVisible());
}

// "Solve Here" explains what its question counts, and takes the pattern's data from the Info
// window: filled there (tilts of 0 included), the orientation-matrix file is written without a
// question; with only the location left empty, that alone is named, and "No" writes the file
// without it.
TEST_F(KikuchiRoadTest, SolveExplainsItsCountsAndTakesThePatternDataFromTheInfoWindow) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  OpenCalibrated(c);
  Pattern("mnuEditSampleInfo");
  fSampleInfo->TxtFilmNo->setText("grain7");
  fSampleInfo->CmbMicroscopeType->setEditText("TEM");
  fSampleInfo->LstPatternType->setCurrentRow(0);  // SAED
  fSampleInfo->SampleName->setPlainText("Cu foil");
  fSampleInfo->TxtGoniometerTilt->setText("0");
  fSampleInfo->TxtHolderTilt->setText("0");
  fSampleInfo->CmdOKSample->click();
  frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
  ASSERT_NE(k, nullptr);
  for (const auto& l : c.Lines) AddPair(k, l);
  const std::string dir = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = dir;
  plat.messages.clear();
  plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerMsgBox(MsgResult::No, "Not filled in there: location.\r\n");
  plat.AnswerFile(dir + "grain7.orm", 1, "Orientation-Matrix");
  MenuItem(k, "mnuKLSolve")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_GE(plat.messages.size(), 2u);
  // The counts, said in words.
  std::string counts = "Planes of the model whose spacing fits the measured one (within 7 %, indices up to 25):";
  double triangles = 1;
  for (int n = 0; n < 3; ++n) {
    counts += "\r\n   line pair " + std::to_string(n + 1) + " (d = " +
              FormatNumber(KikuchiList.Pairs[static_cast<size_t>(n)].d, "##0.000") + " Angstrom): " +
              std::to_string(n == 0 ? NKikuchiCandidates1 : n == 1 ? NKikuchiCandidates2 : NKikuchiCandidates3) +
              " planes";
    triangles *= n == 0 ? NKikuchiCandidates1 : n == 1 ? NKikuchiCandidates2 : NKikuchiCandidates3;
  }
  EXPECT_EQ(plat.messages[0], counts + "\r\nThe search tries every triangle of one plane of each pair against the "
                                       "measured angles: " + NumText(triangles) +
                                  " triangles.\r\nDo you want to continue ?");
  EXPECT_EQ(plat.messages[1],
            "The orientation-matrix file records the pattern's data as the Info window (Edit Sample Information) "
            "holds them. Not filled in there: location.\r\nYes: type them now (they are kept with the pattern); No: "
            "write the file without them; Cancel: write no file.");
  const OrientationMatrixFileData orm = ReadOrientationMatrixFile(dir + "grain7.orm");
  EXPECT_EQ(orm.Head.PhotoNumber, "grain7");
  EXPECT_EQ(orm.Head.MicroscopeType, "TEM");
  EXPECT_EQ(orm.Head.PatternType, 1);
  EXPECT_EQ(orm.Head.SampleName, "Cu foil");
  EXPECT_EQ(orm.Head.Location, "");
  EXPECT_EQ(orm.Head.GoniometerTilt, 0);
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
}

}  // namespace
}  // namespace qv::test
