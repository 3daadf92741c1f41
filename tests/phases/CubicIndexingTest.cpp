// Cubic indexing of the peak list: the line lists of the three centrings against gemmi's
// (tests/data/phases/cubic_lattices.txt), the marker they become, and what a refused or
// failing command leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "PhasesFixture.h"
#include "common/PatternGeometry.h"
#include "phases/CubicIndexing.h"
#include "phases/MarkerSet.h"
#include "phases/ReflectionConditions.h"
#include "state/PhasesState.h"

namespace qv::test {
namespace {

struct Line {
  int h, k, l;
  double d;
  int multiplicity;
};

// The lattice's lines of the gemmi file, a = 4.0495 Angstrom, d >= 0.75 Angstrom.
std::vector<Line> GemmiLines(char lattice) {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/phases/cubic_lattices.txt");
  std::vector<Line> out;
  bool inside = false;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream s(text);
    if (text.rfind("lattice", 0) == 0) {
      std::string tag, letter;
      s >> tag >> letter;
      inside = letter[0] == lattice;
    } else if (text == "end") {
      inside = false;
    } else if (inside) {
      Line l{};
      s >> l.h >> l.k >> l.l >> l.d >> l.multiplicity;
      out.push_back(l);
    }
  }
  return out;
}

int SumOfSquares(const Line& l) { return l.h * l.h + l.k * l.k + l.l * l.l; }

class CubicIndexing : public PhasesTest {
 protected:
  void SetUp() override {
    PhasesTest::SetUp();
    MinInttoShow = 1;
    savedSources_ = FillMarkerFromSource;
    InstallIndexingMarkerSource();
    CurrentStructure = CrystalStructure{};
    CurrentStructure.aCell(1) = 7;
    CurrentStructure.EditedFlag = false;
    QAxisValidFlag = true;
  }
  void TearDown() override {
    QAxisValidFlag = false;
    PeakTable.Fill(0);
    PeakHeights.Fill(0);
    IdentifiedPeakCount = 0;
    PeaksIdentified = false;
    CurrentStructure = CrystalStructure{};
    FillMarkerFromSource = savedSources_;
    PhasesTest::TearDown();
  }
  // One peak in the list, at the radius of spacing d [Angstrom].
  static void FirstPeakAt(double d) {
    const auto& x = CurrentPictureInfo.ExperimentalInfo;
    PeakTable.Fill(0);
    PeakTable(2) = RpixelfromQ1pernm(62.8318530717958 / d, x.Llambda, CurrentPictureInfo.ScannerResolution, x.LambdaA);
    PeakTable(1) = PeakTable(2) - 0.01;
    PeakTable(3) = PeakTable(2) + 0.01;
    PeakHeights(2) = 1000;
    PeakMaxIntensity = 1000;
    IdentifiedPeakCount = 1;
    PeaksIdentified = true;
  }
  std::function<bool(const std::string&, const std::string&)> savedSources_;
  void Run(CubicCentring c) {
    plat.AnswerMsgBox(MsgResult::OK, "First line in the list serves a major role in indexing.Edit list if needed!");
    IndexCubicFromPeakList(c);
  }
};

TEST_F(CubicIndexing, EachCentringListsTheLinesThatGemmiAllows) {
  // The first allowed line of each lattice at its spacing for a = 4.0495 Angstrom (gemmi's a).
  const std::tuple<CubicCentring, char, double, const char*> cases[] = {
      {CubicCentring::P, 'P', 4.04953, "Cubic_P_a=4.050"},
      {CubicCentring::I, 'I', 4.04953 / std::sqrt(2.0), "Cubic_I_a=4.050"},
      {CubicCentring::F, 'F', 2.338, "Cubic_F_a=4.050"},
  };
  for (const auto& [centring, letter, d1, name] : cases) {
    SCOPED_TRACE(letter);
    ClearMarkers();
    FirstPeakAt(d1);
    Run(centring);
    const std::vector<Line> expected = GemmiLines(letter);
    ASSERT_EQ(NMarkers, 1);
    const MarkerRecord& m = Markers(1);
    EXPECT_EQ(m.Name, name);
    EXPECT_EQ(m.Source, "LastCalculateddListForIndexing");
    EXPECT_EQ(MarkerProperties(1).Legend, name);
    ASSERT_EQ(NLastCalculatedLinesInInterval, static_cast<int16_t>(expected.size()));
    ASSERT_EQ(m.DIndexMax, NLastCalculatedLinesInInterval);
    EXPECT_NEAR(dExperimentalMin, 0.75, 1e-6);
    const auto& x = CurrentPictureInfo.ExperimentalInfo;
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const Line& e = expected[size_t(i - 1)];
      const IndexTriple& t = LastCalculatedIndexTripletsForIndexing(i);
      ASSERT_EQ(std::make_tuple(int(t.a), int(t.b), int(t.c)), std::make_tuple(e.h, e.k, e.l)) << i;
      EXPECT_NEAR(m.d(i), e.d, 2e-4 * e.d) << i;
      EXPECT_EQ(CubicMultiplicity(t.a, t.b, t.c), e.multiplicity) << i;
      EXPECT_NEAR(m.Position(i),
                  RpixelfromQ1pernm(62.8318530717958 / e.d, x.Llambda, CurrentPictureInfo.ScannerResolution, x.LambdaA),
                  2e-4 * m.Position(i));
      // Intensity per reflection falls with the scattering vector, as (f / q)^2 does.
      if (i > 1 && SumOfSquares(e) > SumOfSquares(expected[size_t(i - 2)])) {
        EXPECT_LT(m.Intensity(i) / e.multiplicity, m.Intensity(i - 1) / expected[size_t(i - 2)].multiplicity) << i;
      }
    }
    // The first line is the reference of the scale; the labels carry the indices and the name.
    EXPECT_NEAR(m.Intensity(1), 100, 1e-4);
    const Line& first = expected[0];
    EXPECT_EQ(m.Label(1), "( " + std::to_string(first.h) + ", " + std::to_string(first.k) + ", " +
                              std::to_string(first.l) + "): " + name);
    EXPECT_TRUE(ShowMarkers);
    EXPECT_FALSE(ShowPeaks);
  }
}

TEST_F(CubicIndexing, FaceCentredFromTwoPointThreeThreeEight) {
  FirstPeakAt(2.338);
  Run(CubicCentring::F);
  ASSERT_EQ(NMarkers, 1);
  EXPECT_NEAR(CurrentStructure.aCell(1), 2.338 * std::sqrt(3.0), 1e-6);
  EXPECT_TRUE(CurrentStructure.EditedFlag);
  const MarkerRecord& m = Markers(1);
  const char* labels[] = {"( 1, 1, 1)", "( 2, 0, 0)", "( 2, 2, 0)", "( 2, 2, 2)", "( 3, 1, 1)"};
  for (long i = 1; i <= 5; ++i) EXPECT_EQ(m.Label(i), std::string(labels[i - 1]) + ": Cubic_F_a=4.050") << i;
  EXPECT_EQ(m.Label(6).substr(0, 10), "( 3, 3, 1)");
  // Running it again adds a second marker; the shared list is the second one's.
  FirstPeakAt(2.0);
  Run(CubicCentring::F);
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers(2).Name, "Cubic_F_a=3.464");
  EXPECT_FLOAT_EQ(LastCalculateddListForIndexing(1), 2.0f);
  EXPECT_EQ(Markers(1).Name, "Cubic_F_a=4.050");
}

TEST_F(CubicIndexing, RefusedCommandsLeaveTheStructureAndTheMarkersAlone) {
  // No peaks.
  plat.AnswerMsgBox(MsgResult::OK, "Peaks must be identified first.\r\nUse menu Process / Find Peaks");
  IndexCubicFromPeakList(CubicCentring::P);
  EXPECT_EQ(NMarkers, 0);

  // A first peak beyond the last channel: a lattice parameter below the smallest spacing.
  FirstPeakAt(0.5);
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  plat.AnswerMsgBox(MsgResult::OK, "Invalid peak position. Try to Find Peaks again");
  IndexCubicFromPeakList(CubicCentring::P);
  EXPECT_EQ(NMarkers, 0);

  // Ten markers already: the marker set refuses, no marker's intensities change.
  for (int16_t i = 1; i <= kMaxMarkers; ++i) {
    Markers(i).Name = "m" + std::to_string(i);
    Markers(i).DIndexMax = 1;
    Markers(i).Intensity.ReDim(1, 1);
    Markers(i).Intensity(1) = 42;
  }
  NMarkers = kMaxMarkers;
  FirstPeakAt(2.338);
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  plat.AnswerMsgBox(MsgResult::OK, "Maximum number of phases is 10");
  IndexCubicFromPeakList(CubicCentring::F);
  EXPECT_EQ(NMarkers, kMaxMarkers);
  for (int16_t i = 1; i <= kMaxMarkers; ++i) EXPECT_EQ(Markers(i).Intensity(1), 42) << i;

  // A first peak on the centre of the pattern.
  ClearMarkers();
  FirstPeakAt(2.338);
  PeakTable(2) = 0;
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  plat.AnswerMsgBox(MsgResult::OK, "Invalid peak position. Try to Find Peaks again");
  IndexCubicFromPeakList(CubicCentring::F);
  EXPECT_EQ(NMarkers, 0);

  // Four-Gaussian scattering factors chosen but not read: no scale, so no marker.
  SetSmallestSpacing(0.75);
  FirstPeakAt(2.338);
  ASSERT_FALSE(ShengHuaLoaded);
  ScatterFactorChoice = 1;
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  plat.AnswerMsgBox(MsgResult::OK, "The four-Gaussian scattering factors are not available");
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuIndexCubicF_Click: 11 : Division by zero");
  IndexCubicFromPeakList(CubicCentring::F);
  ScatterFactorChoice = 0;
  EXPECT_EQ(NMarkers, 0);

  EXPECT_EQ(CurrentStructure.aCell(1), 7);
  EXPECT_FALSE(CurrentStructure.EditedFlag);
}

TEST_F(CubicIndexing, UncalibratedDistributionIsRefusedBeforeAnythingChanges) {
  const std::pair<const char*, std::function<void()>> missing[] = {
      {"no camera constant", [] { CurrentPictureInfo.ExperimentalInfo.Llambda = 0; }},
      {"no resolution", [] { CurrentPictureInfo.ScannerResolution = 0; }},
      {"axis not valid", [] { QAxisValidFlag = false; }},
      {"axis of zeros", [] { QAxis.Fill(0); }},
      {"no axis", [] { QAxis.Erase(); }},
  };
  for (const auto& [what, uncalibrate] : missing)
    for (CubicCentring c : {CubicCentring::P, CubicCentring::I, CubicCentring::F}) {
      SCOPED_TRACE(std::string(what) + " " + std::to_string(int(c)));
      CurrentPictureInfo.ExperimentalInfo.Llambda = 25.08;
      CurrentPictureInfo.ScannerResolution = 254;
      SetSmallestSpacing(0.75);
      QAxisValidFlag = true;
      FirstPeakAt(2.338);
      PeaksIdentified = false;
      dExperimentalMin = 1.5f;
      NLastCalculatedLinesInInterval = 3;
      uncalibrate();
      plat.messages.clear();
      plat.AnswerMsgBox(MsgResult::OK, "First line");
      plat.AnswerMsgBox(MsgResult::OK,
                        "The peak list can only be indexed on a calibrated distribution.\r\nFirst you must fill in "
                        "camera constant [mmA] and resolution [pixel/inch] data in the Info Window");
      IndexCubicFromPeakList(c);
      EXPECT_EQ(plat.messages.size(), 2u);
      EXPECT_EQ(NMarkers, 0);
      EXPECT_FALSE(PeaksIdentified);
      EXPECT_EQ(dExperimentalMin, 1.5f);
      EXPECT_EQ(NLastCalculatedLinesInInterval, 3);
      EXPECT_EQ(CurrentStructure.aCell(1), 7);
      EXPECT_FALSE(CurrentStructure.EditedFlag);
    }
}

TEST_F(CubicIndexing, MinimumShownIntensityAboveHundredStillEnds) {
  MinInttoShow = 150;
  FirstPeakAt(2.338);
  Run(CubicCentring::F);
  ASSERT_EQ(NMarkers, 1);
  EXPECT_EQ(Markers(1).DIndexMax, NLastCalculatedLinesInInterval);
  EXPECT_GT(Markers(1).DIndexMax, 5);
}

TEST_F(CubicIndexing, LongListsAreCut) {
  // About 11000 primitive lines: the marker keeps 6860, each with its generic intensity.
  SetSmallestSpacing(0.08);
  FirstPeakAt(4.0495);
  plat.AnswerMsgBox(MsgResult::OK, "First line");
  plat.AnswerMsgBox(MsgResult::OK, "More than 6860 lines; excess is neglected");
  IndexCubicFromPeakList(CubicCentring::P);
  ASSERT_EQ(NMarkers, 1);
  EXPECT_GT(NLastCalculatedLinesInInterval, 6860);
  ASSERT_EQ(Markers(1).DIndexMax, 6860);
  for (long i = 1; i <= 6860; ++i) ASSERT_GT(Markers(1).Intensity(i), 0) << i;

  // Beyond 32767 lines the list ends with its message, keeping what it had.
  VbArray<float> d;
  VbArray<IndexTriple> t;
  int16_t n = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Error in CalcCubicd: 6 : Overflow");
  CalcCubicd(4.0495f, 4.0495f / 80, d, t, n);
  EXPECT_EQ(n, 32767);
  EXPECT_EQ(d.UBound(), 32767);
}

TEST_F(CubicIndexing, ReductionThatLeavesNothingKeepsTheList) {
  VbArray<float> d;
  VbArray<IndexTriple> t;
  int16_t n = 0;
  CalcCubicd(4, 3.5f, d, t, n);  // (1 0 0) only
  ASSERT_EQ(n, 1);
  plat.AnswerMsgBox(MsgResult::OK, "No lines correspond to fcc");
  ReducedListToFcc(d, t, n);
  EXPECT_EQ(n, 1);
  plat.AnswerMsgBox(MsgResult::OK, "No lines correspond to bcc");
  ReducedListToBcc(d, t, n);
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(d(1), 4);
}

}  // namespace
}  // namespace qv::test
