#include "imagefiles/QtImageDialogs.h"

#include "app/QtWindowFront.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/frmLUT.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

void RegisterImageDialogs() {
  AskApplyLUTHook = [] {
    frmLUT dialog;  // loading it clears the flag
    KeepOverTheFrame(&dialog);
    dialog.exec();
    return CurrentPictureInfo.LUTAppliedFlag;
  };
  ShowRawReaderDialogHook = [] { return frmRawReader::Instance()->ShowModal(); };
  ShowRealRawReaderDialogHook = [] { return frmRealRawReader::Instance()->ShowModal(); };
  ImageFilesHooks.FillRealRawReader = [](const std::string& caption) { frmRealRawReader::Instance()->Fill(caption); };
}

}  // namespace qv
