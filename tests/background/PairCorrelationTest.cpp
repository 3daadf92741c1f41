// The reduced-intensity road: the names of its sources, and the double-scattering
// correction on a distribution built so that the least-squares weights are known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "background/PairCorrelation.h"
#include "common/NumberText.h"
#include "distribution/MemoryFixture.h"
#include "state/CrystalState.h"
#include "state/ProcessVariables.h"
#include "state/ResultDocuments.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

TEST(QiQSourceNames, EveryListNamesTheSameSources) {
  const struct {
    const char* name;
    QiQSourceKind kind;
    int memory;
  } cases[] = {
      {"Gross", QiQSourceKind::Gross, 0},
      {"Gross from Corrected", QiQSourceKind::GrossFromCorrected, 0},
      {"Gross Above Average", QiQSourceKind::GrossAboveAverage, 0},
      {"Merged", QiQSourceKind::Merged, 0},
      {"Memory-3", QiQSourceKind::Memory, 3},
      {"Memory 2", QiQSourceKind::Memory, 2},  // as the background list names it
      {"Memory-6", QiQSourceKind::Unknown, 0},
      {"Memory-", QiQSourceKind::Unknown, 0},
      {"Memory-12", QiQSourceKind::Unknown, 0},
      {"gross", QiQSourceKind::Unknown, 0},
      {"", QiQSourceKind::Unknown, 0},
  };
  for (const auto& c : cases) {
    const QiQSourceRef r = ParseQiQSource(c.name);
    EXPECT_EQ(r.Kind, c.kind) << c.name;
    EXPECT_EQ(r.Memory, c.memory) << c.name;
  }
}

// A compare memory or the merged distribution as the source of the road is met with the
// channels at their own Q: on the channels' grid point k is channel k; on a grid of its own
// it is interpolated onto the channels' Q (the channels below its first point and beyond its
// last point hold no data of it), and a correction made on the channels goes
// back onto its own points. A grid that cannot be met is refused with both grids named.
class QiQSourceOnChannelsTest : public MemoryTest {
 protected:
  void TearDown() override {
    MergedExistFlag = false;
    NPointsInMerged = 0;
    MergedX.Erase();
    MergedY.Erase();
    MemoryTest::TearDown();
  }
  // Memory m over the Q values x with the intensity 5 + 2 Q (linear: interpolation is exact).
  static void LinearMemory(int16_t m, const std::vector<double>& x) {
    VbArray<double> v(1, static_cast<long>(x.size()));
    ASSERT_TRUE(LoadArrayToMemory(m, static_cast<int16_t>(x.size()), v, "Lin", "K"));
    for (size_t j = 0; j < x.size(); ++j) {
      CompareX(static_cast<long>(j) + 1, m) = x[j];
      CompareI(static_cast<long>(j) + 1, m) = 5 + 2 * x[j];
    }
  }
  static std::vector<double> Scaled(double f, long n) {
    std::vector<double> x;
    for (long k = 1; k <= n; ++k) x.push_back(f * QAxis(k));
    return x;
  }
};

TEST_F(QiQSourceOnChannelsTest, AMemoryIsReadAtTheChannelsOwnQ) {
  LinearMemory(1, Scaled(1.0, 80));  // the channels' grid, 80 points
  LinearMemory(2, Scaled(1.2, 100));  // 1.2 times the channels' Q
  QiQSourceData on = SourceData(ParseQiQSource("Memory-1"));
  EXPECT_FALSE(on.Carried.OwnGrid);
  EXPECT_EQ(on.Count, 80);
  EXPECT_EQ(on(33), CompareI(33, 1));

  QiQSourceData own = SourceData(ParseQiQSource("Memory-2"));
  ASSERT_TRUE(own.Problem().empty()) << own.Problem();
  EXPECT_TRUE(own.Carried.OwnGrid);
  EXPECT_EQ(own.Count, Rdim);
  // Below its first point it has no data: 0, not its first value.
  EXPECT_EQ(own.First, 2);
  EXPECT_FALSE(own.Holds(1));
  EXPECT_EQ(own(1), 0);
  for (long k : {2L, 40L, 99L, 100L}) EXPECT_NEAR(own(k), 5 + 2 * QAxis(k), 1e-12 * (5 + 2 * QAxis(k))) << k;

  // A correction on channels 1..60 goes onto the memory's own points up to channel 60's Q.
  std::vector<double> d(60);
  for (long k = 1; k <= 60; ++k) d[static_cast<size_t>(k - 1)] = 1 + 0.5 * QAxis(k);
  own.Subtract(d, 60);
  for (long j = 1; j <= 100; ++j) {
    const double q = CompareX(j, 2), before = 5 + 2 * q;
    const double taken = q < QAxis(1) ? d[0] : q <= QAxis(60) ? 1 + 0.5 * q : 0.0;
    // (A point within a hair, 1e-9 of the Q range, of a channel takes that channel's value.)
    ASSERT_NEAR(CompareI(j, 2), before - taken, 1e-9 * before) << j;
  }
  on.Subtract(d, 60);
  EXPECT_NEAR(CompareI(10, 1), 5 + 2 * QAxis(10) - d[9], 1e-12);
  EXPECT_EQ(CompareI(61, 1), 5 + 2 * QAxis(61));

  // The merged distribution of another calibration is met the same way.
  MergedExistFlag = true;
  NPointsInMerged = 50;
  MergedX.ReDim(1, 50);
  MergedY.ReDim(1, 50);
  for (long j = 1; j <= 50; ++j) {
    MergedX(j) = 0.9 * QAxis(2 * j);
    MergedY(j) = 5 + 2 * MergedX(j);
  }
  const QiQSourceData merged = SourceData(ParseQiQSource("Merged"));
  EXPECT_TRUE(merged.Carried.OwnGrid);
  EXPECT_NEAR(merged(50), 5 + 2 * QAxis(50), 1e-12 * merged(50));
  EXPECT_EQ(merged.Count, 89);  // the last channel at or below 0.9 Q(100)
  EXPECT_LE(QAxis(89), MergedX(50));
  EXPECT_GT(QAxis(90), MergedX(50));
}

TEST_F(QiQSourceOnChannelsTest, GridsThatCannotBeMetAreRefusedNamingBoth) {
  std::vector<double> beyond, falling = Scaled(1.0, 30);
  for (long j = 0; j < 30; ++j) beyond.push_back(QAxis(Rdim) + 10 + j);
  falling[20] = falling[19];
  LinearMemory(1, beyond);
  LinearMemory(2, falling);
  const QiQSourceData a = SourceData(ParseQiQSource("Memory-1"));
  EXPECT_EQ(a.Count, 0);
  EXPECT_NE(a.Problem().find("Memory-1 lies at Q = " + FormatNumber(beyond.front(), "0.00") + " to " +
                             FormatNumber(beyond.back(), "0.00") + " 1/nm, the channels of the distribution at Q = " +
                             FormatNumber(QAxis(1), "0.00") + " to " + FormatNumber(QAxis(Rdim), "0.00") +
                             " 1/nm: they have no Q in common."),
            std::string::npos)
      << a.Problem();
  const QiQSourceData b = SourceData(ParseQiQSource("Memory-2"));
  EXPECT_EQ(b.Count, 0);
  EXPECT_NE(b.Problem().find("The Q values of Memory-2 do not rise from point to point (point 21"), std::string::npos)
      << b.Problem();
}

class DoubleScatteringTest : public MemoryTest {
 protected:
  static constexpr double kC0 = 0.3, kC1 = 2.0;

  void SetUp() override {
    MemoryTest::SetUp();
    Rdim = 200;
    RautoMax = 200;
    CalcScatteringAxes();
    MultiCompClear();
    InitDRFVariables(Rdim);
    Gross.ReDim(0, Rdim);
    GrossSigma.ReDim(0, Rdim);
    for (long k = 0; k <= Rdim; ++k) Gross(k) = 800 * std::exp(-k / 40.0) + 60 + 25 * std::sin(k / 6.0);
    QiQSource = "Gross";
    ResetResults();
  }
  void TearDown() override {
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = false;
    CloseDocuments();
    MemoryTest::TearDown();
  }
  static void CloseDocuments() {
    while (NDocuments > 0) {
      DocumentWindows().SetChanged(NDocuments, false);
      if (!DocumentWindows().CloseDocument(NDocuments)) break;
    }
  }
  // No report, and curves that show whether a channel was written.
  static void ResetResults() {
    CloseDocuments();
    QiQCurve.Present = QiQCurve.Shown = false;
    for (long i = 1; i <= Rdim; ++i) {
      InterferenceFunction(i) = -5;
      QiQCurve.Values(i) = -5;
    }
  }

  // D of the source over channels 1..n, summed directly.
  static std::vector<double> Component(long n) {
    std::vector<double> d(static_cast<size_t>(n + 1), 0.0);
    double sum = 0;
    for (long j = 1; j <= n; ++j) sum += QAxis(j) * Gross(j);
    for (long i = 1; i <= n; ++i) {
      double a = 0;
      for (long j = 1; j <= n; ++j)
        if (j != i) a += QAxis(j) * Gross(j) * Gross(std::labs(j - i));
      d[static_cast<size_t>(i)] = a / sum;
    }
    return d;
  }
  // Averages for which S = kC0 D + kC1 <f^2> holds exactly on channels u..w; other
  // channels get an unrelated <f^2>.
  void ExactAverages(long u, long w) {
    d = Component(Rdim);
    fMeanSq.ReDim(1, Rdim);
    fSqMean.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) {
      fSqMean(i) = i >= u && i <= w ? (Gross(i) - kC0 * d[static_cast<size_t>(i)]) / kC1 : 150 + i;
      fMeanSq(i) = 0.7 * fSqMean(i);
    }
    s0.assign(Gross.Data(), Gross.Data() + Gross.Size());
    f0.assign(fSqMean.Data(), fSqMean.Data() + fSqMean.Size());
    m0.assign(fMeanSq.Data(), fMeanSq.Data() + fMeanSq.Size());
  }
  void ExpectNothingChanged() {
    for (long i = 1; i <= Rdim; ++i) {
      ASSERT_EQ(Gross(i), s0[static_cast<size_t>(i)]) << i;
      ASSERT_EQ(fSqMean(i), f0[static_cast<size_t>(i - 1)]) << i;
      ASSERT_EQ(InterferenceFunction(i), -5) << i;
    }
    EXPECT_FALSE(QiQCurve.Present);
    EXPECT_EQ(NDocuments, 0);
  }
  void Range(const std::string& low, const std::string& high) {
    plat.AnswerInput(low, "lowest point");
    plat.AnswerInput(high, "highest point");
  }

  std::vector<double> d, s0, f0, m0;
};

TEST_F(DoubleScatteringTest, RecoversTheWeightsCorrectsTheSourceAndKeepsItAboveTheRange) {
  const long u = 80, w = 160;
  ExactAverages(u, w);
  Range("80", "160");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps: \n1: Fine tuning QiQ's start and end (IF needed)");
  ASSERT_TRUE(CalcDoublScattering());
  ASSERT_EQ(NDocuments, 1);
  const std::string report = DocumentWindows().Text(1);
  EXPECT_NE(report.find("C(0) = 0.300000   (weight of Double-scattering)\r\nC(1) = 2.0000   (weight of f)"),
            std::string::npos)
      << report;

  for (long i = 1; i <= Rdim; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (i <= w) {
      const double corrected = s0[k] - kC0 * d[k];
      const double F = kC1 * f0[k - 1], M = kC1 * m0[k - 1];
      ASSERT_NEAR(Gross(i), corrected, 1e-9 * s0[k]) << i;
      ASSERT_NEAR(fSqMean(i), F, 1e-9 * std::abs(F)) << i;
      const double iq = (corrected - F) / M;
      ASSERT_NEAR(InterferenceFunction(i), iq, 1e-8) << i;
      ASSERT_NEAR(StructureFactorCurve.Values(i), iq + 1, 1e-8) << i;
      ASSERT_NEAR(QiQCurve.Values(i), QAxis(i) * iq, 1e-8 * (1 + QAxis(i))) << i;
      ASSERT_EQ(BaseLineCurve.Values(i), 1);
      ASSERT_EQ(DirectBeamCorrectionCurve.Values(i), 0);
      // Inside the range the source is fully explained: i(Q) = 0.
      if (i >= u) {
        ASSERT_NEAR(iq, 0, 1e-9) << i;
      }
      ASSERT_NEAR(CompareI(i, 1), kC0 * d[k], 1e-9 * s0[k]) << i;
    } else {
      // The source stays; Q*i(Q) of this run ends at the range, nothing older is left.
      ASSERT_EQ(Gross(i), s0[k]) << i;
      ASSERT_EQ(InterferenceFunction(i), 0) << i;
      ASSERT_EQ(QiQCurve.Values(i), 0) << i;
      ASSERT_EQ(StructureFactorCurve.Values(i), 1) << i;
      ASSERT_NEAR(CompareI(i, 1), d[k], 1e-9 * s0[k]) << i;
    }
  }
  EXPECT_TRUE(QiQCurve.Present && QiQCurve.Shown);
  EXPECT_TRUE(fExistFlag);
  EXPECT_FALSE(ShowGross);
  EXPECT_EQ(NCompareMemories, 1);
  EXPECT_EQ(MemoryName(1), "Double scattered component");
  EXPECT_EQ(MemoryTitle(1), "Sample7");
}

TEST_F(DoubleScatteringTest, DefaultRangeIsTheUpperHalfRoundedToEven) {
  for (int16_t n : {200, 199}) {
    Rdim = n;
    ExactAverages(n / 2, n);
    plat.inputDefaults.clear();
    plat.messages.clear();
    plat.AnswerInput(std::nullopt, "lowest point");
    EXPECT_FALSE(CalcDoublScattering());
    ASSERT_EQ(plat.inputDefaults.size(), 1u);
    EXPECT_EQ(plat.inputDefaults[0], n == 200 ? "100" : "99.5");
    EXPECT_NE(plat.messages[0].find(n == 200 ? "[R=100 ; Q=" : "[R=100 ; Q="), std::string::npos) << plat.messages[0];
    ExpectNothingChanged();
  }
  // Accepting 99.5 takes channel 100 (halves to the even neighbour), so the fit over
  // 100..199 recovers the weights exactly.
  Rdim = 199;
  ExactAverages(100, 199);
  plat.messages.clear();
  Range("99.5", "199");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  ASSERT_TRUE(CalcDoublScattering());
  EXPECT_NE(DocumentWindows().Text(1).find("C(0) = 0.300000"), std::string::npos);
  EXPECT_NE(plat.messages[1].find("[R=199 ; Q="), std::string::npos);
}

TEST_F(DoubleScatteringTest, RefusalsChangeNothing) {
  ExactAverages(100, 200);
  struct Case {
    const char* what;
    const char* source;
    std::vector<const char*> answers;  // range answers, empty: none asked
    const char* message;
  };
  const std::vector<Case> cases = {
      {"source left by a background fit", "Gross Above Average", {},
       "Unexpected QiQSource : Gross Above Average\n=> No action"},
      {"unknown source", "Whatever", {}, "Unexpected QiQSource : Whatever\n=> No action"},
      {"memory not in use", "Memory-4", {}, "holds no distribution"},
      {"answer not a number", "Gross", {"abc"},
       "\"abc\" is not a channel number. The lowest point for normalizing f is a channel from 1 to 200 (the "
       "channels of the distribution)\n=> No action"},
      {"range beyond the channels", "Gross", {"100", "201"},
       "The highest point for normalizing f is a channel from 1 to 200 (the channels of the distribution): channel 201 "
       "lies outside them\n=> No action"},
      {"range below channel 1", "Gross", {"0"}, "The lowest point for normalizing f is a channel from 1 to 200"},
      {"empty range", "Gross", {"150", "100"}, "needs a range of at least two channels, the lowest below the highest: "
                                                "channels 150 to 100 hold 0"},
      {"one channel", "Gross", {"120", "120"}, "channels 120 to 120 hold 1"},
      {"cancel of the second box", "Gross", {"100", ""}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat.messages.clear();
    QiQSource = c.source;
    for (const char* a : c.answers) plat.AnswerInput(std::string(a));
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(CalcDoublScattering());
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ExpectNothingChanged();
    EXPECT_EQ(NCompareMemories, 0);
    ErrorOccurred = false;
  }
}

// Either point of the normalisation range typed as a user may, about the ends of the single
// and double ranges, the other a plain channel: a text strtod reads is taken as the channel
// nearest to what it reads (refused as outside the channels, or as a range too short naming
// that channel), any other is refused in words naming its box and why; nothing changes.
TEST_F(DoubleScatteringTest, TypedChannelsAreTakenAsReadOrRefusedNamingTheBox) {
  ExactAverages(100, 200);
  plat.answerUnscripted = true;
  const std::string range = " point for normalizing f is a channel from 1 to 200 (the channels of the distribution)";
  int read = 0, refused = 0;
  for (const bool lowest : {true, false})
    for (const std::string& text : TypedNumberTexts()) {
      SCOPED_TRACE((lowest ? "lowest '" : "highest '") + text + "'");
      plat.messages.clear();
      const std::optional<double> v = StrtodReading(text);
      const double c = v ? std::nearbyint(*v) : 0;
      plat.AnswerInput(lowest ? text : std::string("150"), "lowest point");
      if (!lowest || (v && c >= 1 && c <= 200)) plat.AnswerInput(lowest ? std::string("1") : text, "highest point");
      EXPECT_FALSE(CalcDoublScattering());
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      ExpectNothingChanged();
      const std::string box = lowest ? "The lowest" : "The highest";
      const std::vector<std::string> shown = MessagesShown(plat.messages, {"Specify lowest point", "Specify highest point"});
      if (text.empty()) {
        EXPECT_TRUE(shown.empty());  // as a Cancel
        continue;
      }
      ASSERT_EQ(shown.size(), 1u);
      const std::string& m = shown[0];
      if (!v) {
        ++refused;
        EXPECT_EQ(m.rfind("\"" + text + "\" is not a channel number", 0), 0u) << m;
        EXPECT_NE(m.find(". " + box + range + "\n=> No action"), std::string::npos) << m;
        const std::string why = ParseNumberRangeFault(text);
        EXPECT_NE(m.find("is not a channel number" + (why.empty() ? std::string(". ") : ": " + why + ". ")),
                  std::string::npos)
            << m;
      } else if (c >= 1 && c <= 200) {
        ++read;
        const std::string channels = lowest ? NumText(c) + " to 1" : "150 to " + NumText(c);
        EXPECT_NE(m.find("channels " + channels + " hold 0"), std::string::npos) << m;
      } else {
        ++read;
        EXPECT_EQ(m, box + range + ": channel " + text + " lies outside them\n=> No action");
      }
    }
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 50);
}

TEST_F(DoubleScatteringTest, ASourceWithoutCountsIsRefusedByName) {
  ExactAverages(100, 200);
  for (long i = 0; i <= Rdim; ++i) Gross(i) = 0;
  s0.assign(Gross.Data(), Gross.Data() + Gross.Size());
  plat.AnswerMsgBox(MsgResult::OK, "The source Gross holds no counts: there is no distribution to correct\n=> No action");
  EXPECT_FALSE(CalcDoublScattering());
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ExpectNothingChanged();
}

TEST_F(DoubleScatteringTest, AZeroWeightOfFIsRefused) {
  // <f^2> orthogonal to S and D over the range: the fit gives it the weight 0.
  const long u = 100, w = 200;
  ExactAverages(u, w);
  std::vector<double> g(static_cast<size_t>(Rdim + 1));
  for (long i = u; i <= w; ++i) g[static_cast<size_t>(i)] = std::cos(i / 3.0) + 2;
  auto project = [&](const std::vector<double>& b) {
    double gb = 0, bb = 0;
    for (long i = u; i <= w; ++i) {
      gb += g[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
      bb += b[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
    }
    for (long i = u; i <= w; ++i) g[static_cast<size_t>(i)] -= gb / bb * b[static_cast<size_t>(i)];
  };
  // An orthogonal basis of the span of D and S, then g taken off it.
  std::vector<double> e1 = d, e2 = s0;
  double de = 0, dd = 0;
  for (long i = u; i <= w; ++i) {
    de += e2[static_cast<size_t>(i)] * e1[static_cast<size_t>(i)];
    dd += e1[static_cast<size_t>(i)] * e1[static_cast<size_t>(i)];
  }
  for (long i = u; i <= w; ++i) e2[static_cast<size_t>(i)] -= de / dd * e1[static_cast<size_t>(i)];
  project(e1);
  project(e2);
  for (long i = u; i <= w; ++i) fSqMean(i) = g[static_cast<size_t>(i)];
  f0.assign(fSqMean.Data(), fSqMean.Data() + fSqMean.Size());
  Range("100", "200");
  plat.AnswerMsgBox(MsgResult::OK, "C(1), is");
  EXPECT_FALSE(CalcDoublScattering());
  ExpectNothingChanged();
}

TEST_F(DoubleScatteringTest, TheComponentGoesToAFreeMemoryOrReplacesMemoryOneOnlyWhenAllowed) {
  ExactAverages(100, 200);
  Copy("Gross");  // memory 1 holds the user's own distribution
  const double kept = CompareI(50, 1);
  Range("100", "200");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  ASSERT_TRUE(CalcDoublScattering());
  EXPECT_EQ(CompareI(50, 1), kept);
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryName(2), "Double scattered component");

  // A second run replaces the component of the first.
  Range("100", "200");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  ASSERT_TRUE(CalcDoublScattering());
  EXPECT_EQ(NCompareMemories, 2);

  // All five in use with other contents: asked; No changes nothing.
  ResetResults();
  MultiCompClear();
  for (int m = 1; m <= 5; ++m) Copy("Gross");
  const double own = CompareI(50, 1);
  ExactAverages(100, 200);
  Range("100", "200");
  plat.AnswerMsgBox(MsgResult::No, "Replace memory 1");
  plat.AnswerMsgBox(MsgResult::OK, "No compare memory may take");
  EXPECT_FALSE(CalcDoublScattering());
  ExpectNothingChanged();
  EXPECT_EQ(CompareI(50, 1), own);
}

// A memory over Q values of its own from channel 1's Q on: the channels' Q with one point
// more, half-way between channels 99 and 100. The road reads each channel from the point at
// its Q and takes the doubly scattered part off that very point, so the memory read on the
// channels afterwards is the corrected source that i(Q) was made of.
TEST_F(DoubleScatteringTest, AMemoryOverQValuesOfItsOwnIsCorrectedOnItsOwnPoints) {
  ExactAverages(80, 160);
  Copy("Gross");
  NPointsInMemory(1) = 200;
  for (long j = 1; j <= 200; ++j) {
    const long c = j <= 99 ? j : j - 1;
    CompareX(j, 1) = j == 100 ? (QAxis(99) + QAxis(100)) / 2 : QAxis(c);
    CompareI(j, 1) = j == 100 ? (Gross(99) + Gross(100)) / 2 : Gross(c);
  }
  QiQSource = "Memory-1";
  Range("80", "160");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  ASSERT_TRUE(CalcDoublScattering());
  for (long k = 1; k <= 160; ++k) {
    const double corrected = CompareI(k <= 99 ? k : k + 1, 1);
    ASSERT_NEAR(InterferenceFunction(k), (corrected - fSqMean(k)) / fMeanSq(k), 1e-9 * (1 + std::abs(corrected))) << k;
    ASSERT_NE(corrected, Gross(k)) << k;
  }
  EXPECT_EQ(CompareI(200, 1), Gross(199));  // above the range: as it was
}

// A memory whose first point lies at the Q of channel 11: the self-convolution would read
// channels 1..10, where it holds no data, as zeros. Refused in words before any range is
// asked; nothing changes, the memory included.
TEST_F(DoubleScatteringTest, AMemoryThatBeginsAboveTheFirstChannelIsRefused) {
  ExactAverages(80, 160);
  Copy("Gross");
  NPointsInMemory(1) = 190;
  for (long j = 1; j <= 190; ++j) {
    CompareX(j, 1) = QAxis(j + 10);
    CompareI(j, 1) = Gross(j + 10);
  }
  const std::vector<double> memory(&CompareI(1, 1), &CompareI(1, 1) + 190);
  QiQSource = "Memory-1";
  plat.AnswerMsgBox(MsgResult::OK, "The doubly scattered component is the self-convolution of the source from the "
                                   "first channel on, and the source Memory-1 holds no data below channel 11 (Q = " +
                                       FormatNumber(QAxis(11), "0.00") + " 1/nm");
  EXPECT_FALSE(CalcDoublScattering());
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ExpectNothingChanged();
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), &CompareI(1, 1)));
  EXPECT_EQ(NCompareMemories, 1);
}

TEST_F(DoubleScatteringTest, AShorterSourceIsTakenOverItsOwnPoints) {
  // A compare memory of 120 points as the source: the default range and the component
  // stop at its last point; beyond it no Q*i(Q) of an earlier run is left.
  ExactAverages(60, 120);
  Copy("Gross");
  NPointsInMemory(1) = 120;
  for (long i = 1; i <= 120; ++i) CompareI(i, 1) = Gross(i);
  QiQSource = "Memory-1";
  plat.AnswerInput(std::string("60"), "[R=60 ;");
  plat.AnswerInput(std::string("120"), "[R=120 ;");
  plat.AnswerMsgBox(MsgResult::OK, "Expected next steps");
  ASSERT_TRUE(CalcDoublScattering());
  EXPECT_EQ(NPointsInMemory(2), 120);
  EXPECT_EQ(InterferenceFunction(121), 0);
  EXPECT_EQ(QiQCurve.Values(Rdim), 0);
}

}  // namespace
}  // namespace qv::test
