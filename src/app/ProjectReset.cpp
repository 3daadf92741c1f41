#include "app/ProjectReset.h"

#include "app/DataFolders.h"
#include "common/IndexingStructure.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ShellServices.h"

namespace qv {

void ResetProjectVariables() {
  AutoSolveFlag = false;
  ReportIntoDocumentFlag = false;
  MaxIterations = 1000;
  if (ShellServices.InitKeyWords) ShellServices.InitKeyWords();
  ResetVariablesToDefaultsInRegistry();
  ResetMiscProcessGlobals();
  ResetProcessVariables();
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  ClearProcessFlags();  // an empty project holds no distribution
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
      MsgBox("Remember to set the Default directories in Options!\r\n"
             "Writing into the subdiroctories of Program Files might be limited to Administrators in certain "
             "operating system settings, so\r\n"
             "Be careful in selecting directories to write into !");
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
