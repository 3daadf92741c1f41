#include "imagefiles/ImageDialogs.h"

#include "state/PictureState.h"

namespace qv {

bool AskApplyLUT() {
  if (!AskApplyLUTHook) {
    CurrentPictureInfo.LUTAppliedFlag = false;
    return false;
  }
  AskApplyLUTHook();
  return CurrentPictureInfo.LUTAppliedFlag;
}

bool ShowRawReaderDialog() { return ShowRawReaderDialogHook ? ShowRawReaderDialogHook() : false; }

bool ShowRealRawReaderDialog() { return ShowRealRawReaderDialogHook ? ShowRealRawReaderDialogHook() : false; }

}  // namespace qv
