#include "phases/MarkerSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <functional>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "fitting/StartEstimates.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerList.h"
#include "phases/ModelledDistribution.h"
#include "phases/WilsonEstimate.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

void RefreshMarkerViews() {
  Call(ImageFilesHooks.RefreshShowCheckBoxes);
  Call(ImageFilesHooks.RefreshChartMenus);
  Call(ImageFilesHooks.RefreshMarkerMenuCaptions);
}

// What adding or deleting markers changes, kept for a cancel of the chart's drawing that
// follows (or a marker not made): that cancel undoes the addition or the deletion, and the
// chart keeps the table it shows.
class MarkersKept {
 public:
  MarkersKept() {
    Keep(NMarkers, Markers, MarkerStructures, MarkerProperties, WeightOfGauss, StrongLineWidth, ShowMarkers,
         NewMarkerFlag, NMarkerStructureNames, MarkerStructureNames, FitValidFlag, ProjectChanged);
    // What the calculation of a marker and its drawing change beside the markers: the
    // scattering factors last evaluated, the width repaired, the notices told once, the
    // peaks shown, the profiles of the last model, the marker file last read.
    Keep(MarkersFromProject, ShowPeaks, ScatS, Foundwidth, MarkersToldOfRaisedSpacing, LastPhaseProfiles, MarkerFileName,
         StructFactReal, StructFactImag, StructFactSquare);
    KeepArray(WKCurrentA);
    KeepArray(WKCurrentB);
    // The refinement selections a deletion resets.
    Keep(VaryCellParametersFlag, VaryaCellFlag, CellRefinementSelectedStructureIndex,
         CellRefinementSelectedStructureName, CellRefinementSelectedPhaseNumber, RefineAtomicPositionsFlag,
         RefinementSelectedPhaseNumber, RefinementSelectedPositionNumber, RefinementSelectedCoordinateType,
         CellRefinementStructureName, OriginalCoordinateValue, RefinedCoordinateValue,
         DWRefinementSelectedStructureIndex, VaryDWFlag, RefineOccupanciesFlag, OccupancyRefinementSelectedPhaseNumber);
  }
  void PutBack() {
    for (auto& back : back_) back();
    table_.PutBack();
  }

 private:
  template <class... T>
  void Keep(T&... stores) {
    (back_.push_back([&stores, copy = T(stores)] { stores = copy; }), ...);
  }
  template <size_t N>
  void KeepArray(double (&store)[N]) {
    std::array<double, N> copy;
    std::copy(std::begin(store), std::end(store), copy.begin());
    back_.push_back([&store, copy] { std::copy(copy.begin(), copy.end(), std::begin(store)); });
  }
  std::vector<std::function<void()>> back_;
  ChartTableKept table_;
};

// The markers kept in `kept` put back after a cancel of the chart's drawing.
void PutBackAfterCancel(MarkersKept& kept) {
  kept.PutBack();
  RefreshMarkerViews();
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
  UserAbort = false;
}

// The chart drawn after a deletion kept in `kept`: a cancel of the drawing puts the markers
// back, with the table the chart shows. False after a cancel.
bool DrawnAfterDeletion(MarkersKept& kept) {
  FillTomb();
  if (!UserAbort) {
    ShowTomb();
    return true;
  }
  PutBackAfterCancel(kept);
  return false;
}

// What the list of markers holds: each marker's name, source and lines.
struct HeldMarker {
  std::string name, source;
  int16_t first = 0, last = 0;
  std::vector<double> d, intensity;
  bool operator==(const HeldMarker&) const = default;
};
std::vector<HeldMarker> MarkersHeld(int16_t n = NMarkers) {
  std::vector<HeldMarker> held;
  for (int16_t i = 1; i <= n; ++i) {
    const MarkerRecord& m = Markers(i);
    held.push_back({m.Name, m.Source, m.DIndexMin, m.DIndexMax, std::vector<double>(m.d.Data(), m.d.Data() + m.d.Size()),
                    std::vector<double>(m.Intensity.Data(), m.Intensity.Data() + m.Intensity.Size())});
  }
  return held;
}

// Takes the newest marker off the set again.
void DropNewest() {
  if (NMarkers < 1) return;
  Markers(NMarkers) = MarkerRecord{};
  --NMarkers;
  if (NMarkers == 0) NewMarkerFlag = false;
}

void Redraw() {
  ShowMarkers = true;
  ShowPeaks = false;
  if (!FitRunningFlag) {
    FillTomb();
    // A cancelled table is not drawn: the caller puts back what the chart showed.
    if (!UserAbort) ShowTomb();
  }
}

// Fills the new record from its source; false when the marker could not be made.
bool FillNewest(const std::string& name) {
  MarkerRecord& m = Markers(NMarkers);
  if (MarkerSource == "OnTheFly") {
    m.Name = name;
    MarkerProperties(NMarkers).Legend = name;
    m.GrainSize = 200;
    // The thermal terms and occupancies of the structure's elements go into the record before
    // its lines are calculated: the intensities carry the temperature factor when the user
    // asked for it.
    ErrorOccurred = false;
    SetupEleMarkerDataFromMarkerStructures(NMarkers);
    SetupOccMarkerDataFromMarkerStructures(NMarkers);
    if (ErrorOccurred) return false;
    CalculateMarkerForPhase(NMarkers);
    return !ErrorOccurred;
  }
  if (FillMarkerFromSource) return FillMarkerFromSource(MarkerSource, name) && !UserAbort && !ErrorOccurred;
  MsgBox("Unexpected value of MarkerSource : " + MarkerSource + "\r\n" + InformDeveloperText);
  ErrorOccurred = true;
  return false;
}

void AddOrStart(const std::string& name, bool start, const std::function<void()>& onceTaken) {
  const char* routine = start ? "Markerstart" : "MarkerAdd";
  try {
    // A full set refuses before anything changes.
    if (!start && NMarkers >= kMaxMarkers) {
      MsgBox("Maximum number of phases is " + std::to_string(kMaxMarkers));
      ErrorOccurred = true;
      return;
    }
    // A marker that is not added (a file dialog given up, a file refused, a cancel of the
    // drawing) leaves the markers as they were.
    MarkersKept kept;
    const std::vector<HeldMarker> held = MarkersHeld();
    ProjectChanged = true;
    NewMarkerFlag = true;
    if (start) {
      for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
      NMarkers = 1;
      MarkersFromProject = false;
    } else {
      ++NMarkers;
      Markers(NMarkers) = MarkerRecord{};
    }
    MarkerRecord& m = Markers(NMarkers);
    m.DynamicCorrected = false;
    m.dMultiplier = "d*d";
    m.Source = MarkerSource;
    // A computed marker keeps the scattering factors it is made with.
    if (MarkerSource == "OnTheFly") m.ScatteringTable = ScatterFactorChoice;
    // A failure left by an earlier command is not this marker's: the source's own failure
    // says whether it is taken.
    UserAbort = false;
    ErrorOccurred = false;
    if (!FillNewest(name)) {
      const bool cancelled = UserAbort;
      // The place added is taken off again. Markers read and deleted in the reference
      // window before it was left stay with the changed mark; a list as it was is put back
      // whole.
      DropNewest();
      if (MarkersHeld() == held) kept.PutBack();
      if (cancelled) {
        Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
        Plat().ShowCancelPanel(false);
      }
      ErrorOccurred = true;
      return;
    }
    // The marker is read and taken: what its caller ends before it is drawn (a selection of
    // background points, as its Cancel does) ends now, not at a dialog given up.
    if (onceTaken) onceTaken();
    if (MarkerSource != "LastCalculateddListForIndexing") {
      Redraw();
      if (UserAbort) {
        PutBackAfterCancel(kept);
        ErrorOccurred = true;
        return;
      }
      CountShowFlagsSetByACommand({&ShowMarkers, &ShowPeaks});
    }
    FitValidFlag = false;
    ErrorOccurred = false;
    UpdateStuctureNAtAdd();
    RefreshMarkerViews();
    Plat().SetStatusText(StatusPanel::Status, "Status");
  } catch (const std::exception& e) {
    ShowError(routine, ": ", e);
    ErrorOccurred = true;
  }
}

}  // namespace

void MarkerAdd(const std::string& name) { AddOrStart(name, false, {}); }
void Markerstart(const std::string& name) { AddOrStart(name, true, {}); }

void DeleteIndividual(int16_t index) {
  try {
    if (index > NMarkers) {
      MsgBox("Unexpected reference to (unfilled) Marker " + std::to_string(index) + InformDeveloperText);
      ErrorOccurred = true;
      return;
    }
    if (index < 1) {
      MsgBox("Unexpected reference to (nonexistent) Marker " + std::to_string(index) + InformDeveloperText);
      ErrorOccurred = true;
      return;
    }
    Call(ImageFilesHooks.DisableChart);
    Call(ImageFilesHooks.DisableSAED);
    struct Enable {
      ~Enable() {
        Call(ImageFilesHooks.EnableChart);
        Call(ImageFilesHooks.EnableSAED);
      }
    } enable;
    Plat().SetStatusText(StatusPanel::Status, "Deleting Marker ... Please wait ...");
    MarkersKept kept;
    UpdateStructureNAtDelete(index);
    for (long i = index + 1; i <= NMarkers; ++i) {
      Markers(i - 1) = std::move(Markers(i));
      MarkerStructures(i - 1) = std::move(MarkerStructures(i));
      MarkerProperties(i - 1) = MarkerProperties(i);
      WeightOfGauss(i - 1) = WeightOfGauss(i);
      StrongLineWidth(i - 1) = StrongLineWidth(i);
    }
    Markers(NMarkers) = MarkerRecord{};
    MarkerStructures(NMarkers) = CrystalStructure{};
    --NMarkers;
    if (NMarkers == 0) {
      ShowMarkers = false;
      NewMarkerFlag = false;
    }
    ErrorOccurred = false;
    FitValidFlag = false;
    RefreshMarkerViews();
    if (!DrawnAfterDeletion(kept)) return;
    if (NMarkers == 0) CountShowFlagsSetByACommand({&ShowMarkers});
    Plat().SetStatusText(StatusPanel::Status, "Status");
    Call(ImageFilesHooks.FocusChart);
  } catch (const std::exception& e) {
    ShowError("DeleteIndividual", ": ", e);
    ErrorOccurred = true;
  }
}

void MultiClear() {
  try {
    NewMarkerFlag = false;
    NMarkers = 0;
    for (long i = 1; i <= kMaxMarkers; ++i) {
      Markers(i) = MarkerRecord{};
      MarkerStructures(i) = CrystalStructure{};
    }
    ShowMarkers = false;
    NMarkerStructureNames = 0;
    MarkerStructureNames.ReDim(1, 1);
    ResetRefinementSelectionsDueToDeleteMarker();
    FitValidFlag = false;
    RefreshMarkerViews();
  } catch (const std::exception& e) {
    ShowError("MultiClear", ": ", e);
  }
}

void MarkerAddFrom(const std::string& source, const std::string& name, const std::function<void()>& onceTaken) {
  const std::string before = MarkerSource;
  // A marker read and another deleted in one visit of the reference window leave as many
  // markers as before: what the list holds tells whether one was added.
  const std::vector<HeldMarker> held = MarkersHeld();
  MarkerSource = source;
  AddOrStart(name, NMarkers <= 0, onceTaken);
  if (MarkersHeld() == held) MarkerSource = before;
}

void ClearAllMarker() {
  MarkersKept kept;
  MultiClear();
  ErrorOccurred = false;
  if (DrawnAfterDeletion(kept)) CountShowFlagsSetByACommand({&ShowMarkers});
}

void MarkerMenuCalibrationCheck() {
  try {
    const PictureInfo& p = CurrentPictureInfo;
    if (!p.ResolutionGiven || !p.ExperimentalInfo.CameraLengthValidFlag)
      MsgBox("Markers can only be generated for calibrated data\r\nPlease fill in Camera length, etc. in the "
             "Information Window!");
  } catch (const std::exception& e) {
    ShowError("mnuMarker_Click", ": ", e);
  }
}

void SetupEleMarkerDataFromMarkerStructures(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    CrystalStructure& s = MarkerStructures(phase);
    // The elements in order of their first position entry; each takes that entry's <u^2>.
    std::vector<int16_t> z;
    std::vector<long> first;
    for (long j = 1; j <= s.NPositions; ++j) {
      bool known = false;
      for (int16_t v : z) known = known || v == s.AtomZ(j);
      if (known) continue;
      z.push_back(s.AtomZ(j));
      first.push_back(j);
    }
    m.NEle_Marker = static_cast<int16_t>(z.size());
    ResizePhaseElements(m, m.NEle_Marker);
    for (long e = 1; e <= m.NEle_Marker; ++e) {
      const long j = first[size_t(e - 1)];
      m.Ele_Z_Marker(e) = z[size_t(e - 1)];
      if (s.u2Atom(j) < 0) {
        s.u2Atom(j) = 0;
        MsgBox("Illegal negative value was changed to zero for MarkerStructures(" + std::to_string(phase) +
               ").u2Atom(" + std::to_string(j) + ") in SetupEleMarkerDataFromMarkerStructures");
      }
      m.Ele_minusBinDW_Marker(e) = s.u2Atom(j) * -kEightPiSquared;
    }
  } catch (const std::exception& e) {
    ShowError("SetupEleMarkerDataFromMarkerStructures", ". #", e);
    ErrorOccurred = true;
  }
}

void SetupOccMarkerDataFromMarkerStructures(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    const CrystalStructure& s = MarkerStructures(phase);
    m.NOcc_Marker = s.NPositions > 0 ? s.AtomNumber(s.NPositions) : 0;
    ResizePhaseOccupancies(m, m.NOcc_Marker);
    for (long a = 1; a <= m.NOcc_Marker; ++a)
      for (long j = 1; j <= s.NPositions; ++j)
        if (s.AtomNumber(j) == a) {
          m.Occ_Marker(a) = static_cast<float>(s.Occupancy(j));
          break;
        }
  } catch (const std::exception& e) {
    ShowError("SetupOccMarkerDataFromMarkerStructures", ". #", e);
    ErrorOccurred = true;
  }
}

void MarkerAddOnTheFly(const std::function<void()>& onceTaken) {
  try {
    UserAbort = false;
    ChartActive = true;
    if (NMarkers >= kMaxMarkers) {
      MsgBox("Maximum number of phases is " + std::to_string(kMaxMarkers));
      ErrorOccurred = true;
      return;
    }
    SelectStructureFileInDialog = true;
    const int16_t slot = static_cast<int16_t>(NMarkers + 1);
    CrystalStructure& s = MarkerStructures(slot);
    s = CrystalStructure{};
    InitStructure(s);
    ErrorOccurred = false;
    OpenStructure(s);
    if (ErrorOccurred) {
      if (UserAbort) MsgBox("User abort ...");
      s = CrystalStructure{};
      return;
    }
    const std::string name = s.Name;
    // The peak shape stays the user's choice: the start values below serve every shape.
    QuantificationRunningFlag = false;
    MarkerAddFrom("OnTheFly", name, onceTaken);
    if (ErrorOccurred) {
      MarkerStructures(slot) = CrystalStructure{};
      return;
    }
    const int16_t p = NMarkers;
    MarkerRecord& m = Markers(p);
    WeightOfGauss(p) = 0.5;

    // Scale of the new phase.
    ErrorOccurred = false;
    if (NPeaksFound == 0) DefineRegionsMin();
    if (!ErrorOccurred) GetWilsonDataFromMarker(p);
    if (ErrorOccurred || !(m.WilsonWeight > 0)) m.WilsonWeight = 1;
    ErrorOccurred = false;
    SetupWeightOfPhaseWithWilson(p);

    // Start profile of the new phase's lines: the strong-line width inherited from phase 1,
    // from the common width formula, or measured at the strong line; the other phases keep
    // their fitted profiles.
    if (MarkerInheritShapeFlag && p > 1) {
      StrongLineWidth(p) = StrongLineWidth(1);
      WeightOfGauss(p) = WeightOfGauss(1);
      m.GrainSize = Markers(1).GrainSize;
    } else if (KeepFormulaForLaterGeneratedPhasesFlag) {
      GetPeakWidthForStrongLineFromFormula(p);
      if (ErrorOccurred) {
        ErrorOccurred = false;
        InitialEstimateForSzigAndFormula(p);
      }
    } else {
      InitialEstimateForSzigAndFormula(p);
    }
    if (ErrorOccurred) return;
    InitAllPeaksFromMarkerUsingFormulaOrSzig(p);
    InitIncludePeakFlagFromMarker(p);
    ResetNeglectFlag(p);
    for (long j = 1; j <= m.DIndexMax; ++j) m.StoredNeglectFlag(j) = false;
    // "Continue" goes on from a fit only when the new phase took over phase 1's fitted shape.
    if (!MarkerInheritShapeFlag) FitValidFlag = false;
    CalculateModelledDistribution(false);
    Call(ImageFilesHooks.RefreshChartMenus);
    ErrorOccurred = false;
  } catch (const std::exception& e) {
    ShowError("mnuMarkerAddOnTheFly_Click", ": ", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
