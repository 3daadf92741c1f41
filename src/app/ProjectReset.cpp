#include "app/ProjectReset.h"

#include "app/AppState.h"
#include "app/DataFolders.h"
#include "app/ProcessVariables.h"
#include "app/ProjectArrays.h"
#include "app/ShellServices.h"
#include "common/IndexingStructure.h"
#include "fitting/FittingState.h"
#include "indexing/IndexingState.h"
#include "options/OptionsState.h"
#include "options/Settings.h"
#include "platform/Platform.h"

namespace qv {

void ResetProjectVariables() {
  CrystCalcListsFilledFlag = false;
  CrystCalcReportFlag = false;
  MaxIterations = 1000;
  if (ShellServices.InitKeyWords) ShellServices.InitKeyWords();
  ResetVariablesToDefaultsInRegistry();
  ResetMiscProcessGlobals();
  ResetProcessVariables();
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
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
