// The windows of the pattern readers as core code sees them: the palette question, the
// integer and floating-point raw dialogs, the imaging-plate reader and the BMP test.
//
// The dialogs live in the window layer; core calls them through hooks that the window
// layer installs at start-up (RegisterImageDialogs() in QtImageDialogs.h). An unset hook
// answers as a closed window would: no table applied, nothing read.
#pragma once
#include <functional>
#include <string>

namespace qv {

inline std::function<bool()> AskApplyLUTHook;
inline std::function<bool()> ShowRawReaderDialogHook;
inline std::function<bool()> ShowRealRawReaderDialogHook;

// Shows the palette question modally; returns CurrentPictureInfo.LUTAppliedFlag.
bool AskApplyLUT();
// Shows the integer raw dialog modally; true when a picture was read.
bool ShowRawReaderDialog();
// Shows the floating-point raw dialog modally; true when a picture was read.
bool ShowRealRawReaderDialog();
// Reads the imaging-plate file named by CurrentPictureInfo.InputFile.
void DIPReader();
// True when the file exists, is not empty and begins with "BM"; an empty file is deleted.
bool BMPFileExists(const std::string& fullName);

}  // namespace qv
