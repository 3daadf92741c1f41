#include "phases/MarkerSaving.h"

#include <cmath>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

double Rounded(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

}  // namespace

void MarkerSave(int16_t index) {
  try {
    const MarkerRecord& m = Markers(index);
    FileDialogRequest rq;
    rq.save = true;
    rq.title = "Save as ... + Select Default Drive and Path for Electron Diffraction Marker files";
    rq.fileName = m.Name + ".EDM";
    rq.filter = "All Files (*.*)|*.*|Electron Diffraction Marker Files(*.EDM)|*.EDM";
    rq.filterIndex = 2;
    rq.overwritePrompt = true;
    rq.initDir = Drive_EDM + Path_EDM;
    const FileDialogResult res = Plat().FileDialog(rq);
    if (res.cancelled) {
      MsgBox(ErrorMessageText("MarkerSave", ": # ", 32755, "Cancel was selected."));
      return;
    }
    RecordWriter out(res.fileName);
    out.Write(std::string(kStructureFileId), ProgramVersionText, m.Name);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      if (!(m.Intensity(i) > 0.001)) continue;
      const std::string& label = m.Label(i);
      const size_t close = label.rfind(')');
      out.Write(Rounded(m.d(i), 4), Rounded(m.Intensity(i), 2),
                close == std::string::npos ? std::string() : label.substr(0, close + 1));
    }
    out.Commit();
    FollowFolderOf(res.fileName, Drive_EDM, Path_EDM);
  } catch (const std::exception& e) {
    ShowError("MarkerSave", ": # ", e);
  }
}

std::vector<int16_t> MarkersWithModifiedStructure() {
  std::vector<int16_t> out;
  for (long k = 1; k <= NMarkerStructureNames; ++k)
    for (int i = 1; i <= NMarkers; ++i)
      if (MarkerStructures(i).Name == MarkerStructureNames(k) && MarkerStructures(i).RefinementChangedFlag) {
        out.push_back(i);
        break;
      }
  return out;
}

void SaveStructureOfMarker(int16_t index) {
  try {
    if (Markers(index).Source != "OnTheFly") {
      MsgBox("Illegal selection: You can only select Marker-types >>OnTheFly<<\r\nAborted");
      return;
    }
    const std::string old = MarkerStructures(index).Name;
    int16_t first = index;
    for (int i = 1; i <= NMarkers; ++i)
      if (MarkerStructures(i).Name == old) {
        first = i;
        break;
      }
    ErrorOccurred = false;
    SaveStructure(MarkerStructures(first));
    if (ErrorOccurred) return;  // cancelled or not written: names and flags stay
    const std::string now = MarkerStructures(first).Name;
    for (long k = 1; k <= NMarkerStructureNames; ++k)
      if (MarkerStructureNames(k) == old) MarkerStructureNames(k) = now;
    UpdateMarkerNameForChangedStructure(first, now);
    for (int o = static_cast<int16_t>(first + 1); o <= NMarkers; ++o) {
      CrystalStructure& s = MarkerStructures(o);
      if (s.Name != old) continue;
      s.Name = now;
      s.RefinementChangedFlag = false;
      s.CellRefinedFlag = false;
      s.PositionsRefinedFlag = false;
      s.ConvertedToP1Flag = false;
      s.EditedFlag = false;
      UpdateMarkerNameForChangedStructure(o, now);
    }
  } catch (const std::exception& e) {
    ShowError("CmdSaveSelectMarker_Click", ": ", e);
  }
}

}  // namespace qv
