#include "phases/MarkerList.h"

#include "common/CommonState.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"

namespace qv {

namespace {

template <class T>
void Size(VbArray<T>& a, int16_t n) {
  if (n <= 0) a.Erase();
  else if (n == 1) a.ReDim(1, 1);
  else if (!a.IsAllocated()) a.ReDim(1, n);
  else a.ReDimPreserve(n);
}

template <class F>
void EachLineArray(MarkerRecord& m, F f) {
  f(m.Q1pernm);
  f(m.Position);
  f(m.d);
  f(m.Intensity);
  f(m.Multiplicity);
  f(m.Label);
  f(m.IncludePeakFlag);
  f(m.x0);
  f(m.ALorentz);
  f(m.WLorentz);
  f(m.AGauss);
  f(m.WGauss);
  f(m.APseudoVoigt);
  f(m.GaussFractionPV);
  f(m.NeglectFlag);
  f(m.StoredNeglectFlag);
}

}  // namespace

void ShrinkPhaseArrays(MarkerRecord& m, int16_t n) {
  EachLineArray(m, [n](auto& a) {
    if (a.IsAllocated() && a.LBound() == 1) a.ReDimPreserve(n);
    else a.ReDim(1, n);
  });
}

void ResizePhaseArrays(MarkerRecord& m, int16_t n) {
  EachLineArray(m, [n](auto& a) { Size(a, n); });
}

void ResizePhaseElements(MarkerRecord& m, int16_t n) {
  Size(m.Ele_Z_Marker, n);
  Size(m.Ele_minusBinDW_Marker, n);
}

void ResizePhaseOccupancies(MarkerRecord& m, int16_t n) { Size(m.Occ_Marker, n); }

void UpdateStuctureNAtAdd() {
  try {
    if (NMarkers < 1 || Markers(NMarkers).Source != "OnTheFly") return;
    const std::string s = MarkerStructures(NMarkers).Name;
    if (s.empty()) {
      MsgBox("Invalid data: Structure-name is empty");
      ErrorOccurred = true;
      return;
    }
    if (NMarkerStructureNames <= 0) {
      NMarkerStructureNames = 1;
      MarkerStructureNames.ReDim(1, 1);
    } else {
      for (long i = 1; i <= NMarkerStructureNames; ++i)
        if (MarkerStructureNames(i) == s) return;
      ++NMarkerStructureNames;
      MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
    }
    MarkerStructureNames(NMarkerStructureNames) = s;
  } catch (const std::exception& e) {
    ShowError("UpdateStuctureNAtAdd", " : #", e);
  }
}

void UpdateStructureNAtDelete(int16_t phase) {
  try {
    if (Markers(phase).Source != "OnTheFly") return;
    const std::string s = MarkerStructures(phase).Name;
    for (long i = 1; i <= NMarkers; ++i)
      if (i != phase && MarkerStructures(i).Name == s) return;
    for (long j = 1; j <= NMarkerStructureNames; ++j) {
      if (MarkerStructureNames(j) != s) continue;
      MarkerStructureNames(j) = MarkerStructureNames(NMarkerStructureNames);
      --NMarkerStructureNames;
      if (NMarkerStructureNames > 0) MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
      else MarkerStructureNames.ReDim(1, 1);
      break;
    }
    ResetRefinementSelectionsDueToDeleteMarker();
  } catch (const std::exception& e) {
    ShowError("UpdateStructureNAtDelete", " : #", e);
  }
}

void ResetRefinementSelectionsDueToDeleteMarker() {
  VaryCellParametersFlag = false;
  VaryaCellFlag.fill(false);
  CellRefinementSelectedStructureIndex = 0;
  CellRefinementSelectedStructureName.clear();
  CellRefinementSelectedPhaseNumber = 0;
  RefineAtomicPositionsFlag = false;
  RefinementSelectedPhaseNumber = 0;
  RefinementSelectedPositionNumber = 0;
  RefinementSelectedCoordinateType = 0;
  CellRefinementStructureName.clear();
  OriginalCoordinateValue = 0;
  RefinedCoordinateValue = 0;
  if (VaryDWOnlyIn1StructureFlag || VaryDWOnlyIn1EleFlag) {
    DWRefinementSelectedStructureIndex = 0;
    VaryDWFlag = false;
  }
  RefineOccupanciesFlag = false;
  OccupancyRefinementSelectedPhaseNumber = 0;
}

}  // namespace qv
