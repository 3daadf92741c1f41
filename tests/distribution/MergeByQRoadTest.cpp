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
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternWindowFixture.h"
#include "project/ProjectFile.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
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
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHooks.clear();
    MultiCompClear();
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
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
  // window a..b typed when a merged distribution exists.
  void Merge(const std::string& source, const char* a = nullptr, const char* b = nullptr) {
    Item("mnuMergeWith")->trigger();
    ASSERT_TRUE(fChart->FrmMergeSource->isVisibleTo(fChart));
    QListWidget* list = fChart->LstMergeSource;
    const auto found = list->findItems(QString::fromStdString(source), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << source;
    if (a) plat.AnswerInput(std::string(a), "Enter Starting channel number for nomalization");
    if (b) plat.AnswerInput(std::string(b), "Enter Ending channel number for nomalization");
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
  plat.AnswerMsgBox(MsgResult::OK, "Different calibrations. => Abort\r\nMergedR_to_QConst=" + NumText(first) +
                                       "\r\nQ_comp(1, MemN)=" + NumText(CompareX(1, 4)));
  Merge("Memory-4");
  EXPECT_EQ(Merged(), after);
  EXPECT_EQ(fChart->LstAlreadyMerged->count(), 3);
  // The block names the source last clicked; the rest is as it was.
  const auto withoutSource = [](std::string b) { return b.erase(0, b.find("\r\n", b.find("\r\n") + 2)); };
  const std::string refused = Block(SavedProject("wide.qve"), "Merged");
  EXPECT_EQ(refused.substr(0, 24), "\"[Merged]\"\r\n\"Memory-4\"\r\n");
  EXPECT_TRUE(withoutSource(refused) == withoutSource(Block(saved, "Merged")));
}

}  // namespace
}  // namespace qv::test
