#include "options/AnalysisOptions.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "state/CrystalState.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"

namespace qv {

namespace {

constexpr const char* kOnTheFly = "OnTheFly";

std::array<float*, 8> Bounds() {
  return {&MinLl, &MaxLl, &MinPeakPos, &MaxPeakPos, &MinPeakAmpl, &MaxPeakAmpl, &MinPeakWidth, &MaxPeakWidth};
}

}  // namespace

std::string PatternDecompositionMessage(bool grainVaried, bool dwVaried, bool cellRefined) {
  std::string message;
  auto add = [&message](bool on, const char* text) {
    if (!on) return;
    if (!message.empty()) message += "\r\n";
    message += text;
  };
  add(grainVaried, kGrainSwitchedOff);
  add(dwVaried, kDWSwitchedOff);
  add(cellRefined, kCellSwitchedOff);
  return message;
}

bool MarkersAllowPhaseAnalysis() {
  for (int i = 1; i <= NMarkers; ++i) {
    const MarkerRecord& m = Markers(i);
    if (m.Source == kOnTheFly) continue;
    MsgBox("All Marker-types have to be >>OnTheFly<< for Phase Analysis\r\n" + m.Name + " is type of " + m.Source +
           "\r\nCorrect and try again");
    ErrorOccurred = true;
    return false;
  }
  return true;
}

bool CopyRelativeIntensities() {
  try {
    VbArray<double> MarkerRecord::*amplitude = nullptr;
    if (PeakShapeDescription == "Lorentzian") {
      amplitude = &MarkerRecord::ALorentz;
    } else if (PeakShapeDescription == "Gaussian") {
      amplitude = &MarkerRecord::AGauss;
    } else if (PeakShapeDescription == "Pseudo-Voigt") {
      amplitude = &MarkerRecord::APseudoVoigt;
    } else {
      return true;
    }
    auto copied = [](const MarkerRecord& m, long j) { return m.IncludePeakFlag(j) && !m.NeglectFlag(j); };
    // Every divisor and every line is looked at before the first line changes.
    for (int i = 1; i <= NMarkers; ++i) {
      const MarkerRecord& m = Markers(i);
      for (long j = 1; j <= m.DIndexMax; ++j) {
        if (!copied(m, j)) continue;
        (void)(m.*amplitude)(j);
        (void)m.Intensity(j);
        if (m.WilsonWeight == 0) Raise(ErrDivisionByZero);
      }
    }
    for (int i = 1; i <= NMarkers; ++i) {
      MarkerRecord& m = Markers(i);
      for (long j = 1; j <= m.DIndexMax; ++j)
        if (copied(m, j)) m.Intensity(j) = (m.*amplitude)(j) / m.WilsonWeight;
    }
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdCopyRelintToMarker_Click", ": ", e, false);
    return false;
  }
}

std::optional<std::array<bool, 6>> ChooseCellRefinementStructure(int16_t line) {
  try {
    if (line < 1 || line > NMarkerStructureNames) return std::nullopt;
    CellRefinementSelectedStructureIndex = line;
    const std::string& name = MarkerStructureNames(line);
    for (int i = 1; i <= NMarkers; ++i) {
      if (MarkerStructures(i).Name != name) continue;
      if (Markers(i).Source != kOnTheFly) {
        MsgBox("Refinement of atomic positions is only possibly for fully known phases (>>OnTheFly<< type "
               "Markers)\r\nPlease correct Markers!");
        ErrorOccurred = true;
        CellRefinementSelectedStructureIndex = 0;
        CellRefinementSelectedPhaseNumber = 0;
        return std::nullopt;
      }
      CellRefinementSelectedPhaseNumber = i;
      CellRefinementSelectedStructureName = name;
      CellRefinementSelectedPhaseName = Markers(i).Name;
      const std::array<bool, 6> enabled = RefinableCellParameters(MarkerStructures(i));
      // A parameter the crystal system fixes is not refined.
      for (size_t k = 0; k < enabled.size(); ++k)
        if (!enabled[k]) VaryaCellFlag[k + 1] = false;
      return enabled;
    }
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowError("LstStructuresForCellRefinement_Click", ": ", e, false);
    return std::nullopt;
  }
}

bool LimitBoxChanged(size_t box, const std::string& text, const OptionsWarning& warn) {
  if (box >= Bounds().size() || text.empty()) return false;
  const float v = PositiveNumberFromString(text, warn);
  float& bound = *Bounds()[box];
  if (v == bound) return false;
  bound = v;
  Plat().SetStatusText(StatusPanel::Status, kLimitsChangedStatus);
  return true;
}

std::array<std::string, 4> FormulaLabelTexts() {
  return {FormatNumber(R_to_QConst * WidthFormulaGaussA, "###0.00"),
          FormatNumber(R_to_QConst * WidthFormulaGaussB, "###0.00000"),
          FormatNumber(R_to_QConst * WidthFormulaLorentzA, "###0.00"),
          FormatNumber(R_to_QConst * WidthFormulaLorentzB, "###0.00000")};
}

bool ReadFormulaLabel(size_t label, const std::string& text) {
  static const char* const handlers[] = {"LbllWG_Change", "LbllWG_Change", "LblWL_Click", "LblWL_Click"};
  if (label >= 4) return false;
  try {
    const double v = DecNumberFromString(text);
    if (ErrorOccurred) return false;
    if (R_to_QConst == 0) Raise(ErrDivisionByZero);
    double* coefficient[] = {&WidthFormulaGaussA, &WidthFormulaGaussB, &WidthFormulaLorentzA, &WidthFormulaLorentzB};
    *coefficient[label] = v / R_to_QConst;
    return true;
  } catch (const std::exception& e) {
    ShowError(handlers[label], ": ", e, false);
    return false;
  }
}

bool UpdateFormulaFromStrongestLine() {
  try {
    if (IndependentWidthsFlag) {
      MsgBox("Contradiction: Independent widths are selected in constraints. => It would be inconsistent to fill up "
             "all identically");
      return false;
    }
    if (VaryWidthWithFormulaFlag) {
      MsgBox(DifferentWidthPerMarkerFlag
                 ? "Contradiction: Different formula per phase is selected in constraints. => It would be "
                   "inconsistent to fill up all from the same formula."
                 : "Contradiction: A formula is selected in constraints. => It would be inconsistent to fill up all "
                   "identically.");
      return false;
    }
    if (NMarkers < 1) return false;
    const MarkerRecord& first = Markers(1);
    const double g = first.WGauss(first.StrongLine);
    const double l = first.WLorentz(first.StrongLine);
    // Everything is checked before the first value changes.
    for (int i = 1; i <= NMarkers; ++i) {
      const MarkerRecord& m = Markers(i);
      if (m.DIndexMax >= 1) {
        (void)m.WGauss(m.DIndexMax);
        (void)m.WLorentz(m.DIndexMax);
      }
      (void)MarkerWidthParameter1(i), (void)MarkerWidthParameter2(i);
      (void)MarkerWidthParameter3(i), (void)MarkerWidthParameter4(i);
    }
    for (int i = 1; i <= NMarkers; ++i) {
      MarkerWidthParameter1(i) = g;
      MarkerWidthParameter2(i) = 0;
      MarkerWidthParameter3(i) = l;
      MarkerWidthParameter4(i) = 0;
      MarkerRecord& m = Markers(i);
      for (long j = 1; j <= m.DIndexMax; ++j) {
        m.WGauss(j) = g;
        m.WLorentz(j) = l;
      }
    }
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdResetFormulaToConstantWidth_Click", ": ", e, false);
    return false;
  }
}

int16_t FirstMarkerOfStructure(const std::string& structureName) {
  for (int p = 1; p <= NMarkers; ++p)
    if (MarkerStructures(p).Name == structureName) return p;
  return 0;
}

bool IsPlainStructureName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

int16_t StructureLineOfPhase(int16_t phase) {
  if (phase < 1 || phase > NMarkers) return 0;
  for (int k = 1; k <= NMarkerStructureNames; ++k)
    if (MarkerStructureNames(k) == MarkerStructures(phase).Name) return k;
  return 0;
}

RefinedPhaseChoice ChooseRefinedPhase(int16_t line) {
  RefinedPhaseChoice r;
  try {
    if (line < 1) {
      if (RefineAtomicPositionsFlag) MsgBox("Select a phase to be refined");
      return r;
    }
    // The line names a structure; the phase refined is the first marker computed from it.
    if (line > NMarkerStructureNames) Raise(ErrSubscript);
    const std::string structureName = MarkerStructureNames(line);
    const int16_t phase = FirstMarkerOfStructure(structureName);
    if (phase < 1) Raise(ErrSubscript);
    RefinementSelectedPhaseNumber = phase;
    const MarkerRecord& marker = Markers(phase);
    if (marker.Source != kOnTheFly) {
      MsgBox("Refinement of atomic positions is only possibly for fully known phases (>>OnTheFly<< type "
             "Markers)\r\nPlease correct Markers!");
      ErrorOccurred = true;
      RefinementSelectedPhaseNumber = 0;
      r.ClearPhaseSelection = true;
      r.PositionList = RefinedPhaseChoice::List::Cleared;
      return r;
    }
    if (structureName.empty()) {
      r.PositionList = RefinedPhaseChoice::List::Cleared;
      MsgBox("Not valid structure name is avaliable for phase");
      return r;
    }
    // The name becomes a file of the structure folder: it must stay a plain name there.
    if (!IsPlainStructureName(structureName)) {
      MsgBox("The structure name >>" + structureName +
             "<< cannot name a file of the structure folder (it holds a folder separator or \"..\").\r\n"
             "Please correct Markers!");
      ErrorOccurred = true;
      RefinementSelectedPhaseNumber = 0;
      r.ClearPhaseSelection = true;
      r.PositionList = RefinedPhaseChoice::List::Cleared;
      return r;
    }
    StructureFileForRefinement = Drive_structure + Path_structure + structureName + ".str";
    std::error_code ec;
    const bool found = std::filesystem::is_regular_file(StructureFileForRefinement, ec) &&
                       std::filesystem::file_size(StructureFileForRefinement, ec) > 0 && !ec;
    CrystalStructure& structure = MarkerStructures(line);
    QiQModeFlag = false;
    BaseLineModeFlag = false;
    structure.FillWyckoffListFlag = true;
    r.StructureRead = true;
    if (!found) {
      // The user's file is left as it is, even when it is empty.
      MsgBox("Structure NOT found at path:\r\n" + StructureFileForRefinement + "\r\nLocate it manually!");
      SelectStructureFileInDialog = true;
      OpenStructure(structure);
    } else {
      SelectStructureFileInDialog = false;
      ErrorOccurred = false;
      struct DialogBack {
        ~DialogBack() { SelectStructureFileInDialog = true; }
      } back;
      OpenStructure(structure);
    }
    if (ErrorOccurred) {
      MsgBox("An error accured during loading attempt of structure. Aborted");
      return r;
    }
    r.PositionList = RefinedPhaseChoice::List::Filled;
    r.Lines = ShortListOfPositions(structure);
    return r;
  } catch (const std::exception& e) {
    ShowError("LstStructuresForAtomicPositions_Click", ": ", e, false);
    return r;
  }
}

void ChooseRefinedPosition(int16_t line) {
  if (line < 1) {
    MsgBox("Select position to be refined");
    return;
  }
  if (line == RefinementSelectedPositionNumber) return;
  RefinementSelectedPositionNumber = line;
  AtomicPositionRefinableChecked = false;
}

void ChooseRefinedCoordinateType(int16_t type) {
  if (type < 1 || type > 3) {
    MsgBox("Select coordinate-type to be refined");
    return;
  }
  if (type == RefinementSelectedCoordinateType) return;
  RefinementSelectedCoordinateType = type;
  AtomicPositionRefinableChecked = false;
}

bool CheckIfRefinable(const std::function<bool()>& positionIsRefinable) {
  try {
    if (RefinementSelectedPhaseNumber <= 0) {
      MsgBox("Phase has not been selected for Refinement of atomic positions");
      return false;
    }
    if (RefinementSelectedPositionNumber <= 0) {
      MsgBox("Position has not been selected for Refinement of atomic positions");
      return false;
    }
    if (RefinementSelectedCoordinateType <= 0) {
      MsgBox("Coordinate-Type has not been selected for Refinement of atomic positions");
      return false;
    }
    if (positionIsRefinable && positionIsRefinable()) {
      AtomicPositionRefinableChecked = true;
      return true;
    }
    MsgBox("The selected coodinate of the selected position is not refinable, since changing it's value modifies "
           "symmetry\r\nCorrect please!");
    return false;
  } catch (const std::exception& e) {
    ShowError("CmdIsITRefinable_Click", ": ", e, false);
    return false;
  }
}

}  // namespace qv
