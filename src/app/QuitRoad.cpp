#include "app/QuitRoad.h"

#include <exception>
#include <string>

#include "common/RuntimeError.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"

namespace qv {

bool ConfirmQuit(int16_t& cancel) {
  try {
    if (MsgBox("You are going to quit Quorvane. Are you sure ?", MsgButtons::YesNoCancel, MsgIcon::Question) !=
        MsgResult::Yes) {
      cancel = 2;
      return false;
    }
    const MsgResult settings =
        MsgBox("Do you want to save present settings as default?", MsgButtons::YesNoCancel, MsgIcon::Question);
    if (settings == MsgResult::Cancel) {
      cancel = 2;
      return false;
    }
    if (settings == MsgResult::Yes) SavePresentValuesAsDefaultIntoRegistry();
    // Cancel, or a save that did not reach its file, keeps the program running with its
    // unsaved project.
    if (!MayReplaceProjectInHand()) {
      cancel = 2;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in FinishAll: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
    cancel = 2;  // the window that asked stays open with the program
    return false;
  }
}

bool CloseDocumentsForQuit() {
  for (int32_t i = NDocuments; i >= 1; --i) {
    if (i > NDocuments) continue;
    if (!DocumentWindows().CloseDocument(i)) return false;
  }
  return true;
}

}  // namespace qv
