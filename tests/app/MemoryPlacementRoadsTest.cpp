// The roads that meet a compare memory with other data, over one table of placements of the
// memory against the channels of the fixture's ring pattern (tools/gen_memory_placements.py:
// beginning at Q = 0, at channel 1, between channels, at 10, 37 and 60 % of the channels;
// ending at 40, 80 and 100 % and beyond; no Q in common), driven through the real windows:
// two-operand arithmetic in both orders, the double-scattering correction, the direct-beam
// correction and "Recall previous BKG points". No road invents data where the memory has
// none: each computes from the data that exist (numpy's values) or refuses in words and
// leaves everything as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "background/DirectBeam.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "pattern/PatternWindowFixture.h"
#include "project/ProjectFile.h"
#include "radial/RadialHooks.h"
#include "state/RautoMax.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

std::string TestData() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data");
}

// One placement of tools/gen_memory_placements.py and what the roads give on it.
struct Placement {
  std::string name;
  long first = 0, count = 0;                  // channels first..count lie within its Q range
  long ab1 = 0, ab2 = 0, ba1 = 0, ba2 = 0;    // the points of "full - it" and "it - full"
  std::vector<double> ab, ba, onChannels, convolution, heights;
  std::vector<int> without;                   // recalled points where it holds no data
  bool Common() const { return count >= first && first > 0; }
};
struct PlacementTable {
  std::vector<Placement> placements;
  std::vector<long> bkgChannels;
  std::vector<double> full;  // `full` on the channels 1..Rdim
  Placement& Named(const std::string& n) {
    for (Placement& p : placements)
      if (p.name == n) return p;
    throw std::runtime_error("no placement " + n);
  }
};

PlacementTable ReadPlacements() {
  std::ifstream in(TestData() + "/distribution/placements.txt");
  PlacementTable t;
  std::string line;
  auto values = [](std::istringstream& s) {
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    return v;
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag, name;
    s >> tag;
    if (tag == "bkgch")
      for (long k; s >> k;) t.bkgChannels.push_back(k);
    if (tag == "full") t.full = values(s);
    if (tag.empty() || tag[0] == '#' || tag == "bkgq" || tag == "bkgch" || tag == "full") continue;
    s >> name;
    if (tag == "place") {
      t.placements.push_back({});
      t.placements.back().name = name;
      s >> t.placements.back().first >> t.placements.back().count;
      continue;
    }
    Placement& p = t.Named(name);
    if (tag == "ab") s >> p.ab1 >> p.ab2, p.ab = values(s);
    if (tag == "ba") s >> p.ba1 >> p.ba2, p.ba = values(s);
    if (tag == "onch") p.onChannels = values(s);
    if (tag == "conv") {
      long n = 0;
      s >> n;
      p.convolution = values(s);
    }
    if (tag == "recall") {
      std::string word;
      std::streampos at = s.tellg();
      if (s >> word && word == "none") {
        for (int i; s >> i;) p.without.push_back(i);
      } else {
        s.clear();
        s.seekg(at);
        p.heights = values(s);
      }
    }
  }
  return t;
}

double Largest(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

int RowStarting(const QListWidget* list, const std::string& prefix) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().toStdString().rfind(prefix, 0) == 0) return i;
  return -1;
}

class MemoryPlacementRoads : public QiQWindowsTest {
 protected:
  void SetUp() override {
    QiQWindowsTest::SetUp();
    table = ReadPlacements();
    ASSERT_EQ(table.placements.size(), 8u);
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_EQ(Rdim, 182);
    ASSERT_EQ(table.Named("zero_beyond").count, Rdim);
    ASSERT_EQ(table.full.size(), size_t(Rdim));
  }
  void Pattern(const char* name) { MenuItem(fSAED, name)->trigger(); }
  void Load(int m, const std::string& placement) {
    if (m <= NCompareMemories && ProjectChanged) plat.AnswerMsgBox(MsgResult::No, "will be replaced by the file");
    LoadIntoMemory(m, "placement_" + placement + "_k-Gross.dat");
  }
  // "Calculate Q*i(Q)" from memory 1 with iron typed into the structure window; the answers
  // are the range boxes' and the messages expected, in order.
  void QiQFromMemory1(const std::vector<std::pair<bool, std::string>>& answers) {
    StartRoadWith("Memory-1");
    if (HasFatalFailure()) return;
    ASSERT_NE(fStructureDef, nullptr);
    frmStructureDef* sw = fStructureDef;
    IronComposition(sw);
    if (HasFatalFailure()) return;
    for (const auto& [input, text] : answers) {
      if (input) plat.AnswerInput(text);
      else plat.AnswerMsgBox(text == "Do you want to subtract it ?" ? MsgResult::No : MsgResult::OK, text);
    }
    sw->CmdScatter->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
  }
  // The arithmetic window with `op` chosen and the entries beginning so in its lists (an
  // empty prefix leaves that list as it is); "Calculate" is left to the caller.
  frmMath* ChooseMath(QRadioButton* frmMath::*op, const std::string& first, const std::string& second,
                      const std::string& result) {
    Item("mnuMath")->trigger();
    frmMath* math = fMath;
    EXPECT_NE(math, nullptr);
    if (!math) return nullptr;
    (math->*op)->click();
    for (const auto& [list, prefix] : {std::pair{math->LstDist1, first}, std::pair{math->LstDist2, second},
                                       std::pair{math->LstResult, result}})
      if (!prefix.empty()) {
        EXPECT_GE(RowStarting(list, prefix), 0) << prefix;
        list->setCurrentRow(RowStarting(list, prefix));
      }
    return math;
  }
  // Q*i(Q) from memory 1 over its channels from a third of the way in to its last.
  void QiQOverMemory1(const Placement& p) {
    std::vector<std::pair<bool, std::string>> answers{{true, std::to_string(p.first + (p.count - p.first) / 3)},
                                                      {true, std::to_string(p.count)}};
    if (p.first > 1) answers.push_back({false, "Memory-1 begins at Q = "});
    answers.push_back({false, "Do you want to subtract it ?"});
    QiQFromMemory1(answers);
  }
  PlacementTable table;
};

// "full - placement" and "placement - full" ("Subtract" of the arithmetic window) for every
// placement: the result holds the first operand's points within the second's Q range alone,
// each the difference with the second interpolated there (numpy); the points below its first
// Q are left out as those above its last are (they held the first operand less the second's
// first value, held constant). Two distributions without Q in common are refused in words
// in both orders for "Add", "Subtract" and "Divide", and a convolution whose kernel would
// begin below the second operand's data is refused.
TEST_F(MemoryPlacementRoads, ArithmeticKeepsToTheQRangeBothOperandsHold) {
  Load(1, "full");
  ASSERT_EQ(NPointsInMemory(1), Rdim);
  auto apply = [&](QRadioButton* frmMath::*op, int first, int second) {
    frmMath* math = ChooseMath(op, "Memory " + std::to_string(first) + ": ", "Memory " + std::to_string(second) + ": ",
                               "Memory 3");
    ASSERT_NE(math, nullptr);
    math->CmdApplyMath->click();
  };
  for (const Placement& p : table.placements) {
    SCOPED_TRACE(p.name);
    Load(2, p.name);
    const long points = NPointsInMemory(2);
    const std::vector<double> x2(&CompareX(1, 2), &CompareX(1, 2) + points);
    for (const bool fullFirst : {true, false}) {
      SCOPED_TRACE(fullFirst ? "full - placement" : "placement - full");
      const int a = fullFirst ? 1 : 2;
      const std::vector<double> xa = fullFirst ? std::vector<double>(&QAxis(1), &QAxis(1) + Rdim) : x2;
      if (!p.Common()) {
        for (auto op : {&frmMath::OptAdd, &frmMath::OptSubtract, &frmMath::OptDivide}) {
          const int16_t before = NCompareMemories;
          plat.AnswerMsgBox(MsgResult::OK, "The two distributions have no Q values in common: \"Memory " +
                                               std::to_string(a) + ": ");
          apply(op, a, 3 - a);
          ASSERT_EQ(plat.PendingAnswers(), 0u);
          EXPECT_EQ(NCompareMemories, before);
        }
        continue;
      }
      apply(&frmMath::OptSubtract, a, 3 - a);
      ASSERT_EQ(NCompareMemories, 3);
      const long k1 = fullFirst ? p.ab1 : p.ba1, k2 = fullFirst ? p.ab2 : p.ba2;
      const std::vector<double>& e = fullFirst ? p.ab : p.ba;
      ASSERT_EQ(NPointsInMemory(3), k2 - k1 + 1);
      for (long i = 1; i <= k2 - k1 + 1; ++i) {
        ASSERT_EQ(CompareX(i, 3), xa[size_t(k1 + i - 2)]) << i;
        ASSERT_NEAR(CompareI(i, 3), e[size_t(i - 1)], 1e-12 * Largest(e)) << i;
      }
    }
  }
  // The kernel of "full * between_80" would begin at full's first point, below between_80.
  Load(2, "between_80");
  plat.AnswerMsgBox(MsgResult::OK, "The convolution takes its kernel from \"Memory 2: ");
  const std::vector<double> kept(&CompareI(1, 3), &CompareI(1, 3) + NPointsInMemory(3));
  apply(&frmMath::OptConvolute, 1, 2);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), &CompareI(1, 3)));
  EXPECT_TRUE(plat.messages.empty() || plat.messages.back().find("Nothing is calculated.") != std::string::npos);
}

// The double-scattering correction with each placement as the source: the self-convolution
// is made of the data the source holds (channels 1 to its last), the stored component a
// multiple of numpy's; a source that begins above channel 1 is refused in words before any
// range is asked, and Q*i(Q) stays as it was (it was fitted with the missing range taken as
// measured zeros).
TEST_F(MemoryPlacementRoads, DoubleScatteringComputesFromTheDataThatExistOrRefuses) {
  Item("mnuPairDoubleScattering")->trigger();
  ASSERT_TRUE(TestfWithoutNormalizationFlag);
  const std::string kind = "Double scattered component";
  for (const Placement& p : table.placements) {
    SCOPED_TRACE(p.name);
    Load(1, p.name);
    const std::vector<double> before(QiQCurve.Values.Data(), QiQCurve.Values.Data() + QiQCurve.Values.Size());
    if (!p.Common()) {
      QiQFromMemory1({{false, "Memory-1 lies at Q = "}});
    } else if (p.first > 1) {
      QiQFromMemory1({{false, "The doubly scattered component is the self-convolution of the source from the first "
                              "channel on, and the source Memory-1 holds no data below channel " +
                                  std::to_string(p.first) + " (Q = " + FormatNumber(QAxis(p.first), "0.00") + " 1/nm"}});
    } else {
      ASSERT_EQ(p.convolution.size(), size_t(p.count));
      QiQFromMemory1({{true, std::to_string(p.count / 2)}, {true, std::to_string(p.count)},
                      {false, "Expected next steps"}});
      int16_t m = 0;
      for (int16_t k = 1; k <= NCompareMemories; ++k)
        if (MemoryName(k) == kind) m = k;
      ASSERT_GT(m, 0);
      ASSERT_EQ(NPointsInMemory(m), p.count);
      const double c0 = CompareI(1, m) / p.convolution[0];
      ASSERT_GT(std::abs(c0), 0);
      for (long i = 1; i <= p.count; ++i)
        ASSERT_NEAR(CompareI(i, m), c0 * p.convolution[size_t(i - 1)], 1e-9 * std::abs(c0) * Largest(p.convolution))
            << i;
      continue;
    }
    if (HasFatalFailure()) return;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), QiQCurve.Values.Data()));
  }
}

// "Correct Intensity for Direct Beam" on Q*i(Q) of each placement: channels outside its Q
// range hold no data, so i(Q) and Q*i(Q) are 0 there, S(Q) is 1 and the correction takes
// nothing (the ramp drawn down to Q = 0 was written there); within it the correction is the
// memory at the channel's Q (numpy) less the scattering of the adjusted S(Q). A source that
// begins above the window's left boundary, or has no Q in common, is refused in words.
TEST_F(MemoryPlacementRoads, DirectBeamWritesOnlyWhereTheSourceHoldsData) {
  const long left = DefaultWindowLeftChannel();
  ASSERT_GT(left, table.Named("p10_40").first);
  ASSERT_LT(left, table.Named("p37_beyond").first);
  for (const Placement& p : table.placements) {
    SCOPED_TRACE(p.name);
    Load(1, p.name);
    if (!p.Common()) {
      QiQFromMemory1({{true, "1"}, {true, std::to_string(Rdim)}, {false, "Memory-1 lies at Q = "}});
      plat.AnswerMsgBox(MsgResult::OK, "Memory-1 lies at Q = ");
      Item("mnuProcessDirect")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
      continue;
    }
    std::vector<std::pair<bool, std::string>> answers{{true, std::to_string(p.first + (p.count - p.first) / 3)},
                                                      {true, std::to_string(p.count)}};
    if (p.first > 1) answers.push_back({false, "Memory-1 begins at Q = "});
    answers.push_back({false, "Do you want to subtract it ?"});
    QiQFromMemory1(answers);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QiQCurve.Present);
    if (p.first > left) {
      const std::vector<double> before(QiQCurve.Values.Data(), QiQCurve.Values.Data() + QiQCurve.Values.Size());
      plat.AnswerMsgBox(MsgResult::OK, "The direct-beam correction draws S(Q) from the left boundary of the "
                                       "transmission window (channel " + std::to_string(left));
      Item("mnuProcessDirect")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_FALSE(fChart->FrmSpline->isVisibleTo(fChart));
      EXPECT_TRUE(std::equal(before.begin(), before.end(), QiQCurve.Values.Data()));
      continue;
    }
    Item("mnuProcessDirect")->trigger();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    fChart->CmdOKSpline->click();
    ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    for (long i = 1; i <= Rdim; ++i) {
      if (i >= p.first && i <= p.count) {
        const double N = BaseLineCurve.Values(i), s = StructureFactorCurve.Values(i);
        const double expected = p.onChannels[size_t(i - p.first)] - fMeanSq(i) * N * (s - 1) - fSqMean(i) * N;
        ASSERT_NEAR(DirectBeamCorrectionCurve.Values(i), expected, 1e-9 * Largest(p.onChannels)) << i;
        continue;
      }
      ASSERT_EQ(DirectBeamCorrectionCurve.Values(i), 0.0) << i;
      ASSERT_EQ(QiQCurve.Values(i), 0.0) << i;
      ASSERT_EQ(InterferenceFunction(i), 0.0) << i;
      ASSERT_EQ(StructureFactorCurve.Values(i), 1.0) << i;
    }
  }
}

// "Recall previous BKG points" loaded from a file whose first point lies below channel 1 (it
// is recalled at channel 2) onto each placement as the background source: the heights are
// the memory at the channels' Q (numpy) where it holds data at every point; otherwise the
// recall is refused naming the points, with the list, its heights and the source as they
// were (the point below channel 1 was passed over as the empty list's placeholder and got
// height 0, and the source choice that followed cleared the source list). A memory without
// Q in common is refused as the source, the choice going back to the source in use.
TEST_F(MemoryPlacementRoads, RecallReadsEveryPointWhereTheSourceHoldsDataOrRefuses) {
  ASSERT_EQ(table.bkgChannels.size(), 4u);
  ASSERT_EQ(table.bkgChannels[0], 1);
  Load(1, "full");
  Load(2, "zero_beyond");
  Load(3, "p60_80");
  ASSERT_EQ(NCompareMemories, 3);
  Item("mnuProcessBackground")->trigger();
  auto choose = [](const char* text) {
    const auto found = fChart->LstFitBKGTo->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    fChart->LstFitBKGTo->setCurrentItem(found.first());
  };
  fChart->LstBKGShape->setCurrentItem(fChart->LstBKGShape->findItems("Spline", Qt::MatchExactly).first());
  choose("Gross");
  plat.AnswerMsgBox(MsgResult::Yes, "Have you checked the good calibration of your pattern?");
  plat.AnswerFile(TestData() + "/distribution/placement_BKGQ.dat", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "Apply the reloaded BKGQ data");
  Item("mnuFileLoadBKG")->trigger();
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(NBKGFitPoints, 4);
  for (size_t j = 0; j < 4; ++j) ASSERT_EQ(OldBKGX(long(j + 1)), table.bkgChannels[j]);
  const long recalled[] = {2, table.bkgChannels[1], table.bkgChannels[2], table.bkgChannels[3]};

  for (const Placement& p : table.placements) {
    SCOPED_TRACE(p.name);
    fChart->CmdClearBKGPoints->click();
    Load(2, p.name);
    choose("Gross");
    if (!p.Common()) {
      plat.AnswerMsgBox(MsgResult::OK, "Memory 2 lies at Q = ");
      choose("Memory 2");
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(BKGSource, "Gross");
      ASSERT_NE(fChart->LstFitBKGTo->currentItem(), nullptr);
      EXPECT_EQ(fChart->LstFitBKGTo->currentItem()->text().toStdString(), "Gross");
      continue;
    }
    choose("Memory 2");
    ASSERT_EQ(BKGSource, "Memory 2");
    if (!p.without.empty()) {
      std::string which;
      for (size_t k = 0; k < p.without.size(); ++k)
        which += (k == 0 ? "" : k + 1 == p.without.size() ? " and " : ", ") + std::to_string(p.without[k]);
      plat.AnswerMsgBox(MsgResult::OK, "Memory 2 holds no data at background point" +
                                           std::string(p.without.size() > 1 ? "s " : " ") + which + " (Q = ");
      ASSERT_EQ(NBKGPoints, 1);  // the empty list's placeholder
      const double x = BKGPointsX(1), y = BKGPointsY(1);
      fChart->CmdRecallOldBKG->click();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_NE(plat.messages.back().find("The previous BKG points are not recalled"), std::string::npos);
      ASSERT_EQ(NBKGPoints, 1);
      EXPECT_EQ(BKGPointsX(1), x);
      EXPECT_EQ(BKGPointsY(1), y);
      EXPECT_EQ(BKGSource, "Memory 2");
      ASSERT_NE(fChart->LstFitBKGTo->currentItem(), nullptr);
      EXPECT_EQ(fChart->LstFitBKGTo->currentItem()->text().toStdString(), "Memory 2");
      continue;
    }
    fChart->CmdRecallOldBKG->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NBKGPoints, 4);
    for (long h = 1; h <= 4; ++h) {
      EXPECT_EQ(BKGPointsX(h), recalled[h - 1]) << h;
      EXPECT_NEAR(BKGPointsY(h), p.heights[size_t(h - 1)], 1e-9 * Largest(p.heights)) << h;
    }
  }

  // Recalled on a memory that holds them, then memory 3 (60 to 80 %) chosen: refused, and
  // the choice goes back to memory 2 with the heights as they were.
  fChart->CmdClearBKGPoints->click();
  Load(2, "zero_beyond");
  choose("Gross");
  choose("Memory 2");
  fChart->CmdRecallOldBKG->click();
  ASSERT_EQ(NBKGPoints, 4);
  const std::vector<double> heights(&BKGPointsY(1), &BKGPointsY(1) + 4);
  plat.AnswerMsgBox(MsgResult::OK, "Memory 3 holds no data at background points 1, 2 and 3 (Q = ");
  choose("Memory 3");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(BKGSource, "Memory 2");
  ASSERT_NE(fChart->LstFitBKGTo->currentItem(), nullptr);
  EXPECT_EQ(fChart->LstFitBKGTo->currentItem()->text().toStdString(), "Memory 2");
  EXPECT_TRUE(std::equal(heights.begin(), heights.end(), &BKGPointsY(1)));
  fChart->CmdCancelBkg->click();
}

// The double-scattering correction's normalisation range typed outside the channels the
// source holds (beyond its last channel, below the first) or as no number, for each
// placement that holds channel 1: refused in words naming the channels it may take, Q*i(Q)
// as it was. ("Error 9" and "Error 13" were shown as errors for the developer.)
TEST_F(MemoryPlacementRoads, DoubleScatteringRangeOutsideTheSourceIsRefusedInWords) {
  Item("mnuPairDoubleScattering")->trigger();
  ASSERT_TRUE(TestfWithoutNormalizationFlag);
  long tried = 0;
  for (const Placement& p : table.placements) {
    if (!p.Common() || p.first > 1) continue;
    SCOPED_TRACE(p.name);
    Load(1, p.name);
    const std::string range = "point for normalizing f is a channel from 1 to " + std::to_string(p.count) + " (" +
                              (p.count < Rdim ? "the source Memory-1 holds data up to channel " +
                                                    std::to_string(p.count) + ", Q = " +
                                                    FormatNumber(QAxis(p.count), "0.00") + " 1/nm)"
                                              : std::string("the channels of the distribution)"));
    const std::vector<std::vector<std::pair<bool, std::string>>> typed = {
        {{true, "1"}, {true, std::to_string(p.count + 1)}, {false, "The highest " + range + ": channel "}},
        {{true, "0"}, {false, "The lowest " + range + ": channel 0 lies outside them"}},
        {{true, "1"}, {true, "x9"}, {false, "\"x9\" is not a channel number. The highest " + range}}};
    for (const auto& answers : typed) {
      const std::vector<double> before(QiQCurve.Values.Data(), QiQCurve.Values.Data() + QiQCurve.Values.Size());
      const size_t seen = plat.messages.size();
      QiQFromMemory1(answers);
      if (HasFatalFailure()) return;
      for (size_t i = seen; i < plat.messages.size(); ++i)
        EXPECT_EQ(plat.messages[i].find("Error"), std::string::npos) << plat.messages[i];
      EXPECT_TRUE(std::equal(before.begin(), before.end(), QiQCurve.Values.Data()));
      ++tried;
    }
  }
  EXPECT_GE(tried, 6);
}

// "Replace" of full (memory 1) by each placement up to a switch channel: the result holds
// the placement (numpy) up to the switch channel and full above it, over full's points from
// the placement's first on (those below it are left out, in words; full's own above the
// placement's end stay). A switch channel below the placement's first point would replace
// nothing and one above its last would leave points of neither: both are refused in words,
// the memories and the saved project as they were (it replaced nothing, or dropped points,
// without a word).
TEST_F(MemoryPlacementRoads, ReplaceSwitchesWhereTheSecondOperandHoldsDataOrRefuses) {
  Load(1, "full");
  long tried = 0;
  for (const Placement& p : table.placements) {
    if (!p.Common()) continue;
    SCOPED_TRACE(p.name);
    Load(2, p.name);
    // "Replace" switching at channel k, the message expected (if any) answered OK.
    auto replace = [&](long k, const std::string& message) {
      frmMath* math = ChooseMath(&frmMath::OptReplace, "Memory 1: ", "Memory 2: ", "Memory 3");
      ASSERT_NE(math, nullptr);
      plat.AnswerInput(std::to_string(k), "Channel number where to switch : ");
      if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
      math->CmdApplyMath->click();
    };
    const std::string choose =
        "Choose a switch channel from " + std::to_string(p.first) + " to " + std::to_string(p.count) + ".";
    std::vector<std::pair<long, std::string>> refused;
    if (p.first > 1) refused.push_back({p.first - 1, "holds no data there: it begins at Q = "});
    if (p.count < Rdim) refused.push_back({p.count + 1, "below it: the points between would hold neither"});
    for (const auto& [k, why] : refused) {
      const std::string project = ProjectText();
      const int16_t memories = NCompareMemories;
      replace(k, "The replacement puts \"Memory 2: ");
      ASSERT_EQ(plat.PendingAnswers(), 0u) << k;
      EXPECT_NE(plat.messages.back().find(why), std::string::npos) << plat.messages.back();
      EXPECT_NE(plat.messages.back().find(choose), std::string::npos) << plat.messages.back();
      EXPECT_EQ(NCompareMemories, memories);
      EXPECT_EQ(ProjectText(), project);
      ++tried;
    }
    const long k = (p.first + p.count) / 2;
    replace(k, p.first > 1 ? "Switch channels 1 to " + std::to_string(p.first - 1) + " of \"Memory 1: " : "");
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NPointsInMemory(3), Rdim - p.first + 1);
    for (long c = p.first; c <= Rdim; ++c) {
      const long i = c - p.first + 1;
      ASSERT_EQ(CompareX(i, 3), QAxis(c)) << c;
      const double e = c <= k ? p.onChannels[size_t(c - p.first)] : table.full[size_t(c - 1)];
      ASSERT_NEAR(CompareI(i, 3), e, 1e-12 * Largest(p.onChannels)) << c;
    }
  }
  EXPECT_GE(tried, 6);
}

// Q*i(Q) made from each placement as memory 1 ("Calculate Q*i(Q)", normalised up to its
// last channel) holds data on the channels of its source alone and keeps them with it:
// copied to a compare memory ("from Qi(Q)", "from Structure Factor") it gives those channels
// alone; as an operand of the arithmetic window "Qi(Q) - full" is made there alone (numpy's
// full); "Calculate G(r)" transforms them alone, as "FT =>" transforms that copy (the
// channels outside, which hold 0, drew Q*i(Q) down to 0 over the interval next to either end
// and counted in every operation). The project saved and opened again keeps them.
TEST_F(MemoryPlacementRoads, QiQOfAMemoryHoldsDataOnTheChannelsOfItsSourceOnEveryRoad) {
  Load(1, "full");
  Load(2, "full");
  const Placement* last = nullptr;
  for (const Placement& p : table.placements) {
    if (!p.Common()) continue;
    SCOPED_TRACE(p.name);
    Load(1, p.name);
    QiQOverMemory1(p);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QiQCurve.Present);
    EXPECT_EQ(QiQMadeOf.Source, "Memory-1");
    ASSERT_EQ(QiQMadeOf.First, p.first);
    ASSERT_EQ(QiQMadeOf.Last, p.count);
    const long n = p.count - p.first + 1;

    Item("mnuDistributionQiQ")->trigger();
    Item("mnuDistributionStructFactor")->trigger();
    ASSERT_EQ(NCompareMemories, 4);
    ASSERT_EQ(NPointsInMemory(3), n);
    ASSERT_EQ(NPointsInMemory(4), n);
    for (long c = p.first; c <= p.count; ++c) {
      const long j = c - p.first + 1;
      ASSERT_EQ(CompareX(j, 3), QAxis(c));
      ASSERT_EQ(CompareI(j, 3), QiQCurve.Values(c));
      ASSERT_EQ(CompareI(j, 4), StructureFactorCurve.Values(c));
    }

    frmMath* math = ChooseMath(&frmMath::OptSubtract, "Qi(Q)", "Memory 2: ", "Memory 5");
    ASSERT_NE(math, nullptr);
    math->CmdApplyMath->click();
    ASSERT_EQ(NPointsInMemory(5), n);
    for (long c = p.first; c <= p.count; ++c) {
      const long j = c - p.first + 1;
      ASSERT_EQ(CompareX(j, 5), QAxis(c));
      ASSERT_NEAR(CompareI(j, 5), QiQCurve.Values(c) - table.full[size_t(c - 1)], 1e-12 * Largest(table.full));
    }

    Item("mnuProcessGr")->trigger();
    math = ChooseMath(&frmMath::OptFT, "Memory 3: ", "", "DS Memory 2");
    ASSERT_NE(math, nullptr);
    math->CmdApplyMath->click();
    ASSERT_TRUE(DSMemoryUsed(1) && DSMemoryUsed(2));
    for (long k = 1; k <= kDSPoints; ++k) {
      ASSERT_EQ(DSMemoryR(k, 1), DSMemoryR(k, 2));
      ASSERT_EQ(DSMemoryValues(k, 1), DSMemoryValues(k, 2)) << k;
    }
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    for (int16_t m : {5, 4, 3}) DeleteCompareMemory(m);
    last = &p;
  }
  ASSERT_NE(last, nullptr);
  ASSERT_GT(last->first, 1);
  const VbArray<double> qiq = QiQCurve.Values;
  const std::string project = TempDir() + "placements.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  QiQMadeOf = {};
  if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(QiQMadeOf.Source, "Memory-1");
  EXPECT_EQ(QiQMadeOf.First, last->first);
  EXPECT_EQ(QiQMadeOf.Last, last->count);
  EXPECT_TRUE(QiQCurve.Values.Vector() == qiq.Vector());
}

// The direct-beam and base-line corrections of a Q*i(Q) made from each placement as memory 1
// (that begins at or below the transmission window's left boundary), after memory 2
// (another curve) was chosen as the background source, which names it as QiQSource too:
// both take the measured intensity from memory 1, the distribution Q*i(Q) was made from
// (numpy's values on the channels), on the channels where Q*i(Q) holds data, and leave the
// others without data. They took memory 2's, so that the direct-beam correction held memory
// 2 less the scattering of memory 1, and the base line gave a Q*i(Q) of memory 2 with the
// amplitudes scaled to memory 1.
TEST_F(MemoryPlacementRoads, TheCorrectionsReadTheDistributionQiQWasMadeFrom) {
  const long left = DefaultWindowLeftChannel();
  Load(1, "full");
  Load(2, "full");
  long tried = 0;
  for (const Placement& p : table.placements) {
    if (!p.Common() || p.first > left) continue;
    SCOPED_TRACE(p.name);
    Load(1, p.name);
    QiQOverMemory1(p);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QiQCurve.Present);
    // A straight background fitted to memory 2.
    Item("mnuProcessBackground")->trigger();
    const auto found = fChart->LstFitBKGTo->findItems("Memory 2", Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    fChart->LstBKGShape->setCurrentItem(fChart->LstBKGShape->findItems("Polinomial", Qt::MatchExactly).first());
    fChart->LstN_orderBKG->setCurrentRow(0);
    fChart->LstFitBKGTo->setCurrentItem(found.first());
    DoubleClickOnCurve("Memory 2", 5);
    DoubleClickOnCurve("Memory 2", 15);
    fChart->CmndOKBKG->click();
    ASSERT_EQ(QiQSource, "Memory 2");
    const double scale = Largest(p.onChannels);
    // No data outside first..count: i(Q), Q*i(Q) and the correction 0, S(Q) 1.
    auto noDataOutside = [&] {
      for (long i = 1; i <= Rdim; ++i) {
        if (i >= p.first && i <= p.count) continue;
        ASSERT_EQ(DirectBeamCorrectionCurve.Values(i), 0.0) << i;
        ASSERT_EQ(QiQCurve.Values(i), 0.0) << i;
        ASSERT_EQ(InterferenceFunction(i), 0.0) << i;
        ASSERT_EQ(StructureFactorCurve.Values(i), 1.0) << i;
      }
    };

    Item("mnuProcessDirect")->trigger();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    fChart->CmdOKSpline->click();
    ASSERT_TRUE(DirectBeamCorrectionCurve.Present);
    for (long i = p.first; i <= p.count; ++i) {
      const double N = BaseLineCurve.Values(i), s = StructureFactorCurve.Values(i);
      const double expected = p.onChannels[size_t(i - p.first)] - fMeanSq(i) * N * (s - 1) - fSqMean(i) * N;
      ASSERT_NEAR(DirectBeamCorrectionCurve.Values(i), expected, 1e-9 * scale) << i;
    }
    noDataOutside();

    Item("mnuProcessGr")->trigger();
    ASSERT_NE(fDSChart, nullptr);
    MenuItem(fDSChart, "mnuRoNull")->trigger();
    fDSChart->CmdOKRoNull->click();
    MenuItem(fDSChart, "nmuQiQPrime")->trigger();
    ASSERT_TRUE(QiQPrimeCurve.Present);
    Item("mnuProcessBaseline")->trigger();
    ASSERT_TRUE(fChart->FrmSpline->isVisibleTo(fChart));
    fChart->CmdOKSpline->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    for (long i = p.first; i <= p.count; ++i) {
      const double L = BaseLineCurve.Values(i), D = DirectBeamCorrectionCurve.Values(i);
      const double expected = (p.onChannels[size_t(i - p.first)] - D - fSqMean(i) * L) / (fMeanSq(i) * L);
      ASSERT_NEAR(InterferenceFunction(i), expected, 1e-9 * std::abs(expected) + 1e-12) << i;
    }
    noDataOutside();
    EXPECT_EQ(QiQMadeOf.Source, "Memory-1");
    ++tried;
  }
  EXPECT_GE(tried, 4);
}

}  // namespace
}  // namespace qv::test
