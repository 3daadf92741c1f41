#include "imagefiles/QtImageDialogs.h"

#include "app/AppState.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesState.h"
#include "imagefiles/frmLUT.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"

namespace qv {

void RegisterImageDialogs() {
  AskApplyLUTHook = [] {
    frmLUT dialog;  // loading it clears the flag
    dialog.exec();
    return CurrentPictureInfo.LUTAppliedFlag;
  };
  ShowRawReaderDialogHook = [] { return frmRawReader::Instance()->ShowModal(); };
  ShowRealRawReaderDialogHook = [] { return frmRealRawReader::Instance()->ShowModal(); };
  ImageFilesHooks.FillRealRawReader = [](const std::string& caption) { frmRealRawReader::Instance()->Fill(caption); };
}

}  // namespace qv
