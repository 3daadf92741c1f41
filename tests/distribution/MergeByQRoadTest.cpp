// Merging compare memories through the real windows, on the ring pattern integrated on 182
// channels: files loaded into memories from the File menu, "Add to Merged ..." from the
// Process menu, the source clicked in the frame's list, the normalisation window typed into
// the input boxes, the project saved from the pattern window's File menu.
// - A memory on the merged distribution's own grid is merged point by point: the saved
//   [Merged] block is, byte for byte, the one the program saved before merging read the
//   source at the merged points' Q.
// - A memory that starts at the same Q with 1.2 times the spacing is read at the merged
//   points' own Q (by point index it was met ever further out): the values
//   tools/gen_merge_grid_expected.py (numpy) writes, the points beyond its last Q unchanged.
// - A memory that starts at another Q is refused with the calibrations' message, as ever.
// - X-ray scans as other programs write them (tools/gen_xrd_scans.py, numpy): a plain
//   two-column ".xy" scan is refused with the whole header a scan needs; under that header
//   its own lines load, at numpy's Q; two scans of one sample over adjoining ranges are
//   refused for merging in words: where each begins and what merging needs.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "chart/ChartWindows.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "project/ProjectFile.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ProjectState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

std::string TestData() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data");
}

std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a project's block "[name]" ... "[name End]".
std::string Block(const std::string& project, const std::string& name) {
  const std::string open = "\"[" + name + "]\"\r\n", close = "\"[" + name + " End]\"\r\n";
  const size_t begin = project.find(open);
  if (begin == std::string::npos) return {};
  const size_t end = project.find(close, begin);
  return end == std::string::npos ? std::string() : project.substr(begin, end + close.size() - begin);
}

// The values of tools/gen_merge_grid_expected.py.
struct MergeReference {
  std::vector<double> grid, same, spaced;
  long reach = 0;
};

MergeReference ReadMergeReference() {
  std::ifstream in(TestData() + "/distribution/merge_grid.txt");
  MergeReference ref;
  std::string line;
  auto values = [](std::istringstream& s) {
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    return v;
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    long a = 0, b = 0;
    s >> tag;
    if (tag == "grid") ref.grid = values(s);
    if (tag == "same") s >> a >> b, ref.same = values(s);
    if (tag == "spaced") s >> a >> b, ref.spaced = values(s);
    if (tag == "reach") s >> ref.reach;
  }
  return ref;
}

class MergeByQRoad : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    MultiCompClear();
    ref = ReadMergeReference();
    ASSERT_EQ(ref.grid.size(), 182u);
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_FALSE(MergedExistFlag);
    // The premise of the reference: the channels' Q.
    ASSERT_EQ(Rdim, 182);
    for (long i = 1; i <= Rdim; ++i) ASSERT_NEAR(QAxis(i), ref.grid[size_t(i - 1)], 1e-12 * QAxis(i)) << i;
    Drive_distribution.clear();
    Path_distribution = TempDir();
  }
  void ResetHooks() override {
    ForgetDistributionWindow();
  }

  QAction* Item(const char* name, int index = -1) {
    QAction* a = fChart->MenuEntry(name, index);
    EXPECT_NE(a, nullptr) << name << " " << index;
    return a;
  }
  // File > Load Distribution Data > To Compare Memory m.
  void Load(int m, const std::string& file) {
    plat.AnswerFile(TestData() + "/distribution/" + file, 1, "Open");
    Item("mnuFileLoadToIndividualMemory", m)->trigger();
    ASSERT_GE(NCompareMemories, m);
  }
  // "Add to Merged ..." and a click on the source in the frame's list; the normalisation
  // window a..b typed when a merged distribution exists, and the message the merge ends with.
  void Merge(const std::string& source, const char* a = nullptr, const char* b = nullptr,
             const std::string& message = {}) {
    Item("mnuMergeWith")->trigger();
    ASSERT_TRUE(fChart->FrmMergeSource->isVisibleTo(fChart));
    QListWidget* list = fChart->LstMergeSource;
    const auto found = list->findItems(QString::fromStdString(source), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << source;
    if (a) plat.AnswerInput(std::string(a), "Enter Starting channel number for nomalization");
    if (b) plat.AnswerInput(std::string(b), "Enter Ending channel number for nomalization");
    if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    EXPECT_FALSE(fChart->FrmMergeSource->isVisibleTo(fChart));
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  // Saves the project from the pattern window's File menu; its text.
  std::string SavedProject(const std::string& name) {
    const std::string project = TempDir() + name;
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking")->trigger();
    return FileText(project);
  }
  std::vector<double> Merged() const {
    std::vector<double> v;
    for (long i = 1; i <= NPointsInMerged; ++i) v.push_back(MergedY(i));
    return v;
  }

  MergeReference ref;
};

TEST_F(MergeByQRoad, MemoriesAreMergedByTheirQ) {
  Load(1, "memgrid_channels_k-Gross.dat");
  Load(2, "merge_same_k-Gross.dat");
  Load(3, "merge_spaced_k-Gross.dat");
  Load(4, "memgrid_wide_k-Gross.dat");
  ASSERT_EQ(NCompareMemories, 4);
  ASSERT_EQ(NPointsInMemory(3), 120);

  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  Merge("Memory-1");
  ASSERT_TRUE(MergedExistFlag);
  ASSERT_EQ(NPointsInMerged, 182);
  const double first = MergedR_to_QConst;
  EXPECT_EQ(first, CompareX(1, 1));

  // On the merged distribution's own grid: point by point, as ever.
  Merge("Memory-2", "30", "80");
  ASSERT_EQ(fChart->LstAlreadyMerged->count(), 2);
  for (long i = 1; i <= NPointsInMerged; ++i)
    ASSERT_NEAR(MergedY(i), ref.same[size_t(i - 1)], 1e-12 * ref.same[size_t(i - 1)]) << i;
  const std::string block = Block(SavedProject("same.qve"), "Merged");
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(block, FileText(TestData() + "/distribution/merge_same_block.txt"));

  // The same first Q, 1.2 times the spacing: read at each merged point's Q, up to the
  // memory's last Q.
  const std::vector<double> before = Merged();
  Merge("Memory-3", "40", "100");
  ASSERT_EQ(fChart->LstAlreadyMerged->count(), 3);
  ASSERT_EQ(NPointsInMerged, 182);
  for (long i = 1; i <= NPointsInMerged; ++i) {
    const double e = ref.spaced[size_t(i - 1)];
    if (i > ref.reach) ASSERT_EQ(MergedY(i), before[size_t(i - 1)]) << "beyond the memory, point " << i;
    else ASSERT_NEAR(MergedY(i), e, 1e-9 * e) << i;
  }
  EXPECT_EQ(MergedName, "memgrid_channels_k-Gross + merge_same_k-Gross + merge_spaced_k-Gross");
  // Kept in the project as merged.
  const std::string saved = SavedProject("spaced.qve");
  EXPECT_NE(Block(saved, "Merged").find("\r\n" + ItemDouble(MergedX(100)) + "," + ItemDouble(MergedY(100)) + "\r\n"),
            std::string::npos);

  // Another first Q: the calibrations' message, nothing merged.
  const std::vector<double> after = Merged();
  plat.AnswerMsgBox(MsgResult::OK, "Different calibrations. => Abort\r\nMemory-4 (memgrid_wide_k-Gross) begins at Q = " +
                                       FormatNumber(CompareX(1, 4), "0.0000") + " 1/nm, the merged distribution at Q = " +
                                       FormatNumber(first, "0.0000") + " 1/nm.\r\nMerging needs");
  Merge("Memory-4");
  EXPECT_EQ(Merged(), after);
  EXPECT_EQ(fChart->LstAlreadyMerged->count(), 3);
  // The block is as it was, naming the source last merged.
  const std::string refused = Block(SavedProject("wide.qve"), "Merged");
  EXPECT_EQ(refused.substr(0, 24), "\"[Merged]\"\r\n\"Memory-3\"\r\n");
  EXPECT_TRUE(refused == Block(saved, "Merged"));
}

// A project whose merged distribution is shown without a name asks for it as it is drawn.
// "Cancel" leaves the name and the question as they were: the project saved again is its
// file, nothing offered for saving, and the next redraw asks again; a name left empty by
// "OK" is not asked for again; a name given is the project's, offered for saving.
TEST_F(MergeByQRoad, TheNameOfTheMergedDistributionIsAskedUntilAnswered) {
  Load(1, "memgrid_channels_k-Gross.dat");
  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  Merge("Memory-1");
  ASSERT_EQ(MergedName, "memgrid_channels_k-Gross");
  ASSERT_TRUE(ShowMergedFlag);
  std::string text = SavedProject("unnamed.qve");
  const std::string name = "\r\n\"memgrid_channels_k-Gross\"\r\n";
  const size_t at = text.find(name, text.find("\"[Merged]\""));
  ASSERT_NE(at, std::string::npos);
  text.replace(at, name.size(), "\r\n\"\"\r\n");
  const std::string unnamed = TempDir() + "unnamed.qve";
  std::ofstream(unnamed, std::ios::binary) << text;
  const char* question = "Enter name for Merged Distribution";
  const auto asked = [&] { return std::count(plat.messages.begin(), plat.messages.end(), question); };
  // The project opened from the pattern window's File menu, the question of the name answered.
  const auto openAnswering = [&](std::optional<std::string> answer) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(unnamed, 1, "Open");
    plat.AnswerInput(std::move(answer), question);
    Pattern("mnuFileOpenWorking")->trigger();
  };
  // A redraw of the chart by the user: the curves shown chosen again.
  const auto redraw = [&] {
    Item("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    fShow->CmdOKShow->click();
  };

  openAnswering(std::nullopt);
  EXPECT_EQ(plat.PendingAnswers(), 0u) << "the name was not asked for";
  EXPECT_EQ(MergedName, "");
  EXPECT_FALSE(MergedNameAsked);
  EXPECT_FALSE(ProjectChanged);
  EXPECT_TRUE(SavedProject("unnamed.qve") == text) << "the project saved again differs";
  // Asked again, and left empty by "OK": not asked at the redraws after it.
  plat.messages.clear();
  plat.AnswerInput(std::string(), question);
  redraw();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  redraw();
  redraw();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(MergedName, "");

  // Cancelled at the opening again, and a name given at the next redraw: the project's,
  // offered for saving and saved.
  openAnswering(std::nullopt);
  plat.AnswerInput(std::string("Gold, two rings"), question);
  redraw();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(MergedName, "Gold, two rings");
  EXPECT_TRUE(ProjectChanged);
  EXPECT_NE(SavedProject("named.qve").find("\r\n\"Gold, two rings\"\r\n"), std::string::npos);
}

// A memory with no positive intensity over the normalisation window (zeros there, as behind a
// beam stop, or below 0 throughout) is refused in words: the merged values at or above the
// window's mean were divided by its ratio, infinite or turned below 0, and kept in the project.
TEST_F(MergeByQRoad, AMemoryWithNoPositiveIntensityOverTheWindowIsRefused) {
  const std::string text = FileText(TestData() + "/distribution/memgrid_channels_k-Gross.dat");
  const size_t data = text.find("Deviation\"\r\n") + 12;
  // The memory file with the intensity of point i (from 1) made f(i).
  const auto variant = [&](const std::string& name, const std::function<double(long, double)>& f) {
    std::istringstream in(text.substr(data));
    std::string out = text.substr(0, data);
    long i = 0;
    for (std::string line; std::getline(in, line);) {
      double k = 0, y = 0;
      if (std::sscanf(line.c_str(), "%lf,%lf", &k, &y) != 2) continue;
      out += ItemDouble(k) + "," + ItemDouble(f(++i, y)) + ",0\r\n";
    }
    const std::string file = TempDir() + name;
    std::ofstream(file, std::ios::binary) << out;
    return file;
  };
  const std::string zeros = variant("merge_zeros.dat", [](long i, double y) { return i >= 30 && i <= 80 ? 0 : y; });
  const std::string below = variant("merge_below.dat", [](long, double y) { return -y; });
  Load(1, "memgrid_channels_k-Gross.dat");
  for (const std::string& file : {zeros, below}) {
    plat.AnswerFile(file, 1, "Open");
    Item("mnuFileLoadToIndividualMemory", NCompareMemories + 1)->trigger();
  }
  ASSERT_EQ(NCompareMemories, 3);
  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  Merge("Memory-1");
  ASSERT_TRUE(MergedExistFlag);
  const std::vector<double> before = Merged();
  const std::string saved = Block(SavedProject("positive.qve"), "Merged");
  for (const char* source : {"Memory-2", "Memory-3"}) {
    SCOPED_TRACE(source);
    Merge(source, "30", "80",
          std::string(source) +
              " holds no positive intensity over the normalisation window, points 30 to 80 of the merged "
              "distribution. => Abort");
    EXPECT_EQ(Merged(), before);
    EXPECT_EQ(fChart->LstAlreadyMerged->count(), 1);
    EXPECT_EQ(Block(SavedProject("refused.qve"), "Merged"), saved);
  }
}

// Q and I of tests/data/distribution/scan_header.txt; the first Q of the low and high scans.
struct ScanReference {
  std::vector<double> q, i;
  double low = 0, high = 0;
};

ScanReference ReadScanReference() {
  std::ifstream in(TestData() + "/distribution/scan_header.txt");
  ScanReference ref;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    if (line.rfind("first", 0) == 0) {
      std::string tag;
      s >> tag >> ref.low >> ref.high;
      continue;
    }
    double q = 0, i = 0;
    s >> q >> i;
    ref.q.push_back(q);
    ref.i.push_back(i);
  }
  return ref;
}

TEST_F(MergeByQRoad, ScansAsOtherProgramsWriteThem) {
  const ScanReference ref = ReadScanReference();
  ASSERT_EQ(ref.q.size(), 1001u);
  const std::string header =
      "An X-ray scan has four header lines, each between double quotes, then its data lines, for example:\r\n"
      "\"[Source = XRD]\"\r\n"
      "\"[X-axis type = 2Theta]\"   (the angles are 2-theta; \"[X-axis type = Theta]\": theta)\r\n"
      "\"[Lambda = 1.5406]\"   (the X-ray wavelength [Angstrom])\r\n"
      "\"Si powder\"   (the title)\r\n"
      "10.000 252208.00\r\n10.020 251877.00\r\n"
      "... one point a line: the angle [degrees] and the intensity, separated by blanks or a comma.\r\n"
      "With \"[X-axis type = None]\" the fourth line holds the start angle, the step and the end angle (2-theta, "
      "degrees) before the title (10,0.02,90,\"Si powder\"), and each data line one intensity.\r\n"
      "=> Disregard file.";
  // The same scan as this program spells its header, with blank lines among its data.
  const std::string own = TempDir() + "scan_own.xy";
  {
    std::ifstream in(TestData() + "/distribution/scan_header.xy", std::ios::binary);
    std::ofstream out(own, std::ios::binary);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
      if (line.find("X-axis type") != std::string::npos) line.replace(line.find("X-axis type"), 11, "X-axis_type");
      out << line << "\n" << (n == 4 || n == 700 ? "\r\n \r\n" : "");
    }
  }
  const struct {
    std::string file;
    std::string refusal;  // empty: loaded into memory 1
  } cases[] = {
      {TestData() + "/distribution/scan_plain.xy",
       "File : " + TestData() + "/distribution/scan_plain.xy\r\n"
       "It is not a Quorvane distribution file: it begins with \"10.000 2000.00\".\r\n"
       "Its data stand without a header, which says on what angle scale and at what wavelength they were measured: "
       "their Q cannot be known without it.\r\n"
       "A compare memory loads the distribution files Quorvane saves (menu 'File' 'Save Distribution Data'), which "
       "begin with \"[Quorvane_V\", and X-ray scans, which begin with \"[Source = XRD]\".\r\n" +
           header},
      {TestData() + "/distribution/scan_header.xy", ""},
      {own, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    plat.messages.clear();
    MultiCompClear();
    plat.AnswerFile(c.file, 1, "Open");
    if (!c.refusal.empty()) plat.AnswerMsgBox(MsgResult::OK, c.refusal);
    Item("mnuFileLoadToIndividualMemory", 1)->trigger();
    if (!c.refusal.empty()) {
      EXPECT_EQ(plat.messages, std::vector<std::string>{c.refusal});
      EXPECT_EQ(NCompareMemories, 0);
      continue;
    }
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    ASSERT_EQ(NCompareMemories, 1);
    ASSERT_EQ(NPointsInMemory(1), 1001);
    EXPECT_EQ(MemoryTitle(1), "Si powder");
    for (long i = 1; i <= 1001; ++i) {
      ASSERT_NEAR(CompareX(i, 1), ref.q[size_t(i - 1)], 1e-13 * ref.q[size_t(i - 1)]) << i;
      ASSERT_NEAR(CompareI(i, 1), ref.i[size_t(i - 1)], 1e-12 * ref.i[size_t(i - 1)]) << i;
    }
  }
}

TEST_F(MergeByQRoad, ScansOfAdjoiningRangesAreNotMergedAndTheMessageSaysWhy) {
  const ScanReference ref = ReadScanReference();
  Load(1, "scan_low.xy");
  Load(2, "scan_high.xy");
  ASSERT_NEAR(CompareX(1, 1), ref.low, 1e-13 * ref.low);
  ASSERT_NEAR(CompareX(1, 2), ref.high, 1e-13 * ref.high);
  plat.AnswerMsgBox(MsgResult::OK, "OK. Present distribution will be merged with the next one.");
  Merge("Memory-1");
  ASSERT_TRUE(MergedExistFlag);
  const std::vector<double> before = Merged();
  plat.messages.clear();
  const std::string refusal =
      "Different calibrations. => Abort\r\nMemory-2 (Si powder) begins at Q = 34.4721 1/nm, the merged distribution "
      "at Q = 7.1091 1/nm.\r\nMerging needs distributions that begin at the same Q: the one added must begin at the "
      "same Q as the merged distribution (within 0.05 %), on a grid of its own or the same, and cover the channels "
      "of the normalisation window, over which it is scaled to the merged one. The merged distribution keeps its own "
      "Q range, so scans of adjoining ranges are not joined by merging.";
  plat.AnswerMsgBox(MsgResult::OK, refusal);
  Merge("Memory-2");
  EXPECT_EQ(plat.messages, std::vector<std::string>{refusal});
  EXPECT_EQ(Merged(), before);
  EXPECT_EQ(fChart->LstAlreadyMerged->count(), 1);
}

}  // namespace
}  // namespace qv::test
