// The distribution window's menus follow the shared flags and counts: each refresh derives
// every entry from them, and with no data of the present work it leaves the menus alone but
// for those of the picture's corrected pattern.
#include <QAction>
#include <map>

#include "ChartWindowFixture.h"
#include "state/CrystalState.h"
#include "state/MarkerState.h"
#include "state/PictureState.h"

namespace qv::test {
namespace {

class ChartMenuRefreshTest : public ChartWindowTest {
 protected:
  void TearDown() override {
    ChartInUseFlag = false;
    BKGExistFlag = NetExistFlag = MergedExistFlag = SchematicShownFlag = PeakValleyMode = false;
    QiQCurve.Present = BaseLineCurve.Present = false;
    FitValidFlag = FitResultsExist = ModelledDistributionExists = fExistFlag = false;
    CurrentPictureInfo = PictureInfo{};
    for (int i = 1; i <= 10; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
    ChartWindowTest::TearDown();
  }
  std::map<std::string, std::tuple<bool, bool, bool, QString>> Snapshot() {
    std::map<std::string, std::tuple<bool, bool, bool, QString>> s;
    for (QAction* a : Window().findChildren<QAction*>())
      s[a->objectName().toStdString() + "#" + a->property("Index").toString().toStdString()] = {
          a->isEnabled(), a->isChecked(), a->isVisible(), a->text()};
    return s;
  }
  void SetMarkers(int n) {
    NMarkers = static_cast<int16_t>(n);
    for (int i = 1; i <= n; ++i) Markers(i).Name = "Phase" + std::to_string(i);
  }
};

// Without data of the present work only the entries of the picture's corrected pattern
// follow their flag; every other entry stays as it was.
TEST_F(ChartMenuRefreshTest, WithoutDataOfThePresentWorkNothingChanges) {
  Window();
  const char* const corrected[] = {"mnuProcessEraseCorrected#", "mnuProcessRecalculateGrossFromCorrected#",
                                   "mnuDistributionGrossFromCorrected#"};
  auto before = Snapshot();
  BKGExistFlag = NetExistFlag = QiQCurve.Present = true;
  SetMarkers(3);
  for (const bool flag : {true, false}) {
    CurrentPictureInfo.CorrectedPatternFlag = flag;
    Window().RefreshChartMenus();
    auto after = Snapshot();
    for (const char* name : corrected) {
      ASSERT_EQ(after.count(name), 1u) << name;
      EXPECT_EQ(std::get<0>(after[name]), flag) << name;
      std::get<0>(after[name]) = std::get<0>(before[name]);
    }
    EXPECT_TRUE(after == before);
  }
}

TEST_F(ChartMenuRefreshTest, EachEntryFollowsItsFlag) {
  Window();
  ChartInUseFlag = true;
  struct Case {
    const char* item;
    bool* flag;
    bool visibleToo;
  };
  const Case cases[] = {
      {"mnuDistributionBKG", &BKGExistFlag, false},       {"mnuProcessNet", &BKGExistFlag, false},
      {"mnuDistributionNet", &NetExistFlag, false},       {"mnuProcessMergeReset", &MergedExistFlag, false},
      {"mnuProcessGr", &QiQCurve.Present, false},         {"mnuDistributionQiQ", &QiQCurve.Present, true},
      {"mnuDistributionBaseLine", &BaseLineCurve.Present, true},
      {"mnuDistributionModelled", &ModelledDistributionExists, false},
      {"mnuDistributionfAvSq", &fExistFlag, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    *c.flag = false;
    Window().RefreshChartMenus();
    EXPECT_FALSE(Menu(c.item)->isEnabled());
    if (c.visibleToo) {
      EXPECT_TRUE(Menu(c.item)->isVisible());
    }
    *c.flag = true;
    Window().RefreshChartMenus();
    EXPECT_TRUE(Menu(c.item)->isEnabled());
    *c.flag = false;
  }
  // The merged curve is offered only while the pattern itself is shown.
  MergedExistFlag = SchematicShownFlag = true;
  Window().RefreshChartMenus();
  EXPECT_TRUE(Menu("mnuProcessMergeReset")->isEnabled());
  EXPECT_FALSE(Menu("mnuDistributionMerged")->isEnabled());
  // The cursor mode swaps its two entries; continuing a fit needs a valid fit and a marker.
  PeakValleyMode = true;
  FitValidFlag = true;
  Window().RefreshChartMenus();
  EXPECT_FALSE(Menu("mnuCorrelationStart")->isEnabled());
  EXPECT_TRUE(Menu("mnuCorrelationStop")->isEnabled());
  EXPECT_FALSE(Menu("mnuQuantifyContinue")->isEnabled());
  SetMarkers(1);
  Window().RefreshChartMenus();
  EXPECT_TRUE(Menu("mnuQuantifyContinue")->isEnabled());
}

TEST_F(ChartMenuRefreshTest, MarkerEntriesFollowTheMarkersInUse) {
  Window();
  ChartInUseFlag = true;
  SetMarkers(3);
  Window().RefreshChartMenus();
  EXPECT_TRUE(Menu("mnuMarkerDelete")->isEnabled());
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    QAction* a = Menu("mnuMarkerDeleteIndividual", i);
    const bool used = i <= 3;
    EXPECT_EQ(a->isEnabled(), used);
    EXPECT_EQ(a->isVisible(), used);
    EXPECT_EQ(a->text().toStdString(),
              used ? "Marker " + std::to_string(i) + ": Phase" + std::to_string(i) : "Marker " + std::to_string(i));
  }
  // Deleting the last marker leaves no entry offered.
  SetMarkers(0);
  Window().RefreshChartMenus();
  EXPECT_FALSE(Menu("mnuMarkerDelete")->isEnabled());
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(Menu("mnuMarkerDeleteIndividual", i)->isEnabled()) << i;
    EXPECT_FALSE(Menu("mnuMarkerDeleteIndividual", i)->isVisible()) << i;
  }
  SetMarkers(9);
  Window().RefreshChartMenus();
  EXPECT_TRUE(Menu("mnuMarkerAdd")->isEnabled());
  SetMarkers(10);
  Window().RefreshChartMenus();
  EXPECT_FALSE(Menu("mnuMarkerAdd")->isEnabled());
}

}  // namespace
}  // namespace qv::test
