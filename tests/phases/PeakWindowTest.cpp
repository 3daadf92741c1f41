// The peak search through the real windows: a gold ring pattern opened, calibrated and
// integrated, "Find &Peaks" with its dialog, and the peak list beside the chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <fstream>

#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/PeakSearch.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "phases/WilsonEstimate.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "common/NumberText.h"
#include "support/TypedNumbers.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

constexpr int kSide = 512;

class PeakWindow : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    PeakSearchedDistr = "Gross";
    PeakWidthInt = 5;
    FilterSigmaMultiplier = 3;
    PeakWidthFoundFlag = false;
    NetExistFlag = false;
  }
  void ResetHooks() override {
    if (auto* f = LoadedInstance<frmFilter>()) f->Unload();
    RadialHooks = {};
    CalcQHook = nullptr;
    PeakSearchValleys = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
  }
  // Gold's rings (111), (200), (220), (311), (222) [pixels] at 200 kV, L = 1000 mm, 100 um pixels.
  static double Lambda() { return 12.26 / std::sqrt(1000 * 200 * (1 + 0.0009788 * 200)); }
  static std::vector<double> GoldRadii() {
    std::vector<double> r;
    for (int n : {3, 4, 8, 11, 12})
      r.push_back(RpixelfromQ1pernm(62.8318530717958 * std::sqrt(double(n)) / 4.0782, 1000 * Lambda(), 254, Lambda()));
    return r;
  }
  void OpenGoldPattern() {
    std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette())));
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
  }
  static frmFilter* OpenDialog() {
    fChart->MenuEntry("mnuProcessFindPeaks")->trigger();
    return LoadedInstance<frmFilter>();
  }
  static std::vector<std::string> ListLines() {
    std::vector<std::string> v;
    for (int i = 0; i < fChart->d_values->count(); ++i) v.push_back(fChart->d_values->item(i)->text().toStdString());
    return v;
  }
};

TEST_F(PeakWindow, FindPeaksListsTheGoldRings) {
  OpenGoldPattern();
  frmFilter* f = OpenDialog();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->IsShown());
  // Kinds that exist (no corrected pattern: no "Gross from Corrected"); the width preset
  // from the calibrated axis is odd.
  ASSERT_GE(f->LstBasedOn->count(), 1);
  EXPECT_EQ(f->LstBasedOn->item(0)->text(), "Gross");
  EXPECT_TRUE(f->LstBasedOn->findItems("Gross from Corrected", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(f->LstBasedOn->currentRow(), 0);
  EXPECT_EQ(f->HScrWidth->value() % 2, 1);
  EXPECT_EQ(f->TxtWidth->text().toInt(), f->HScrWidth->value());
  // The text boxes and the bars follow each other.
  f->TxtWidth->setText("7");
  EXPECT_EQ(f->HScrWidth->value(), 7);
  // Narrow enough to part the rings (311) and (222), 9 channels apart.
  f->HScrWidth->setValue(3);
  EXPECT_EQ(f->TxtWidth->text(), "3");
  f->VsrcFilterSigmaMultiplier->setValue(25);
  EXPECT_EQ(f->TxtMultiplier->text(), "2.5");
  f->TxtMultiplier->setText("3");
  EXPECT_EQ(f->VsrcFilterSigmaMultiplier->value(), 30);

  f->CmdSearch->click();
  EXPECT_EQ(LoadedInstance<frmFilter>(), nullptr);
  EXPECT_EQ(PeakWidthInt, 3);
  EXPECT_FLOAT_EQ(FilterSigmaMultiplier, 3.0f);
  EXPECT_TRUE(ShowPeaks);
  EXPECT_TRUE(PeaksIdentified);
  const auto radii = GoldRadii();
  ASSERT_EQ(IdentifiedPeakCount, static_cast<int>(radii.size()));
  for (size_t k = 0; k < radii.size(); ++k) EXPECT_NEAR(PeakTable(3 * long(k) + 2), radii[k], 0.5) << k;

  // The list: three heading lines, then radius and d of every ring.
  const auto lines = ListLines();
  ASSERT_EQ(lines.size(), radii.size() + 3);
  EXPECT_TRUE(fChart->d_values->isVisible());
  EXPECT_EQ(lines[2], "R [pix] d [A]");
  EXPECT_EQ(lines[0].rfind("With 254 [dpi] and", 0), 0u);
  const double d111 = 4.0782 / std::sqrt(3.0);
  const std::string first = lines[3];
  EXPECT_EQ(first.rfind(" " + std::to_string(static_cast<long>(PeakTable(2))) + "      ", 0), 0u) << first;
  EXPECT_NEAR(std::stod(first.substr(first.rfind(' '))), d111, 0.01) << first;
  EXPECT_TRUE(MenuItem(fChart, "mnuProcessSchematic")->isEnabled());

  // Backspace with the second and third ring selected deletes them.
  fChart->d_values->item(4)->setSelected(true);
  fChart->d_values->item(5)->setSelected(true);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
  QApplication::sendEvent(fChart->d_values, &key);
  EXPECT_EQ(IdentifiedPeakCount, static_cast<int>(radii.size()) - 2);
  EXPECT_NEAR(PeakTable(5), radii[3], 0.5);
  EXPECT_EQ(ListLines().size(), radii.size() + 1);
}

// Texts that are no number or lie outside the bars' ranges are refused with the range that
// is allowed; the dialog stays and nothing is searched.
TEST_F(PeakWindow, TheDialogRefusesWidthsAndMultipliersOutsideTheirRanges) {
  OpenGoldPattern();
  frmFilter* f = OpenDialog();
  ASSERT_NE(f, nullptr);
  const int width = PeakWidthInt;
  const float multiplier = FilterSigmaMultiplier;
  struct Case {
    const char *width, *multiplier, *message;
  };
  const Case cases[] = {
      {"abc", "3", "The width of the filter must be a whole number from 3 to 49 channels; 'abc' cannot be used."},
      {"200", "3", "The width of the filter must be a whole number from 3 to 49 channels; '200' cannot be used."},
      {"-1", "3", "The width of the filter must be a whole number from 3 to 49 channels; '-1' cannot be used."},
      {"7.5", "3", "'7.5' cannot be used"},
      {"7", "-1", "The multiplier of sigma must be a number from 1 to 4; '-1' cannot be used."},
      {"7", "x", "The multiplier of sigma must be a number from 1 to 4; 'x' cannot be used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    f->TxtWidth->setText(c.width);
    f->TxtMultiplier->setText(c.multiplier);
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    f->CmdSearch->click();
    EXPECT_EQ(plat.messages.size(), 1u);
    plat.messages.clear();
    EXPECT_EQ(LoadedInstance<frmFilter>(), f);
    EXPECT_EQ(PeakWidthInt, width);
    EXPECT_FLOAT_EQ(FilterSigmaMultiplier, multiplier);
  }
  f->TxtWidth->setText("7");
  f->TxtMultiplier->setText("2.5");
  f->CmdSearch->click();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(LoadedInstance<frmFilter>(), nullptr);
  EXPECT_EQ(PeakWidthInt, 7);
  EXPECT_FLOAT_EQ(FilterSigmaMultiplier, 2.5f);
}

// Texts typed into the width and the multiplier about the ends of what a number can hold:
// the bar beside each box follows a number as strtod reads it (held to its range) and keeps
// its value for any other text; the search then refuses what it cannot take naming the box,
// saying when the number lies beyond what a number can hold, and nothing is searched.
TEST_F(PeakWindow, TypedWidthsAndMultipliersAreTakenAsTheyReadOrRefused) {
  OpenGoldPattern();
  frmFilter* f = OpenDialog();
  ASSERT_NE(f, nullptr);
  const int width = PeakWidthInt;
  const float multiplier = FilterSigmaMultiplier;
  struct Box {
    QLineEdit* text;
    QScrollBar* bar;
    double scale;      // bar units per unit typed
    const char* kept;  // the text typed first, taken
    const char* named;
  };
  const Box boxes[] = {{f->TxtWidth, f->HScrWidth, 1, "11", "The width of the filter"},
                       {f->TxtMultiplier, f->VsrcFilterSigmaMultiplier, 10, "2.5", "The multiplier of sigma"}};
  int refused = 0;
  for (const Box& box : boxes)
    for (const std::string& text : TypedNumberTexts()) {
      SCOPED_TRACE(std::string(box.named) + " '" + text + "'");
      for (const Box& each : boxes) each.text->setText(each.kept);
      const int before = box.bar->value();
      box.text->setText(QString::fromStdString(text));
      const std::optional<double> v = StrtodReading(text);
      const double held = v ? std::clamp(*v * box.scale, double(box.bar->minimum()), double(box.bar->maximum())) : 0;
      EXPECT_EQ(box.bar->value(), v ? static_cast<int>(std::nearbyint(held)) : before);
      // Taken by the search: a whole width or a multiplier within the bar's range.
      if (v && *v * box.scale >= box.bar->minimum() && *v * box.scale <= box.bar->maximum() &&
          (box.scale != 1 || *v == std::floor(*v)))
        continue;
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, box.named);
      f->CmdSearch->click();
      ASSERT_EQ(plat.messages.size(), 1u);
      if (!ParseNumberRangeFault(text).empty())
        EXPECT_NE(plat.messages[0].find("' cannot be used: " + ParseNumberRangeFault(text) + ". Please correct"),
                  std::string::npos)
            << plat.messages[0];
      ASSERT_EQ(LoadedInstance<frmFilter>(), f);
      EXPECT_EQ(PeakWidthInt, width);
      EXPECT_FLOAT_EQ(FilterSigmaMultiplier, multiplier);
      ++refused;
    }
  EXPECT_GT(refused, 400);
}

TEST_F(PeakWindow, ADialogKindThatNoLongerExistsFallsBackToGross) {
  OpenGoldPattern();
  fChart->MenuEntry("mnuProcessConvertToGrossIntegral")->trigger();
  PeakSearchedDistr = "Net";
  frmFilter* f = OpenDialog();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->LstBasedOn->currentRow(), 0);
  // The list proposes; only a search takes the kind chosen: the opening and a kind chosen,
  // then cancelled, leave the one searched before.
  EXPECT_EQ(PeakSearchedDistr, "Net");
  ASSERT_EQ(f->LstBasedOn->item(1)->text(), "Gross Integral");
  f->LstBasedOn->setCurrentRow(1);
  f->CmdCancelSearch->click();
  EXPECT_EQ(PeakSearchedDistr, "Net");
  EXPECT_EQ(LoadedInstance<frmFilter>(), nullptr);
  f = OpenDialog();
  ASSERT_NE(f, nullptr);
  f->LstBasedOn->setCurrentRow(1);
  f->CmdSearch->click();
  EXPECT_EQ(PeakSearchedDistr, "Gross Integral");
}

// "Gross from Corrected" chosen in the dialog, and its corrected pattern erased while the
// dialog is open: the search is refused in the user's words, naming the distribution and how
// it is made, the dialog stays open and the peaks are those found before. An integration made
// after the dialog was left searches the distribution it has just made, without a word.
TEST_F(PeakWindow, ADistributionNotCalculatedIsRefusedInTheUsersWords) {
  OpenGoldPattern();
  frmFilter* f = OpenDialog();
  ASSERT_NE(f, nullptr);
  f->CmdSearch->click();
  ASSERT_GT(IdentifiedPeakCount, 0);
  const auto peaks = PeakTable.Vector();
  const int found = IdentifiedPeakCount;
  // A corrected pattern (noise filtered, its rendering not saved) and its gross distribution.
  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist. Do you want to use the measured pattern?");
  plat.answerUnscripted = true;
  MenuItem(w, "mnuProcessFilterNoise")->trigger();
  plat.answerUnscripted = false;
  fChart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->trigger();
  ASSERT_TRUE(GrossFromCorrectedExistFlag);

  f = OpenDialog();
  ASSERT_NE(f, nullptr);
  MenuItem(w, "mnuProcessEraseCorrected")->trigger();
  ASSERT_FALSE(GrossFromCorrectedExistFlag);
  QListWidgetItem* corrected = f->LstBasedOn->item(1);
  ASSERT_EQ(corrected->text(), "Gross from Corrected");
  QTest::mouseClick(f->LstBasedOn->viewport(), Qt::LeftButton, {}, f->LstBasedOn->visualItemRect(corrected).center());
  ASSERT_EQ(f->LstBasedOn->currentItem(), corrected);
  plat.messages.clear();
  const std::string refusal =
      "There are no peaks to search in \"Gross from Corrected\": this distribution has not been calculated. It is "
      "calculated from a corrected pattern (a mask applied, a filter or the background correction) with menu "
      "'Process' 'Calculate Gross Distribution from Corrected Pattern'. Choose another distribution in the list, or "
      "calculate this one first.";
  EXPECT_EQ(PeakSearchRefusal("Gross from Corrected"), refusal);
  plat.AnswerMsgBox(MsgResult::OK, refusal);
  QTest::mouseClick(f->CmdSearch, Qt::LeftButton);
  EXPECT_EQ(plat.messages, std::vector<std::string>{refusal});
  EXPECT_EQ(LoadedInstance<frmFilter>(), f);
  EXPECT_EQ(IdentifiedPeakCount, found);
  EXPECT_EQ(PeakTable.Vector(), peaks);
  f->CmdCancelSearch->click();

  plat.messages.clear();
  plat.answerUnscripted = true;  // the integration's notes
  MenuItem(w, "mnuProcessRadial")->trigger();
  plat.answerUnscripted = false;
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Error"), std::string::npos) << m;
  EXPECT_EQ(PeakSearchedDistr, "Gross");
  EXPECT_GT(IdentifiedPeakCount, 0);
}

TEST_F(PeakWindow, WidthPresetsAreOddWithinThreeToFortyNine) {
  // Without a calibrated axis the stored width is offered, made odd and held to 3..49.
  QAxisValidFlag = false;
  struct Case {
    int16_t stored;
    int shown;
  };
  for (const Case& c : {Case{5, 5}, Case{8, 9}, Case{1, 3}, Case{60, 49}}) {
    PeakWidthInt = c.stored;
    frmFilter* f = TheInstance<frmFilter>();
    EXPECT_EQ(f->HScrWidth->value(), c.shown) << c.stored;
    EXPECT_EQ(f->TxtWidth->text().toInt(), c.shown) << c.stored;
    f->CmdCancelSearch->click();
    EXPECT_EQ(LoadedInstance<frmFilter>(), nullptr);
  }
}

TEST_F(PeakWindow, MarkerFilesJoinTheMarkerSet) {
  OpenGoldPattern();
  for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
  NMarkers = 0;
  MinInttoShow = 1;
  const std::string edm = TempDir() + "gold.edm";
  std::ofstream(edm, std::ios::binary) << "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n"
                                          "2.0391,52.1,\"(2 0 0)\"\r\n";
  plat.AnswerFile(edm, 2, "Open ... + Select default Drive and Path for Marker files.");
  fChart->MenuEntry("mnuMarkerAddEDM")->trigger();
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).Name, "gold");
  EXPECT_EQ(Markers(1).Source, "EDM");
  EXPECT_NEAR(Markers(1).Position(1), GoldRadii()[0], 0.2);
  EXPECT_EQ(Markers(1).Label(2), "(2 0 0)");
  EXPECT_TRUE(ShowMarkers);

  // A text marker from another folder; the same name again is refused with a message.
  const std::string xrd = TempDir() + "au.xrd";
  std::ofstream(xrd, std::ios::binary) << "2.3546,100\r\n";
  plat.AnswerFile(xrd, 2, "Open");
  fChart->MenuEntry("mnuMarkerAddTxt")->trigger();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(2).Source, "XRD");
  plat.AnswerFile(xrd, 2, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "A marker named au is already shown.");
  fChart->MenuEntry("mnuMarkerAddTxt")->trigger();
  EXPECT_EQ(NMarkers, 2);
  // A cancelled dialog leaves the set as it was.
  plat.CancelFile("Open");
  fChart->MenuEntry("mnuMarkerAddEDM")->trigger();
  EXPECT_EQ(NMarkers, 2);
  for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
  NMarkers = 0;
}

// A marker file chosen in another folder and refused (a spacing not above 0, an intensity
// beyond 100, no numbers, no lines, one that cannot be read, the name of a marker shown
// already) leaves the marker folder of the settings where it was, as the dialog's Cancel
// does, for the electron-diffraction and the text markers alike; it moved to the refused
// file's folder. A file read and taken from there then moves it.
TEST_F(PeakWindow, AMarkerFileRefusedLeavesTheMarkerFolder) {
  OpenGoldPattern();
  for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
  NMarkers = 0;
  MinInttoShow = 1;
  const std::string settled = TempDir() + "settled/", elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(settled);
  std::filesystem::create_directories(elsewhere);
  const std::string shown = elsewhere + "gold.xrd";
  std::ofstream(shown, std::ios::binary) << "2.3546,100\r\n";
  const std::pair<const char*, const char*> contents[] = {
      {"a spacing not above 0", "-2.3546,100\r\n"},
      {"an intensity beyond 100", "2.3546,150\r\n"},
      {"no numbers", "a picture, say\r\n"},
      {"no lines", ""},
  };
  struct Kind {
    const char* command;
    std::string* drive;
    std::string* path;
    const char* ext;
  };
  for (const Kind& k : {Kind{"mnuMarkerAddEDM", &Drive_EDM, &Path_EDM, ".edm"},
                        Kind{"mnuMarkerAddTxt", &Drive_XRDMarker, &Path_XRDMarker, ".xrd"}}) {
    SCOPED_TRACE(k.command);
    Drive_EDM.clear();
    Drive_XRDMarker.clear();
    Path_EDM = Path_XRDMarker = settled;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, content] : contents) {
      const std::string path = elsewhere + "refused" + std::to_string(files.size()) + k.ext;
      std::ofstream(path, std::ios::binary) << content;
      files.emplace_back(name, path);
    }
    files.emplace_back("a folder", elsewhere + "folder" + k.ext);
    std::filesystem::create_directories(files.back().second);
    if (NMarkers == 1) files.emplace_back("the name of a marker shown", shown);
    for (const auto& [name, path] : files) {
      SCOPED_TRACE(name);
      plat.messages.clear();
      plat.AnswerFile(path, 2, "Open");
      plat.answerUnscripted = true;
      fChart->MenuEntry(k.command)->trigger();
      plat.answerUnscripted = false;
      EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
      EXPECT_EQ(*k.drive + *k.path, settled);
      EXPECT_EQ(NMarkers, std::string(k.ext) == ".edm" ? 0 : 1);
    }
    if (NMarkers == 0) {
      plat.AnswerFile(shown, 2, "Open");
      fChart->MenuEntry(k.command)->trigger();
      ASSERT_EQ(NMarkers, 1);
      EXPECT_EQ(*k.drive + *k.path, elsewhere);
    }
  }
  for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
  NMarkers = 0;
}

}  // namespace
}  // namespace qv::test
