#include "state/ProjectSaveQuestion.h"

#include "platform/Platform.h"
#include "state/ProjectState.h"
#include "state/ShellServices.h"

namespace qv {

bool MayReplaceProjectInHand() {
  if (!ProjectChanged) return true;
  const MsgResult answer = MsgBox(kSaveProjectQuestion, MsgButtons::YesNoCancel, MsgIcon::Question);
  if (answer == MsgResult::Cancel) return false;
  if (answer == MsgResult::No) return true;
  // Yes: the work goes on only once it is on disk.
  return ShellServices.SaveTextQVEnvironment && ShellServices.SaveTextQVEnvironment();
}

}  // namespace qv
