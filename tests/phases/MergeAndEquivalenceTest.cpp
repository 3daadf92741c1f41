// Equivalence of reflections in the Laue class of a phase, labels read back, merging of
// equivalent lines, ordering by spacing, and the reflection conditions of centred lattices.
#include <gtest/gtest.h>

#include <random>

#include "PhasesFixture.h"
#include "phases/IndexEquivalence.h"
#include "phases/MarkerList.h"
#include "phases/MarkerMerge.h"
#include "phases/ReflectionConditions.h"

namespace qv {
namespace {

class Equivalence : public test::PhasesTest {
 protected:
  // Phase 1 of the crystal system `name` without a space group (the system's holohedry),
  // or with the space group `sg`.
  static void System(const std::string& name, int16_t sg = 0, bool rhombohedral = false, int16_t uniqueAxis = 0) {
    CrystalStructure s;
    s.BravaisName = name;
    s.SGNumber = sg;
    s.RhombohedralCellFlag = rhombohedral;
    s.UniqueAxisFlag = uniqueAxis;
    MarkerStructures(1) = s;
    NMarkers = 1;
  }
  static bool Eq(int h1, int k1, int l1, int h2, int k2, int l2) {
    return IndicesAreEquivalent(int16_t(h1), int16_t(k1), int16_t(l1), int16_t(h2), int16_t(k2), int16_t(l2), 1) ==
           -1;
  }
  // Number of reflections in the cube -3..3 equivalent to (h k l).
  static int Count(int h, int k, int l) {
    int n = 0;
    for (int a = -3; a <= 3; ++a)
      for (int b = -3; b <= 3; ++b)
        for (int c = -3; c <= 3; ++c) n += Eq(h, k, l, a, b, c);
    return n;
  }
};

TEST_F(Equivalence, HolohedryOfEachCrystalSystem) {
  struct Case {
    const char* system;
    bool rhombohedral;
    int16_t uniqueAxis;
    int h, k, l, count;
  };
  for (const Case& c : {Case{"Cubic", false, 0, 1, 0, 0, 6}, Case{"Cubic", false, 0, 2, 1, 0, 24},
                        Case{"Cubic", false, 0, 1, 1, 1, 8}, Case{"Hexagonal", false, 0, 1, 0, 0, 6},
                        Case{"Hexagonal", false, 0, 1, 0, 1, 12}, Case{"Trigonal", true, 0, 1, -1, 0, 6},
                        Case{"Triclinic", false, 0, 1, 2, 3, 2}, Case{"Monoclinic", false, 0, 1, 1, 1, 4},
                        Case{"Orthorhombic", false, 0, 1, 2, 3, 8}, Case{"Tetragonal", false, 0, 1, 2, 3, 16}}) {
    SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.h) + std::to_string(c.k) + std::to_string(c.l));
    System(c.system, 0, c.rhombohedral, c.uniqueAxis);
    EXPECT_EQ(Count(c.h, c.k, c.l), c.count);
  }
  System("Tetragonal");
  EXPECT_TRUE(Eq(1, 2, 3, 2, -1, -3));
  EXPECT_FALSE(Eq(1, 2, 3, 1, 3, 2));
  System("Orthorhombic");
  EXPECT_FALSE(Eq(1, 2, 3, 2, 1, 3));
  System("Trigonal (Rhombohedral)", 0, false);
  EXPECT_TRUE(Eq(1, 0, 0, -1, 1, 0));
  System("Trigonal", 0, true);
  EXPECT_FALSE(Eq(1, 1, -1, 1, 1, 1));
  EXPECT_TRUE(Eq(1, 1, -1, -1, 1, 1));
  System("Monoclinic", 0, false, 0);
  EXPECT_TRUE(Eq(1, 1, 1, -1, 1, -1));
  EXPECT_FALSE(Eq(1, 1, 1, -1, 1, 1));
  System("Monoclinic", 0, false, 1);
  EXPECT_TRUE(Eq(1, 1, 1, -1, -1, 1));
  EXPECT_FALSE(Eq(1, 1, 1, -1, 1, -1));
  System("Cubic");
  EXPECT_TRUE(Eq(0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(Eq(0, 0, 0, 1, 0, 0));
}

// Lines of equal spacing that the holohedry relates but the Laue class of the space group
// does not: they keep apart.
TEST_F(Equivalence, LaueClassOfTheSpaceGroup) {
  struct Case {
    const char* system;
    int16_t sg;
    int h1, k1, l1, h2, k2, l2;
    bool holohedry, group;
  };
  for (const Case& c : {
           Case{"Cubic", 200, 1, 2, 3, 2, 1, 3, true, false},      // P m -3: m-3
           Case{"Cubic", 200, 1, 2, 3, 3, 1, 2, true, true},       //   the three-fold axis
           Case{"Cubic", 225, 1, 2, 3, 2, 1, 3, true, true},       // F m -3 m: m-3m
           Case{"Tetragonal", 83, 1, 2, 0, 2, 1, 0, true, false},  // P 4/m: 4/m
           Case{"Tetragonal", 83, 1, 2, 0, -2, 1, 0, true, true},  //   the four-fold axis
           Case{"Hexagonal", 175, 1, 2, 0, 2, 1, 0, true, false},  // P 6/m: 6/m
           Case{"Hexagonal", 175, 1, 2, 0, -3, 1, 0, true, true},
           Case{"Trigonal", 147, 1, 2, 1, 2, 1, 1, true, false},   // P -3: -3
           Case{"Trigonal", 147, 1, 2, 1, -3, 1, 1, true, true},
           Case{"Trigonal", 167, 1, 0, 4, 0, 1, 4, true, false},   // R -3 c (hexagonal axes): -3m1
           Case{"Trigonal", 167, 1, 0, 4, -1, 1, 4, true, true}}) {
    SCOPED_TRACE(std::to_string(c.sg));
    System(c.system);
    EXPECT_EQ(Eq(c.h1, c.k1, c.l1, c.h2, c.k2, c.l2), c.holohedry);
    System(c.system, c.sg);
    EXPECT_EQ(Eq(c.h1, c.k1, c.l1, c.h2, c.k2, c.l2), c.group);
    EXPECT_TRUE(Eq(c.h1, c.k1, c.l1, c.h1, c.k1, c.l1));
  }
}

// A group given with its second origin has the rotations of the first.
TEST_F(Equivalence, LaueClassWithTheSecondOrigin) {
  System("Cubic", 201);  // P n -3
  MarkerStructures(1).OriginChoiceFlag = 1;
  EXPECT_FALSE(Eq(1, 2, 3, 2, 1, 3));
  EXPECT_TRUE(Eq(1, 2, 3, 3, 1, 2));
  EXPECT_TRUE(Eq(1, 2, 3, -1, -2, -3));
}

TEST_F(Equivalence, UnknownCrystalSystemIsEquivalentToNothing) {
  System("cubic");
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected BravaisName in IndicesAreEquivalent: cubic");
  EXPECT_FALSE(Eq(1, 0, 0, 1, 0, 0));
}

TEST_F(Equivalence, LabelsReadBack) {
  struct Case {
    const char* label;
    int h, k, i, l;
  };
  for (const Case& c : {Case{"(1 2 3):X", 1, 2, -3, 3}, Case{"F (-1 0 2):X", -1, 0, 1, 2},
                        Case{"(10 -2 3)", 10, -2, -8, 3}, Case{"(1 2 3", 1, 2, -3, 3},
                        Case{"(1 0 -1 0)", 1, 0, -1, -10}}) {
    SCOPED_TRACE(c.label);
    int16_t h = 99, k = 99, i = 99, l = 99;
    ErrorOccurred = false;
    GethkilFromLabel(h, k, i, l, c.label);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(i, c.i);
    EXPECT_EQ(l, c.l);
  }
  for (const auto& [label, message] :
       {std::pair<std::string, std::string>{"", "Error in GethkilFromLabel: Length of Label is zero"},
        {"[1 2 3]", "Error in GethkilFromLabel: Starting character of Label is unexpected [[1 ]"},
        {"f (1 2 3)", "Starting character of Label is unexpected [f (]"},
        {"(1)", "Label does not hold three indices"}}) {
    SCOPED_TRACE(label);
    int16_t h = 7, k = 7, i = 7, l = 7;
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, message);
    GethkilFromLabel(h, k, i, l, label);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(h + k + i + l, 28);
  }
}

class Merging : public test::PhasesTest {
 protected:
  struct Line {
    double d;
    int h, k, l;
    double intensity;
  };
  // Marker 1 with the lines in the given order, all of intensity `intensity`, on the scale
  // where the unscaled 50 is 100.
  static void Lines(const std::string& system, std::vector<Line> lines) {
    CrystalStructure s;
    s.BravaisName = system;
    MarkerStructures(1) = s;
    NMarkers = 1;
    MarkerRecord& m = Markers(1);
    m = MarkerRecord{};
    m.DIndexMax = static_cast<int16_t>(lines.size());
    ResizePhaseArrays(m, std::max<int16_t>(m.DIndexMax, 1));
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const Line& x = lines[static_cast<size_t>(i - 1)];
      m.d(i) = x.d;
      m.Q1pernm(i) = 62.8318530717958 / x.d;
      m.Position(i) = 10 * i;
      m.Intensity(i) = x.intensity;
      m.Label(i) = "(" + std::to_string(x.h) + " " + std::to_string(x.k) + " " + std::to_string(x.l) + "):X";
      if (x.intensity == 100) m.MaxAbsIntensityLine = static_cast<int16_t>(i);
    }
    m.UnitCellMaxAbsIntensity = 50;
  }
  static std::vector<Line> Family(double d, std::vector<std::array<int, 3>> hkl, double intensity = 100) {
    std::vector<Line> out;
    for (const auto& x : hkl) out.push_back({d, x[0], x[1], x[2], intensity});
    return out;
  }
};

TEST_F(Merging, ExamplesOfEachSystem) {
  struct Case {
    const char* system;
    std::vector<std::array<int, 3>> members;
    const char* label;
  };
  std::vector<std::array<int, 3>> cubic210;
  for (int a : {-2, -1, 0, 1, 2})
    for (int b : {-2, -1, 0, 1, 2})
      for (int c : {-2, -1, 0, 1, 2}) {
        std::array<int, 3> v{std::abs(a), std::abs(b), std::abs(c)};
        std::sort(v.begin(), v.end());
        if (v == std::array<int, 3>{0, 1, 2}) cubic210.push_back({a, b, c});
      }
  for (const Case& c :
       {Case{"Cubic", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, "(0 0 1):X"},
        Case{"Cubic", cubic210, "(0 1 2):X"},
        Case{"Hexagonal", {{1, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, -1, 0}}, "(0 1 0):X"},
        Case{"Triclinic", {{1, -2, 0}, {-1, 2, 0}}, "(-1 2 0):X"}}) {
    SCOPED_TRACE(c.label);
    Lines(c.system, Family(2.0, c.members));
    RemoveEquivalentLinesFromMarker(1);
    const MarkerRecord& m = Markers(1);
    ASSERT_EQ(m.DIndexMax, 1);
    EXPECT_EQ(m.Multiplicity(1), static_cast<int16_t>(c.members.size()));
    EXPECT_EQ(m.Label(1), c.label);
    EXPECT_DOUBLE_EQ(m.Intensity(1), 100);
    EXPECT_EQ(m.MaxAbsIntensityLine, 1);
    EXPECT_DOUBLE_EQ(m.UnitCellMaxAbsIntensity, 50.0 * c.members.size());
  }
}

TEST_F(Merging, NonEquivalentLinesOfEqualSpacingStayApart) {
  auto lines = Family(4.0 / 3, {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}, {0, 0, -3}}, 100);
  for (int a : {-2, 2})
    for (int b : {-2, 2})
      for (int c : {-1, 1}) {
        lines.push_back({4.0 / 3, a, b, c, 10});
        lines.push_back({4.0 / 3, a, c, b, 10});
        lines.push_back({4.0 / 3, c, a, b, 10});
      }
  Lines("Cubic", lines);
  RemoveEquivalentLinesFromMarker(1);
  const MarkerRecord& m = Markers(1);
  ASSERT_EQ(m.DIndexMax, 2);
  EXPECT_EQ(m.Multiplicity(1), 6);
  EXPECT_EQ(m.Multiplicity(2), 24);
  EXPECT_EQ(m.Label(2), "(1 2 2):X");
  EXPECT_DOUBLE_EQ(m.Intensity(1), 100);
  EXPECT_DOUBLE_EQ(m.Intensity(2), 100 * 240.0 / 600);
}

// The strongest single line and the strongest merged group differ: the record names the
// group that ends at 100.
TEST_F(Merging, MaximumFollowsTheStrongestMergedGroup) {
  auto lines = Family(3.0, {{1, 0, 0}, {-1, 0, 0}}, 100);
  const auto weak = Family(2.0, {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {0, 1, 1}, {0, -1, 1}}, 60);
  lines.insert(lines.end(), weak.begin(), weak.end());
  Lines("Orthorhombic", lines);
  RemoveEquivalentLinesFromMarker(1);
  const MarkerRecord& m = Markers(1);
  ASSERT_EQ(m.DIndexMax, 3);
  EXPECT_EQ(m.Label(2), "(1 1 0):X");
  EXPECT_EQ(m.Multiplicity(2), 4);
  EXPECT_DOUBLE_EQ(m.Intensity(2), 100);
  EXPECT_EQ(m.MaxAbsIntensityLine, 2);
  EXPECT_DOUBLE_EQ(m.UnitCellMaxAbsIntensity, 50 * 4 * 60 / 100.0);
  EXPECT_NEAR(m.Intensity(1), 100 * 200.0 / 240, 1e-12);
}

TEST_F(Merging, IntervalsAreMeasuredFromTheirFirstLine) {
  Lines("Cubic", {{2.00000, 1, 0, 0, 100}, {1.99994, 0, 1, 0, 100}, {1.99988, 0, 0, 1, 100}});
  RemoveEquivalentLinesFromMarker(1);
  ASSERT_EQ(Markers(1).DIndexMax, 2);
  EXPECT_EQ(Markers(1).Multiplicity(1), 2);
  EXPECT_EQ(Markers(1).Multiplicity(2), 1);
  Lines("Cubic", {{2.0, 1, 0, 0, 100}, {1.9999, 0, 1, 0, 100}});
  RemoveEquivalentLinesFromMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 1);
}

TEST_F(Merging, EdgeCases) {
  // One line.
  Lines("Cubic", {{2.0, 1, 1, 1, 100}});
  RemoveEquivalentLinesFromMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 1);
  EXPECT_EQ(Markers(1).Multiplicity(1), 1);
  // No line: stays without lines, one empty element.
  Lines("Cubic", {});
  RemoveEquivalentLinesFromMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 0);
  EXPECT_EQ(Markers(1).d.UBound(), 1);
  EXPECT_EQ(Markers(1).MaxAbsIntensityLine, 0);
  // An unknown crystal system: each line a group of its own, one message, no endless loop.
  Lines("cubic", Family(2.0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected BravaisName");
  RemoveEquivalentLinesFromMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 3);
  // Lines of intensity 0 only (kept forbidden lines): no division by 0.
  Lines("Cubic", Family(2.0, {{1, 0, 0}, {0, 1, 0}}, 0));
  RemoveEquivalentLinesFromMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 1);
  EXPECT_EQ(Markers(1).Intensity(1), 0);
  // Different sizes in the copy.
  MarkerRecord a, b;
  a.DIndexMax = 2;
  ResizePhaseArrays(a, 2);
  b.Name = "kept";
  plat.AnswerMsgBox(MsgResult::OK, "Error: FromMarker is different sized than ToMarker in CopyMarkerLines");
  ErrorOccurred = false;
  CopyMarkerLines(a, b);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(b.DIndexMax, 0);
}

TEST_F(Merging, OrderingBySpacing) {
  Lines("Cubic", {{1.2, 1, 0, 0, 1}, {2.5, 2, 0, 0, 2}, {1.8, 3, 0, 0, 3}, {2.5, 4, 0, 0, 4}});
  Markers(1).Multiplicity(3) = 7;
  ReorderMarkerByd(1);
  const MarkerRecord& m = Markers(1);
  const double d[] = {2.5, 2.5, 1.8, 1.2};
  const char* label[] = {"(2 0 0):X", "(4 0 0):X", "(3 0 0):X", "(1 0 0):X"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(m.d(i), d[i - 1]);
    EXPECT_EQ(m.Label(i), label[i - 1]);
    EXPECT_EQ(m.Position(i), (label[i - 1][1] - '0') * 10);
  }
  EXPECT_EQ(m.Multiplicity(3), 7);
}

// The same exchanges as the plain selection sort (later line taken only when strictly
// larger), also among many equal spacings.
TEST_F(Merging, OrderingMatchesTheSelectionSort) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    const int n = 1 + static_cast<int>(rng() % 60);
    std::vector<Line> lines;
    for (int i = 1; i <= n; ++i) lines.push_back({1.0 + static_cast<double>(rng() % 7), i, 0, 0, 1});
    std::vector<std::pair<double, int>> plain;
    for (const Line& x : lines) plain.emplace_back(x.d, x.h);
    for (size_t i = 0; i < plain.size(); ++i) {
      double best = plain[i].first;
      size_t a = 0;
      for (size_t j = i + 1; j < plain.size(); ++j)
        if (plain[j].first > best) best = plain[j].first, a = j;
      if (a) std::swap(plain[i], plain[a]);
    }
    Lines("Cubic", lines);
    ReorderMarkerByd(1);
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(Markers(1).d(i), plain[size_t(i - 1)].first);
      EXPECT_EQ(Markers(1).Label(i), "(" + std::to_string(plain[size_t(i - 1)].second) + " 0 0):X");
    }
  }
}

TEST(ReflectionConditions, CentringRules) {
  struct Case {
    int16_t (*rule)(int16_t, int16_t, int16_t);
    int h, k, l;
    bool allowed;
  };
  for (const Case& c : {Case{Allowedhkl_RHex, 1, 0, 1, true}, Case{Allowedhkl_RHex, 0, 0, 3, true},
                        Case{Allowedhkl_RHex, 1, 1, 0, true}, Case{Allowedhkl_RHex, 0, 1, 2, true},
                        Case{Allowedhkl_RHex, 1, 0, -1, false}, Case{Allowedhkl_RHex, 0, 0, 1, false},
                        Case{Allowedhkl_RHex, 1, 0, 0, false}, Case{Allowedhkl_RHex, -1, 0, -1, true},
                        Case{Allowedhkl_F, 1, 1, 1, true}, Case{Allowedhkl_F, 2, 0, 0, true},
                        Case{Allowedhkl_F, -1, 1, 3, true}, Case{Allowedhkl_F, 0, 0, 0, true},
                        Case{Allowedhkl_F, 1, 1, 0, false}, Case{Allowedhkl_F, 2, 1, 0, false},
                        Case{Allowedhkl_I, 1, 1, 0, true}, Case{Allowedhkl_I, -1, 0, 1, true},
                        Case{Allowedhkl_I, 1, 0, 0, false}, Case{Allowedhkl_I, 1, 1, 1, false},
                        Case{Allowedhkl_C, 1, 1, 0, true}, Case{Allowedhkl_C, 1, 1, 7, true},
                        Case{Allowedhkl_C, 1, 0, 0, false}, Case{Allowedhkl_A, 5, 1, 1, true},
                        Case{Allowedhkl_A, 0, 1, 0, false}, Case{Allowedhkl_B, 1, 9, 1, true},
                        Case{Allowedhkl_B, 1, 0, 0, false}, Case{Allowedhkl_I, 32767, 32767, 1, false}}) {
    EXPECT_EQ(c.rule(int16_t(c.h), int16_t(c.k), int16_t(c.l)), c.allowed ? -1 : 0)
        << c.h << " " << c.k << " " << c.l;
  }
}

TEST(ReflectionConditions, CubicMultiplicity) {
  struct Case {
    int h, k, l, m;
  };
  for (const Case& c : {Case{1, 0, 0, 6}, Case{1, 1, 0, 12}, Case{1, 1, 1, 8}, Case{2, 1, 0, 24}, Case{2, 1, 1, 24},
                        Case{3, 2, 1, 48}, Case{1, -1, 0, 12}, Case{-1, -1, -1, 8}, Case{0, 0, 0, 1},
                        Case{0, 0, -2, 6}})
    EXPECT_EQ(CubicMultiplicity(int16_t(c.h), int16_t(c.k), int16_t(c.l)), c.m) << c.h << c.k << c.l;
}

}  // namespace
}  // namespace qv
