#include "app/Startup.h"

#include <exception>
#include <filesystem>

#include "app/DataFolders.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/CrystalState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 1
#endif
#ifndef QV_VERSION_MINOR
#define QV_VERSION_MINOR 0
#endif
#ifndef QV_VERSION_REVISION
#define QV_VERSION_REVISION 0
#endif

namespace qv {

namespace fs = std::filesystem;

void SetProgramVersion(int major, int minor, int revision) {
  ProgramVersionText =
      " V_" + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
  ProgramTitle = std::string(kApplicationTitle) + ProgramVersionText;
  ProgramVersionNumber = static_cast<int32_t>(major) * 10000 + static_cast<int32_t>(minor) * 100;
}

void SetProgramVersion() { SetProgramVersion(QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_REVISION); }

void SetStartupValues() {
  SettingsLoadedFlag = false;
  PrinterOrientation = 2;
  PrintMarkerToDocumentFlag = false;
  TestfWithoutNormalizationFlag = false;
  HintActiveFlag = false;
  OverlayShiftOfReferenceCircleFlag = true;
  CurrentPictureInfo.EllipseAux1 = 10;
  CurrentPictureInfo.EllipseAux2 = 10;
}

}  // namespace qv
