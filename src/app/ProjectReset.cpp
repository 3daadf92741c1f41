#include "app/ProjectReset.h"

#include "app/DataFolders.h"
#include "app/ProgramStores.h"
#include "common/IndexingStructure.h"
#include "crystal/Structure.h"
#include "options/Settings.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ShellServices.h"
#include "state/StartupSettings.h"

namespace qv {

void ResetProjectState() {
  RestoreStores({StoreKind::Project});
  ResetProjectStores();
  // The new project's structure and scattering factors are in force: an open structure window
  // shows them.
  if (ShellServices.ShowProjectStructure) ShellServices.ShowProjectStructure();
}

void ResetProjectStores() {
  ResetProjectVariables();
  ResetPictureAndIndexingStructure();
  // What the pattern and structure windows set as they are made at the start; they are
  // made once only.
  PatternWindowLoadValues();
  StructureWindowLoadValues();
}

void OnTheStoresOfANewProject(const std::function<void()>& step) {
  const StoresSetAside workInHand({StoreKind::Project});
  ResetProjectStores();
  step();
}

void ResetProjectVariables() {
  AutoSolveFlag = false;
  ReportIntoDocumentFlag = false;
  MaxIterations = 1000;
  if (ShellServices.InitKeyWords) ShellServices.InitKeyWords();
  ResetMiscProcessGlobals();
  ResetProcessVariables();
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  ClearProcessFlags();  // an empty project holds no distribution
}

std::string FirstUseDeclinedText() {
  const std::string home = DefaultDataDrive().empty() ? std::string("/") : DefaultDataDrive();
  return "Remember to set the Default directories in Options!\r\n"
         "Each of the ten locations on its File Locations page must name an existing folder: choose your own, or "
         "create the default tree (" + home + "/QuorvaneData/ with EDM, XRD, SAED_patterns, Structures, "
         "Distributions, Output, PdfIndex and Pdf2) with the pattern window's File > \"Create Default Data Structure "
         "(as if the program were used the first time)\".\r\n"
         "Folders outside your home folder (" + home + "), such as /usr or /opt, can usually be written only by the "
         "administrator (root), so\r\n"
         "Be careful in selecting directories to write into !";
}

void OfferDataFolderTreeOnFirstUse() {
  if (FirstUsageFlag) {
    const MsgResult answer = MsgBox(
        "It seems you are using this program (version) for the first time.\r\n\r\n"
        "Do you want to create the default data directory structure ?\r\n\r\n"
        "If you want to use your existing directories, or if you want to create the directories manually, select NO !",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer == MsgResult::Yes) {
      CreateDataDirectories();
    } else {
      MsgBox(FirstUseDeclinedText());
    }
  }
  // The registry learns it only when the present settings are saved as defaults.
  FirstUsageFlag = false;
}

void ResetPictureAndIndexingStructure() {
  ResetCurrentPictureInfoToDefaults();
  InitIndexingStructure(CurrentIndexingStructure);
}

}  // namespace qv
