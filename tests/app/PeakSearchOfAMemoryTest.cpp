// The peak search of a compare memory: a fit to a memory chosen as the background's source
// forms its regions from a search of that memory's own curve read on the channels, so that the
// peaks and valleys it leaves (drawn on the chart, listed "from Memory k" and kept in the
// project) are that curve's, not the gross distribution's; the project saved so opens with
// them in a freshly started program. The peak-search window, which lists the distributions of
// the channels alone, selects the gross distribution and searches it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "phases/FitWindowFixture.h"
#include "phases/frmFilter.h"
#include "options/frmOptions.h"
#include "app/QtChildWindow.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

// A curve over the channels: the memory's value at channel c, or nothing where it holds no
// data; `from` is the first channel it holds.
struct Shape {
  std::string name;
  std::function<double(long c)> value;
  long from = 1;
};

struct Found {
  std::vector<double> peaks, peakHeights, valleys, valleyHeights;
};

class PeakSearchOfAMemory : public FitWindowFixture {
 protected:
  // The shape written as a distribution file over k (the channels' Q, each point at the Q of
  // its channel), loaded from the File menu into compare memory m, replacing what it held.
  void LoadIntoMemory(int m, const Shape& shape) {
    const std::string name = "shape" + std::to_string(m) + "_k-Gross.dat";
    const std::string path = TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-01-01]\"\r\n\"[File : " << name << "]\"\r\n"
        << "\"[Source = TEM]\"\r\n\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 3]\"\r\n"
        << "\"[Number of lines = " << Rdim - shape.from + 1 << " ]\"\r\n\" k\",\"Gross\",\" Standard Deviation\"\r\n";
    for (long c = shape.from; c <= Rdim; ++c) out << NumText(QAxis(c)) << "," << NumText(shape.value(c)) << ",0\r\n";
    out.close();
    plat.answerUnscripted = true;
    // A memory in use is replaced, the project not saved.
    if (m <= NCompareMemories) plat.AnswerMsgBox(MsgResult::No, "will be replaced by the file");
    plat.AnswerFile(path, 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
    plat.answerUnscripted = false;
  }
  // A straight background fitted to memory m through the background frame, as a user does:
  // the fit target and the peak search follow the frame's source.
  void FitBackgroundTo(int m) {
    const std::string memory = "Memory " + std::to_string(m);
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, "Polinomial");
    fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, memory.c_str());
    for (int c : {60, 120, 250}) DoubleClickOnCurve(memory, c);
    plat.answerUnscripted = true;
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_EQ(FitTo, memory);
    ASSERT_EQ(PeakSearchedDistr, memory);
  }
  static Found Tables() {
    Found f;
    for (long p = 1; p <= IdentifiedPeakCount; ++p) {
      f.peaks.push_back(PeakTable(3 * p - 1));
      f.peakHeights.push_back(PeakHeights(3 * p - 1));
    }
    for (long v = 1; v <= NPeaksInTable; ++v) {
      f.valleys.push_back(ValleyTable(3 * v - 1));
      f.valleyHeights.push_back(ValleyHeights(3 * v - 1));
    }
    return f;
  }
  // The positions of `from` within [lo, hi], moved by `by`.
  static std::vector<double> Within(const std::vector<double>& from, double lo, double hi, double by = 0) {
    std::vector<double> v;
    for (double x : from)
      if (x >= lo && x <= hi) v.push_back(x + by);
    return v;
  }
  static std::string Text(const std::vector<double>& v) {
    std::string t;
    for (double x : v) t += NumText(x) + " ";
    return t;
  }
  // The gross distribution searched through the peak-search window with the filter width W
  // set on its scroll bar.
  Found GrossSearchedWith(long W) {
    plat.answerUnscripted = true;
    Item("mnuProcessFindPeaks")->trigger();
    EXPECT_NE(fFilter, nullptr);
    if (!fFilter) return {};
    fFilter->HScrWidth->setValue(static_cast<int>(W));
    fFilter->CmdSearch->click();
    plat.answerUnscripted = false;
    EXPECT_EQ(PeakSearchedDistr, "Gross");
    EXPECT_EQ(PeakWidthInt, W);
    return Tables();
  }
  // The rings of gold and silicon over a straight background, opened and integrated for a
  // phase analysis: the gross distribution by channel (the first element unused).
  std::vector<double> OpenRingsForAPhaseAnalysis() {
    const auto lines = GoldAndSiliconLines();
    OpenRingsWithBackground(lines);
    if (HasFatalFailure()) return {};
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    std::vector<double> G(static_cast<size_t>(Rdim) + 1);
    for (long c = 1; c <= Rdim; ++c) G[size_t(c)] = Gross(c);
    return G;
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The lines of the stores of the peak search and the regions formed from it.
  static std::string SearchStores(const std::string& stores) {
    static const char* const names[] = {"PeakSearchedDistr", "IdentifiedPeakCount", "PeakTable", "PeakHeights",
                                        "NPeaksInTable",     "ValleyTable",        "ValleyHeights", "NPeaksFound",
                                        "WilsonRegionStart", "WilsonRegionEnd",    "FitTo"};
    std::istringstream in(stores);
    std::string kept;
    for (std::string line; std::getline(in, line);)
      for (const char* name : names)
        if (line.rfind(std::string(name) + " = ", 0) == 0) kept += line + "\n";
    return kept;
  }
  // The project opened by a freshly started run of this program from the pattern window's
  // "Open" and its stores written beside it: the same search as here.
  void SameSearchInAFreshRun(const std::string& project) {
    for (const std::string& old : {project + ".messages", project + ".stores"}) std::filesystem::remove(old);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_TEST_REOPEN", QString::fromStdString(project + "\n"));
    env.insert("QV_TEST_REOPEN_ROAD", "mnuFileOpenWorking");
    env.insert("QV_TEST_STORES_TO", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=ProjectsReopenedByAFreshRun.OpensAndSavesEach")});
    EXPECT_TRUE(child.waitForFinished(600000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output;
    const std::string stores = FileText(project + ".stores");
    ASSERT_FALSE(stores.empty()) << output;
    EXPECT_EQ(StoreTextDifferences(SearchStores(stores), SearchStores(StoresText({StoreKind::Project}))), "");
  }
};

// Generated over the memory slots and three shapes of the gross distribution (scaled, shifted
// to larger channels so that it begins later, its rings beyond a channel flattened away): the
// background fitted to the memory through the frame and "Fit" from the Quantify menu search
// the memory's own curve for the regions: every height is the memory's value at its channel,
// the valleys are those of the gross distribution (scaled), moved with it (shifted) or none of
// its peaks beyond the flattened channel; the search is named by the memory. The last project
// saved opens the same search here and in a freshly started program. The peak-search window
// opened then selects the gross distribution and searches it.
TEST_F(PeakSearchOfAMemory, AFitToAMemoryFormsItsRegionsFromTheMemorysOwnCurve) {
  const std::vector<double> G = OpenRingsForAPhaseAnalysis();
  if (HasFatalFailure()) return;
  const long U = std::min<long>(UpperChannel, Rdim);
  // Past the third ring of the gross distribution its rings are flattened.
  const Found grossFirst = GrossSearchedWith(5);
  ASSERT_GT(grossFirst.peaks.size(), 4u);
  const long flatFrom = std::lround(grossFirst.peaks[2]) + 5;

  const std::string project = TempDir() + "memory-search.qve";
  for (int kind = 0; kind < 3; ++kind)
    for (int slot = 1; slot <= 5; ++slot) {
      Shape shape;
      if (kind == 0) {
        const double f = 0.25 + slot;
        shape = {"scaled by " + NumText(f), [f, &G](long c) { return f * G[size_t(c)]; }};
      } else if (kind == 1) {
        const long s = 2 * slot + 1;
        shape = {"shifted by " + std::to_string(s), [s, &G](long c) { return G[size_t(c - s)]; }, 1 + s};
      } else {
        shape = {"flat from channel " + std::to_string(flatFrom),
                 [flatFrom, &G](long c) { return G[size_t(std::min(c, flatFrom))]; }};
      }
      SCOPED_TRACE("memory " + std::to_string(slot) + " " + shape.name);
      // The other slots hold the gross distribution as it is.
      const Shape same{"gross", [&G](long c) { return G[size_t(c)]; }};
      for (int m = 1; m <= 5; ++m) LoadIntoMemory(m, m == slot ? shape : same);
      ASSERT_EQ(NCompareMemories, 5);
      FitBackgroundTo(slot);
      if (HasFatalFailure()) return;
      NPeaksFound = 0;  // the regions formed anew
      QuantifyCommand("mnuQuantifyFit");
      ASSERT_TRUE(FitResultsExist);
      ASSERT_GT(NPeaksFound, 0) << "no regions from the search";
      const std::string memory = "Memory " + std::to_string(slot);
      EXPECT_EQ(PeakSearchedDistr, memory);
      const Found found = Tables();
      ASSERT_FALSE(found.peaks.empty());
      const long W = PeakWidthInt, h = (3 * W - 1) / 2;
      // Every height is the memory's value at its channel, as its file holds it to 15
      // digits, the first valley's too.
      const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); };
      for (size_t p = 0; p < found.peaks.size(); ++p) {
        const double held = shape.value(std::lround(std::nearbyint(found.peaks[p])));
        EXPECT_TRUE(near(found.peakHeights[p], held)) << "peak at " << found.peaks[p] << ": " << found.peakHeights[p]
                                                      << " where the memory holds " << held;
      }
      for (size_t v = 0; v < found.valleys.size(); ++v) {
        const long c = std::lround(found.valleys[v]);
        const double held = shape.value(c);
        EXPECT_TRUE(near(found.valleyHeights[v], held))
            << "valley at " << c << ": " << found.valleyHeights[v] << " where the memory holds " << held;
      }
      // The regions lie between the memory's valleys.
      for (long r = 1; r <= NPeaksFound; ++r)
        EXPECT_NE(std::find(found.valleys.begin(), found.valleys.end(), WilsonRegionStart(r)), found.valleys.end())
            << "region " << r << " starts at " << WilsonRegionStart(r);
      Saved(project);
      // The valleys against those of the gross distribution searched with the same width,
      // clear of the ends of both searches.
      const Found gross = GrossSearchedWith(W);
      const double low = h + W + 1, high = U - h - 2 * W - 20;
      if (kind == 0) {
        EXPECT_EQ(Text(found.valleys), Text(gross.valleys));
      } else if (kind == 1) {
        const long s = shape.from - 1;
        EXPECT_EQ(Text(Within(found.valleys, low + s, high)), Text(Within(gross.valleys, low, high - s, s)));
      } else {
        EXPECT_EQ(Text(Within(found.valleys, 0, flatFrom - W - 1)), Text(Within(gross.valleys, 0, flatFrom - W - 1)));
        EXPECT_TRUE(Within(found.peaks, flatFrom + W, U).empty()) << Text(found.peaks);
        EXPECT_FALSE(Within(gross.peaks, flatFrom + W, U).empty());
      }
    }
  // The project of the last case, saved with its fit, opened here and in a freshly started
  // program: the same search, named by the memory.
  Open(project);
  EXPECT_EQ(PeakSearchedDistr, "Memory 5");
  EXPECT_GT(NPeaksFound, 0);
  SameSearchInAFreshRun(project);

  // The peak-search window lists the distributions of the channels: it selects the gross
  // distribution, searches it, and names it.
  plat.answerUnscripted = true;
  Item("mnuProcessFindPeaks")->trigger();
  ASSERT_NE(fFilter, nullptr);
  ASSERT_NE(fFilter->LstBasedOn->currentItem(), nullptr);
  EXPECT_EQ(fFilter->LstBasedOn->currentItem()->text().toStdString(), "Gross");
  fFilter->CmdSearch->click();
  plat.answerUnscripted = false;
  EXPECT_EQ(PeakSearchedDistr, "Gross");
  EXPECT_EQ(Text(Tables().valleys), Text(GrossSearchedWith(PeakWidthInt).valleys));
}


// What a search leaves: its tables and the three curves of its filter over every channel.
struct SearchLeft {
  Found tables;
  std::vector<double> filtered, sigma, firstDifference;
  bool operator==(const SearchLeft&) const = default;
};

SearchLeft LeftBySearch() {
  SearchLeft s;
  for (long p = 1; p <= IdentifiedPeakCount; ++p) {
    s.tables.peaks.push_back(PeakTable(3 * p - 1));
    s.tables.peakHeights.push_back(PeakHeights(3 * p - 1));
  }
  for (long v = 1; v <= NPeaksInTable; ++v) {
    s.tables.valleys.push_back(ValleyTable(3 * v - 1));
    s.tables.valleyHeights.push_back(ValleyHeights(3 * v - 1));
  }
  for (long c = 1; c <= Rdim; ++c) {
    s.filtered.push_back(Filtered(c));
    s.sigma.push_back(SigmaOfFiltered(c));
    s.firstDifference.push_back(FirstDifference(c));
  }
  return s;
}

// The first channel at which two curves differ, or 0.
long FirstDifferingChannel(const std::vector<double>& a, const std::vector<double>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return static_cast<long>(i) + 1;
  return a.size() == b.size() ? 0 : static_cast<long>(std::min(a.size(), b.size())) + 1;
}

// A memory that begins later than the channels (the gross distribution moved by s channels)
// searched for the fit's regions right after the gross distribution was searched in the
// peak-search window with filter widths from 3 to 49: the memory's search is the same
// whatever was searched before it, its curves hold nothing of the gross distribution's search
// where the memory's was not made, and every valley's height, the first one's too, is the
// memory's value at its channel (and the gross distribution's, in the window's search).
TEST_F(PeakSearchOfAMemory, AMemorysSearchIsTheSameWhateverWasSearchedBefore) {
  const std::vector<double> G = OpenRingsForAPhaseAnalysis();
  if (HasFatalFailure()) return;
  // The positions kept: the fit leaves the calibration, and so the channels the memory is
  // read on, as they are.
  KeepAllPositionsFixedFlag = true;
  for (long s : {12L, 37L}) {
    SCOPED_TRACE("shifted by " + std::to_string(s));
    const Shape shape{"shifted", [s, &G](long c) { return G[size_t(c - s)]; }, 1 + s};
    LoadIntoMemory(1, shape);
    FitBackgroundTo(1);
    if (HasFatalFailure()) return;
    std::optional<SearchLeft> first;
    for (long W : {3L, 11L, 25L, 49L}) {
      SCOPED_TRACE("after the gross distribution searched with width " + std::to_string(W));
      // The gross distribution's valleys, the first one's too, stand at its values.
      const Found gross = GrossSearchedWith(W);
      ASSERT_FALSE(gross.valleys.empty());
      for (size_t v = 0; v < gross.valleys.size(); ++v)
        EXPECT_EQ(gross.valleyHeights[v], G[size_t(std::lround(gross.valleys[v]))]) << "Gross valley " << gross.valleys[v];
      QuantifyCommand("mnuQuantifyFit");
      ASSERT_TRUE(FitResultsExist);
      ASSERT_EQ(PeakSearchedDistr, "Memory 1");
      const SearchLeft left = LeftBySearch();
      ASSERT_FALSE(left.tables.valleys.empty());
      for (size_t v = 0; v < left.tables.valleys.size(); ++v) {
        const long c = std::lround(left.tables.valleys[v]);
        const double held = shape.value(c);
        EXPECT_NEAR(left.tables.valleyHeights[v], held, 1e-12 * std::fabs(held)) << "valley at channel " << c;
      }
      if (!first) {
        first = left;
        continue;
      }
      EXPECT_EQ(Text(left.tables.peaks), Text(first->tables.peaks));
      EXPECT_EQ(Text(left.tables.peakHeights), Text(first->tables.peakHeights));
      EXPECT_EQ(Text(left.tables.valleys), Text(first->tables.valleys));
      EXPECT_EQ(FirstDifferingChannel(left.filtered, first->filtered), 0) << "Filtered";
      EXPECT_EQ(FirstDifferingChannel(left.sigma, first->sigma), 0) << "Sigma of Filtered";
      EXPECT_EQ(FirstDifferingChannel(left.firstDifference, first->firstDifference), 0) << "First Difference";
    }
  }
}

// The peak list beside the chart, filled by a search of the gross distribution in the
// peak-search window, after a command that searches the fit target, a memory moved by 9
// channels, for its Wilson regions ("Fit", a phase added on the fly): it lists the peaks the
// table now holds, named by the memory, as the chart draws them.
TEST_F(PeakSearchOfAMemory, ThePeakListFollowsTheSearchOfTheFitTarget) {
  const std::vector<double> G = OpenRingsForAPhaseAnalysis();
  if (HasFatalFailure()) return;
  KeepAllPositionsFixedFlag = true;
  LoadIntoMemory(1, {"shifted", [&G](long c) { return G[size_t(c - 9)]; }, 10});
  FitBackgroundTo(1);
  if (HasFatalFailure()) return;
  const std::vector<std::pair<std::string, std::function<void()>>> commands{
      {"Fit", [&] { QuantifyCommand("mnuQuantifyFit"); }},
      {"a phase added on the fly",
       [&] {
         plat.answerUnscripted = true;  // the notes on the memory's deviations
         AddOnTheFly("Au");
         plat.answerUnscripted = false;
       }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    const Found gross = GrossSearchedWith(5);
    ASSERT_GT(fChart->d_values->count(), 3);
    ASSERT_NE(fChart->d_values->item(1)->text().toStdString().find("from Gross"), std::string::npos);
    command();
    ASSERT_EQ(PeakSearchedDistr, "Memory 1");
    ASSERT_GT(IdentifiedPeakCount, 0);
    ASSERT_NE(Text(Tables().peaks), Text(gross.peaks));
    const QListWidget* list = fChart->d_values;
    ASSERT_EQ(list->count(), 3 + IdentifiedPeakCount);
    EXPECT_NE(list->item(1)->text().toStdString().find("from Memory 1"), std::string::npos)
        << list->item(1)->text().toStdString();
    for (long p = 1; p <= IdentifiedPeakCount; ++p)
      EXPECT_EQ(std::stol(list->item(static_cast<int>(p) + 2)->text().toStdString()),
                static_cast<long>(std::floor(PeakTable(3 * p - 1))))
          << "line of peak " << p;
  }
}

// The peaks found on the gross distribution, then the next search chosen elsewhere (the
// background fitted to memory 1 through its frame, the fit target chosen in the options
// window: each makes memory 1 the distribution searched next), then a peak line deleted with
// Backspace, the project saved and opened again: the list's heading and [Peaks] name the gross
// distribution the peaks were found on, the choice of the next search stays memory 1. The
// heading read "from Memory 1" over the gross distribution's peaks, and was saved so.
TEST_F(PeakSearchOfAMemory, ThePeakListNamesTheDistributionItsPeaksWereFoundOn) {
  const std::vector<double> G = OpenRingsForAPhaseAnalysis();
  if (HasFatalFailure()) return;
  LoadIntoMemory(1, {"scaled", [&G](long c) { return 0.5 * G[size_t(c)]; }, 1});
  const std::string project = TempDir() + "peaks.qve", saved = TempDir() + "peaks-saved.qve";
  Saved(project);
  const auto heading = [] {
    return fChart->d_values->count() > 1 ? fChart->d_values->item(1)->text().toStdString() : std::string();
  };
  // The name [Peaks] holds (its second line).
  const auto peaksName = [](const std::string& file) {
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line) && line.rfind("\"[Peaks]\"", 0) != 0) {}
    std::getline(in, line), std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> choices{
      {"the background's frame", [&] { FitBackgroundTo(1); }},
      {"the options' fit target",
       [&] {
         Item("mnuQuantifyFitOptions")->trigger();
         frmOptions* o = LoadedInstance<frmOptions>();
         ASSERT_NE(o, nullptr);
         o->SelectOptionsTab(4);
         const auto items = o->LstFitTo->findItems("Memory 1", Qt::MatchExactly);
         ASSERT_FALSE(items.isEmpty());
         o->LstFitTo->setCurrentItem(items.front());
         plat.answerUnscripted = true;
         o->CmdOKFitParameters->click();
         plat.answerUnscripted = false;
       }},
  };
  for (const auto& [name, choose] : choices) {
    SCOPED_TRACE(name);
    Open(project);
    const Found gross = GrossSearchedWith(5);
    ASSERT_GT(gross.peaks.size(), 2u);
    ASSERT_NE(heading().find("from Gross"), std::string::npos) << heading();
    choose();
    if (HasFatalFailure()) return;
    ASSERT_EQ(PeakSearchedDistr, "Memory 1");
    ASSERT_EQ(Text(Tables().peaks), Text(gross.peaks)) << "the choice searched anew";
    fChart->d_values->clearSelection();
    fChart->d_values->item(3)->setSelected(true);
    QTest::keyClick(fChart->d_values, Qt::Key_Backspace);
    ASSERT_EQ(Tables().peaks.size(), gross.peaks.size() - 1);
    EXPECT_NE(heading().find("from Gross"), std::string::npos) << heading();
    EXPECT_EQ(peaksName(Saved(saved)), "\"Gross\"");
    Open(saved);
    EXPECT_EQ(Text(Tables().peaks), Text(std::vector<double>(gross.peaks.begin() + 1, gross.peaks.end())));
    EXPECT_NE(heading().find("from Gross"), std::string::npos) << heading();
    EXPECT_EQ(PeakSearchedDistr, "Memory 1") << "the choice of the next search";
  }
}

}  // namespace
}  // namespace qv::test
