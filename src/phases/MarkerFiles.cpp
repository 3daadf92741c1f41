#include "phases/MarkerFiles.h"

#include <algorithm>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

constexpr const char* kHeaderId = "Quorvane";

std::string FileBaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

bool ReadMarkerFile(const std::string& path, MarkerRecord& target) {
  MarkerRecord m = target;
  const std::string& name = m.Name;
  long i = 0;
  auto refuse = [](const std::string& message) {
    MsgBox(message);
    UserAbort = true;
    return false;
  };
  try {
    RecordReader header(path);
    const std::string first = header.ReadString();
    const bool labelled = first.substr(0, 4) == std::string(kHeaderId).substr(0, 4);
    RecordReader in(path);
    if (labelled) {
      in.ReadString();
      in.ReadString();
      in.ReadString();
    }
    i = 1;
    m.DIndexMin = 1;
    m.DIndexMax = 0;
    m.MaxLineIntensity = 0;
    ResizePhaseArrays(m, 1);
    const auto& info = CurrentPictureInfo;
    while (!in.Eof()) {
      const double d = in.ReadDouble();
      const double intensity = in.ReadDouble();
      const std::string label = labelled ? in.ReadString() : std::string();
      if (!(d > 0)) return refuse("Invalid d_value (non-positive) in line " + std::to_string(i) + " of file " + name);
      if (!(intensity >= 0 && intensity <= 100))
        return refuse("Invalid intensity (I=" + NumText(intensity) + ") in line " + std::to_string(i) + " of file " +
                      name + "\r\nValid intensity (I) should be 0<=I<=100");
      if (static_cast<float>(intensity) < MinInttoShow) continue;
      m.d(i) = d;
      m.Intensity(i) = intensity;
      m.Label(i) = label;
      m.Q1pernm(i) = 62.8318530717958 / d;
      m.Position(i) = LinePlaceFromQ1pernm(m.Q1pernm(i), info.ExperimentalInfo.Llambda, info.ScannerResolution,
                                        info.ExperimentalInfo.LambdaA);
      m.DIndexMax = static_cast<int16_t>(i);
      m.MaxLineIntensity = std::max(m.MaxLineIntensity, intensity);
      if (i >= kMaxMarkerLines) {
        MsgBox("More than " + std::to_string(kMaxMarkerLines) + " lines; excess is neglected");
        break;
      }
      ++i;
      ResizePhaseArrays(m, static_cast<int16_t>(i));
    }
  } catch (const std::exception& e) {
    return refuse("Error in Reading data from line " + std::to_string(i) + " of Marker data file: " +
                  name + " Error# = " + std::to_string(ErrNumber(e)) + ErrDescription(e) +
                  " Check file format: especially separators (comas) and empty lines");
  }
  if (m.DIndexMax < 1) return refuse("Marker File does NOT contain data");
  if (m.MaxLineIntensity != 100) MsgBox("Strange Marker file: strongest line should have 100% intensity");
  target = std::move(m);
  return true;
}

bool GetPhase() {
  UserAbort = false;
  const bool xrd = MarkerSource == "XRD";
  std::string& drive = xrd ? Drive_XRDMarker : Drive_EDM;
  std::string& folder = xrd ? Path_XRDMarker : Path_EDM;
  MarkerRecord& m = Markers(NMarkers);
  std::string path;
  if (MarkersFromProject) {
    path = MarkerFileName;
  } else {
    if (MarkerSource != "XRD" && MarkerSource != "EDM")
      MsgBox("Unexpected MarkerSource in GetPhase " + InformDeveloperText);
    FileDialogRequest rq;
    rq.title = "Open ... + Select default Drive and Path for Marker files.";
    rq.fileMustExist = true;
    rq.filterIndex = 2;
    rq.initDir = drive + folder;
    rq.filter = xrd ? "All Files (*.*)|*.*|Xrd Files; Electron Diffraction Files (*.xrd)|*.xrd;*.XRD"
                    : "All Files (*.*)|*.*|EDM Files; Electron Diffraction Files (*.EDM)|*.EDM;*.edm";
    const FileDialogResult res = Plat().FileDialog(rq);
    if (res.cancelled) {
      UserAbort = true;
      return false;
    }
    path = MarkerFileName = res.fileName;
  }
  m.Name = FileBaseName(path);
  for (long k = 1; k < NMarkers; ++k)
    if (Markers(k).Name == m.Name) {
      MsgBox("A marker named " + m.Name + " is already shown.");
      UserAbort = true;
      return false;
    }
  if (!ReadMarkerFile(path, m)) return false;
  // The folder of a file chosen, read and taken becomes the default; a file refused leaves it.
  if (!MarkersFromProject) FollowFolderOf(path, drive, folder);
  return true;
}

void InstallMarkerFileSource() {
  auto before = FillMarkerFromSource;
  FillMarkerFromSource = [before](const std::string& source, const std::string& name) {
    if (source == "EDM" || source == "XRD") return GetPhase();
    if (before) return before(source, name);
    MsgBox("Unexpected value of MarkerSource : " + source + "\r\n" + InformDeveloperText);
    ErrorOccurred = true;
    return false;
  };
}

}  // namespace qv
