#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "options/AnalysisOptions.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class AnalysisOptions : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    MarkerStructureNames.ReDim(1, 1);
    CellRefinementSelectedStructureIndex = CellRefinementSelectedPhaseNumber = 0;
    VaryaCellFlag.fill(false);
    PeakShapeDescription = "Pseudo-Voigt";
    IndependentWidthsFlag = VaryWidthWithFormulaFlag = DifferentWidthPerMarkerFlag = false;
  }
  void TearDown() override {
    for (int16_t i = 1; i <= kMaxMarkers; ++i) {
      Markers(i) = MarkerRecord{};
      MarkerStructures(i) = CrystalStructure{};
    }
    NMarkers = 0;
    NMarkerStructureNames = 0;
    ScriptedTest::TearDown();
  }
  // A marker of three lines with its amplitudes and intensities.
  static void AddMarker(const std::string& name, const std::string& source, float normalising) {
    ++NMarkers;
    MarkerRecord& m = Markers(NMarkers);
    m = MarkerRecord{};
    m.Name = name;
    m.Source = source;
    m.DIndexMax = 3;
    m.WilsonWeight = normalising;
    for (auto* a : {&m.Intensity, &m.ALorentz, &m.AGauss, &m.APseudoVoigt}) a->ReDim(1, 3);
    m.IncludePeakFlag.ReDim(1, 3);
    m.NeglectFlag.ReDim(1, 3);
    for (long j = 1; j <= 3; ++j) {
      m.Intensity(j) = 100.0 / static_cast<double>(j);
      m.ALorentz(j) = 10 * j;
      m.AGauss(j) = 20 * j;
      m.APseudoVoigt(j) = 40 * j;
      m.IncludePeakFlag(j) = true;
    }
  }
  static void AddStructure(int16_t marker, const std::string& name, int16_t system, bool rhombohedral = false) {
    MarkerStructures(marker).Name = name;
    MarkerStructures(marker).CrystalSystem = system;
    MarkerStructures(marker).RhombohedralCellFlag = rhombohedral;
    ++NMarkerStructureNames;
    MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
    MarkerStructureNames(NMarkerStructureNames) = name;
  }
  OptionsWarning Frame() {
    return {[this](const std::string& m) { warning = m; }, [this] { warning.clear(); }};
  }
  std::string warning;
};

TEST_F(AnalysisOptions, DecompositionNamesEverySwitchedOffRefinement) {
  EXPECT_EQ(PatternDecompositionMessage(false, false, false), "");
  EXPECT_EQ(PatternDecompositionMessage(true, false, false), kGrainSwitchedOff);
  EXPECT_EQ(PatternDecompositionMessage(true, true, true),
            std::string(kGrainSwitchedOff) + "\r\n" + kDWSwitchedOff + "\r\n" + kCellSwitchedOff);
  EXPECT_EQ(PatternDecompositionMessage(false, true, true), std::string(kDWSwitchedOff) + "\r\n" + kCellSwitchedOff);
}

TEST_F(AnalysisOptions, PhaseAnalysisNeedsMarkersFromStructures) {
  AddMarker("Au", "OnTheFly", 1);
  ErrorOccurred = false;
  EXPECT_TRUE(MarkersAllowPhaseAnalysis());
  AddMarker("Cu", "EDM", 1);
  plat.AnswerMsgBox(MsgResult::OK, "Cu is type of EDM");
  EXPECT_FALSE(MarkersAllowPhaseAnalysis());
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "All Marker-types have to be >>OnTheFly<< for Phase Analysis\r\nCu is type of EDM\r\nCorrect and try again");
}

TEST_F(AnalysisOptions, CopyTakesTheAmplitudesOfThePeakShape) {
  struct Case {
    const char* shape;
    double line1;  // intensity of line 1 after the copy, normalising factor 2
  };
  const Case cases[] = {{"Lorentzian", 5}, {"Gaussian", 10}, {"Pseudo-Voigt", 20}, {"Other", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    NMarkers = 0;
    AddMarker("Au", "OnTheFly", 2);
    Markers(1).IncludePeakFlag(2) = false;
    Markers(1).NeglectFlag(3) = true;
    PeakShapeDescription = c.shape;
    EXPECT_TRUE(CopyRelativeIntensities());
    EXPECT_DOUBLE_EQ(Markers(1).Intensity(1), c.line1);
    // Excluded and neglected lines keep their intensities; nothing is scaled to 100.
    EXPECT_DOUBLE_EQ(Markers(1).Intensity(2), 50);
    EXPECT_DOUBLE_EQ(Markers(1).Intensity(3), 100.0 / 3);
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(AnalysisOptions, AZeroNormalisingFactorChangesNoLine) {
  AddMarker("Au", "OnTheFly", 2);
  AddMarker("Cu", "OnTheFly", 0);
  plat.AnswerMsgBox(MsgResult::OK, "Error in CmdCopyRelintToMarker_Click");
  EXPECT_FALSE(CopyRelativeIntensities());
  EXPECT_DOUBLE_EQ(Markers(1).Intensity(1), 100);
  EXPECT_DOUBLE_EQ(Markers(2).Intensity(1), 100);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].rfind("Error in CmdCopyRelintToMarker_Click: 11 : ", 0), 0u) << plat.messages[0];
  // A marker whose lines are all left out divides by nothing.
  for (long j = 1; j <= 3; ++j) Markers(2).IncludePeakFlag(j) = false;
  EXPECT_TRUE(CopyRelativeIntensities());
  EXPECT_DOUBLE_EQ(Markers(1).Intensity(1), 20);
}

TEST_F(AnalysisOptions, CellParametersFollowTheCrystalSystem) {
  struct Case {
    int16_t system;
    bool rhombohedral;
    std::array<bool, 6> enabled;
  };
  const Case cases[] = {
      {kTriclinic, false, {true, true, true, true, true, true}},
      {kMonoclinic, false, {true, true, true, false, true, false}},
      {kOrthorhombic, false, {true, true, true, false, false, false}},
      {kTetragonal, false, {true, false, true, false, false, false}},
      {kHexagonal, false, {true, false, true, false, false, false}},
      {kTrigonal, false, {true, false, true, false, false, false}},
      {kTrigonal, true, {true, false, false, true, false, false}},
      {kCubic, false, {true, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system * 10 + c.rhombohedral);
    NMarkers = 0;
    NMarkerStructureNames = 0;
    AddMarker("Cu_1", "OnTheFly", 1);
    AddMarker("X_1", "OnTheFly", 1);
    AddStructure(1, "Cu", kCubic);
    AddStructure(2, "X", c.system, c.rhombohedral);
    VaryaCellFlag.fill(true);
    const auto enabled = ChooseCellRefinementStructure(2);
    ASSERT_TRUE(enabled.has_value());
    EXPECT_EQ(*enabled, c.enabled);
    EXPECT_EQ(CellRefinementSelectedPhaseNumber, 2);
    EXPECT_EQ(CellRefinementSelectedStructureIndex, 2);
    EXPECT_EQ(CellRefinementSelectedStructureName, "X");
    EXPECT_EQ(CellRefinementSelectedPhaseName, "X_1");
    // A parameter the system fixes is no longer refined.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(VaryaCellFlag[i + 1], c.enabled[i]) << i;
  }
}

TEST_F(AnalysisOptions, CellRefinementRefusesAMarkerFromAFile) {
  AddMarker("Cu_1", "EDM", 1);
  AddStructure(1, "Cu", kCubic);
  CellRefinementSelectedPhaseNumber = 4;
  plat.AnswerMsgBox(MsgResult::OK, "Please correct Markers!");
  EXPECT_FALSE(ChooseCellRefinementStructure(1).has_value());
  EXPECT_TRUE(plat.SawMessage("Please correct Markers!"));
  EXPECT_EQ(CellRefinementSelectedStructureIndex, 0);
  EXPECT_EQ(CellRefinementSelectedPhaseNumber, 0);
  // No line, or a line beyond the list, chooses nothing.
  EXPECT_FALSE(ChooseCellRefinementStructure(0).has_value());
  EXPECT_FALSE(ChooseCellRefinementStructure(2).has_value());
}

TEST_F(AnalysisOptions, LimitBoxes) {
  struct Case {
    const char* text;
    float before, after;
    bool changed;
    bool warned;
  };
  const Case cases[] = {
      {"5", 5, 5, false, false},  {"2,5", 3, 2.5f, true, false}, {"", 3, 3, false, false},
      {"-1", 3, 0, true, true},   {"0.75", 0, 0.75f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (size_t box = 0; box < 8; ++box) {
      std::array<float*, 8> bounds = {&MinLl,       &MaxLl,       &MinPeakPos,   &MaxPeakPos,
                                      &MinPeakAmpl, &MaxPeakAmpl, &MinPeakWidth, &MaxPeakWidth};
      for (float* b : bounds) *b = 7;
      *bounds[box] = c.before;
      plat.statusText = "Status";
      warning.clear();
      EXPECT_EQ(LimitBoxChanged(box, c.text, Frame()), c.changed);
      EXPECT_FLOAT_EQ(*bounds[box], c.after);
      for (size_t other = 0; other < 8; ++other)
        if (other != box) {
          EXPECT_FLOAT_EQ(*bounds[other], 7);
        }
      EXPECT_EQ(plat.statusText, c.changed ? kLimitsChangedStatus : "Status");
      EXPECT_EQ(!warning.empty(), c.warned);
    }
  }
}

TEST_F(AnalysisOptions, FormulaLabelsShowAndReadTheCoefficients) {
  R_to_QConst = 0.05;
  WidthFormulaGaussA = 10;
  WidthFormulaGaussB = 0.1;
  WidthFormulaLorentzA = 4;
  WidthFormulaLorentzB = 0;
  EXPECT_EQ(FormulaLabelTexts(), (std::array<std::string, 4>{"0.50", "0.00500", "0.20", "0.00000"}));
  R_to_QConst = 0.02;
  WidthFormulaGaussA = 10.3;
  EXPECT_EQ(FormulaLabelTexts()[0], "0.21");
  EXPECT_DOUBLE_EQ(WidthFormulaGaussA, 10.3) << "showing the label changes nothing";
  EXPECT_TRUE(ReadFormulaLabel(0, "0.21"));
  EXPECT_DOUBLE_EQ(WidthFormulaGaussA, 10.5);
  EXPECT_TRUE(ReadFormulaLabel(3, "0,01"));
  EXPECT_DOUBLE_EQ(WidthFormulaLorentzB, 0.5);
  EXPECT_TRUE(plat.messages.empty());
  // Without a channel scale nothing is divided.
  R_to_QConst = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Error in LblWL_Click");
  EXPECT_FALSE(ReadFormulaLabel(2, "1"));
  EXPECT_DOUBLE_EQ(WidthFormulaLorentzA, 4);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].rfind("Error in LblWL_Click: 11 : ", 0), 0u) << plat.messages[0];
  R_to_QConst = 0.02;
  plat.AnswerMsgBox(MsgResult::OK, "Incorrect character");
  EXPECT_FALSE(ReadFormulaLabel(1, "abc"));
  EXPECT_DOUBLE_EQ(WidthFormulaGaussB, 0.1);
}

TEST_F(AnalysisOptions, FormulaFromTheStrongestLineOfTheFirstMarker) {
  for (auto* a : {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3, &MarkerWidthParameter4}) {
    a->ReDim(1, kMaxMarkers);
    for (long i = 1; i <= kMaxMarkers; ++i) (*a)(i) = 9;
  }
  AddMarker("Au", "OnTheFly", 1);
  AddMarker("Cu", "OnTheFly", 1);
  for (int16_t i = 1; i <= 2; ++i) {
    Markers(i).WGauss.ReDim(1, 3);
    Markers(i).WLorentz.ReDim(1, 3);
  }
  Markers(1).StrongLine = 2;
  Markers(1).WGauss(2) = 3.2;
  Markers(1).WLorentz(2) = 2.5;
  struct Contradiction {
    bool independent, formula, perMarker;
    const char* message;
  };
  const Contradiction refused[] = {
      {true, false, false, "Contradiction: Independent widths are selected"},
      {false, true, true, "Different formula per phase is selected"},
      {false, true, false, "Contradiction: A formula is selected in constraints."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    IndependentWidthsFlag = c.independent;
    VaryWidthWithFormulaFlag = c.formula;
    DifferentWidthPerMarkerFlag = c.perMarker;
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(UpdateFormulaFromStrongestLine());
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find(c.message), std::string::npos);
    EXPECT_DOUBLE_EQ(MarkerWidthParameter1(1), 9);
    EXPECT_DOUBLE_EQ(Markers(2).WGauss(1), 0);
  }
  IndependentWidthsFlag = VaryWidthWithFormulaFlag = DifferentWidthPerMarkerFlag = false;
  EXPECT_TRUE(UpdateFormulaFromStrongestLine());
  for (int16_t i = 1; i <= 2; ++i) {
    EXPECT_DOUBLE_EQ(MarkerWidthParameter1(i), 3.2);
    EXPECT_DOUBLE_EQ(MarkerWidthParameter2(i), 0);
    EXPECT_DOUBLE_EQ(MarkerWidthParameter3(i), 2.5);
    EXPECT_DOUBLE_EQ(MarkerWidthParameter4(i), 0);
    for (long j = 1; j <= 3; ++j) {
      EXPECT_DOUBLE_EQ(Markers(i).WGauss(j), 3.2);
      EXPECT_DOUBLE_EQ(Markers(i).WLorentz(j), 2.5);
    }
  }
  EXPECT_DOUBLE_EQ(MarkerWidthParameter1(3), 9) << "markers not in use keep theirs";
  // A first marker without a strongest line stops with its message before anything changes.
  Markers(1).StrongLine = 0;
  Markers(2).WGauss(1) = 7;
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Error in CmdResetFormulaToConstantWidth_Click: 9");
  EXPECT_FALSE(UpdateFormulaFromStrongestLine());
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_DOUBLE_EQ(Markers(2).WGauss(1), 7);
}

TEST_F(AnalysisOptions, ChoosingAnotherPositionOrCoordinateNeedsANewCheck) {
  RefinementSelectedPositionNumber = 2;
  RefinementSelectedCoordinateType = 3;
  AtomicPositionRefinableChecked = true;
  ChooseRefinedPosition(2);
  ChooseRefinedCoordinateType(3);
  EXPECT_TRUE(AtomicPositionRefinableChecked) << "the same choice again keeps the check";
  plat.AnswerMsgBox(MsgResult::OK, "Select position to be refined");
  ChooseRefinedPosition(0);
  plat.AnswerMsgBox(MsgResult::OK, "Select coordinate-type to be refined");
  ChooseRefinedCoordinateType(0);
  EXPECT_TRUE(AtomicPositionRefinableChecked);
  ChooseRefinedPosition(4);
  EXPECT_EQ(RefinementSelectedPositionNumber, 4);
  EXPECT_FALSE(AtomicPositionRefinableChecked);
  AtomicPositionRefinableChecked = true;
  ChooseRefinedCoordinateType(1);
  EXPECT_EQ(RefinementSelectedCoordinateType, 1);
  EXPECT_FALSE(AtomicPositionRefinableChecked);
  AtomicPositionRefinableChecked = false;
}

TEST_F(AnalysisOptions, CheckIfRefinable) {
  struct Case {
    int16_t phase, position, type;
    bool refinable;
    const char* message;  // nullptr: none
    bool tested;
  };
  const Case cases[] = {
      {0, 1, 1, true, "Phase has not been selected", false},
      {1, 0, 1, true, "Position has not been selected", false},
      {1, 2, 0, true, "Coordinate-Type has not been selected", false},
      {1, 2, 3, false, "is not refinable, since changing it's value modifies symmetry", true},
      {1, 2, 3, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "refinable");
    RefinementSelectedPhaseNumber = c.phase;
    RefinementSelectedPositionNumber = c.position;
    RefinementSelectedCoordinateType = c.type;
    AtomicPositionRefinableChecked = false;
    bool tested = false;
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    const bool ok = CheckIfRefinable([&] {
      tested = true;
      return c.refinable;
    });
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(AtomicPositionRefinableChecked, c.message == nullptr);
    EXPECT_EQ(tested, c.tested) << "the structure is not touched before everything is chosen";
  }
  RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
  AtomicPositionRefinableChecked = false;
}

}  // namespace
}  // namespace qv
