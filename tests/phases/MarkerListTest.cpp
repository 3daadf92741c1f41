// The marker list: sizing of a marker's arrays, the structure names of the computed
// markers and the refinement choices that follow them.
#include <gtest/gtest.h>

#include "PhasesFixture.h"
#include "phases/MarkerList.h"

namespace qv {
namespace {

class MarkerListUpkeep : public test::PhasesTest {
 protected:
  // Marker i of kind `source` on a structure named `structure`.
  static void Add(const std::string& source, const std::string& structure) {
    ++NMarkers;
    Markers(NMarkers) = MarkerRecord{};
    Markers(NMarkers).Source = source;
    MarkerStructures(NMarkers) = CrystalStructure{};
    MarkerStructures(NMarkers).Name = structure;
    UpdateStuctureNAtAdd();
  }
  static void Delete(int16_t i) {
    UpdateStructureNAtDelete(i);
    for (long j = i + 1; j <= NMarkers; ++j) {
      Markers(j - 1) = Markers(j);
      MarkerStructures(j - 1) = MarkerStructures(j);
    }
    Markers(NMarkers) = MarkerRecord{};
    MarkerStructures(NMarkers) = CrystalStructure{};
    --NMarkers;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (long i = 1; i <= NMarkerStructureNames; ++i) out.push_back(MarkerStructureNames(i));
    return out;
  }
  static void ChooseRefinements() {
    VaryCellParametersFlag = true;
    VaryaCellFlag[1] = true;
    CellRefinementSelectedStructureName = "A";
    RefineAtomicPositionsFlag = true;
    RefinementSelectedPositionNumber = 3;
    RefinedCoordinateValue = 0.25f;
    VaryDWFlag = true;
    VaryDWOnlyIn1StructureFlag = true;
    DWRefinementSelectedStructureIndex = 2;
  }
  static bool RefinementsCleared() {
    return !VaryCellParametersFlag && !VaryaCellFlag[1] && CellRefinementSelectedStructureName.empty() &&
           !RefineAtomicPositionsFlag && RefinementSelectedPositionNumber == 0 && RefinedCoordinateValue == 0 &&
           !VaryDWFlag && DWRefinementSelectedStructureIndex == 0;
  }
  void TearDown() override {
    ResetRefinementSelectionsDueToDeleteMarker();
    VaryDWOnlyIn1StructureFlag = false;
    PhasesTest::TearDown();
  }
};

TEST_F(MarkerListUpkeep, PerLineArraysAreSizedTogether) {
  MarkerRecord m;
  ResizePhaseArrays(m, 20);
  for (long i = 1; i <= 20; ++i) {
    m.d(i) = i;
    m.Label(i) = std::to_string(i);
    m.NeglectFlag(i) = true;
  }
  ResizePhaseArrays(m, 5);
  EXPECT_EQ(m.StoredNeglectFlag.UBound(), 5);
  EXPECT_EQ(m.GaussFractionPV.UBound(), 5);
  EXPECT_EQ(m.d(5), 5);
  EXPECT_EQ(m.Label(5), "5");
  EXPECT_TRUE(m.NeglectFlag(5));
  // One line always starts afresh; shrinking to one line keeps it.
  ResizePhaseArrays(m, 1);
  EXPECT_EQ(m.d.UBound(), 1);
  EXPECT_EQ(m.d(1), 0);
  EXPECT_EQ(m.Label(1), "");
  ResizePhaseArrays(m, 3);
  m.d(1) = 7;
  ShrinkPhaseArrays(m, 1);
  EXPECT_EQ(m.d(1), 7);
  EXPECT_EQ(m.x0.UBound(), 1);
  ResizePhaseArrays(m, 0);
  EXPECT_FALSE(m.d.IsAllocated());
  EXPECT_FALSE(m.IncludePeakFlag.IsAllocated());

  ResizePhaseElements(m, 3);
  EXPECT_EQ(m.Ele_minusBinDW_Marker.UBound(), 3);
  ResizePhaseElements(m, 0);
  EXPECT_FALSE(m.Ele_Z_Marker.IsAllocated());
  ResizePhaseOccupancies(m, 2);
  EXPECT_EQ(m.Occ_Marker.UBound(), 2);
  ResizePhaseOccupancies(m, -1);
  EXPECT_FALSE(m.Occ_Marker.IsAllocated());
}

TEST_F(MarkerListUpkeep, StructureNamesFollowTheComputedMarkers) {
  Add("OnTheFly", "A");
  Add("OnTheFly", "B");
  Add("EDM", "Z");
  Add("OnTheFly", "C");
  Add("OnTheFly", "A");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));

  // A file marker leaves list and choices alone.
  ChooseRefinements();
  Delete(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(RefinementsCleared());
  // A is still used by the other marker.
  Delete(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(RefinementsCleared());
  // The last marker of A: the last name takes its place, the choices are cleared.
  Delete(NMarkers);
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "B"}));
  EXPECT_TRUE(RefinementsCleared());
  Delete(1);
  Delete(1);
  EXPECT_EQ(NMarkers, 0);
  EXPECT_EQ(NMarkerStructureNames, 0);
  EXPECT_EQ(MarkerStructureNames.UBound(), 1);
}

TEST_F(MarkerListUpkeep, EmptyStructureNameIsRefused) {
  plat.AnswerMsgBox(MsgResult::OK, "Invalid data: Structure-name is empty");
  Add("OnTheFly", "");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(NMarkerStructureNames, 0);
}

TEST_F(MarkerListUpkeep, ThermalChoiceIsClearedOnlyWhenTiedToOneStructure) {
  VaryDWFlag = true;
  DWRefinementSelectedStructureIndex = 1;
  ResetRefinementSelectionsDueToDeleteMarker();
  EXPECT_TRUE(VaryDWFlag);
  VaryDWOnlyIn1EleFlag = true;
  ResetRefinementSelectionsDueToDeleteMarker();
  VaryDWOnlyIn1EleFlag = false;
  EXPECT_FALSE(VaryDWFlag);
  EXPECT_EQ(DWRefinementSelectedStructureIndex, 0);
}

}  // namespace
}  // namespace qv
