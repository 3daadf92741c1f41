#include "common/Messages.h"

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

std::string ErrorMessageText(const std::string& name, const std::string& separator, int number,
                             const std::string& description, bool withSuffix) {
  std::string s = "Error in " + name + separator + std::to_string(number) + " : " + description;
  if (withSuffix) s += InformDeveloperText;
  return s;
}

void ShowError(const std::string& name, const std::string& separator, const std::exception& e, bool withSuffix) {
  MsgBox(ErrorMessageText(name, separator, ErrNumber(e), ErrDescription(e), withSuffix), MsgButtons::OK,
         MsgIcon::Critical);
}

std::string FileWriteFailureText(const std::string& fileName, const std::exception& e) {
  const std::string head = "File : " + fileName + "\r\n";
  const int number = ErrNumber(e);
  std::string advice;
  switch (number) {
    case ErrDiskFull: advice = "Please free some space on the disk and save again!"; break;
    case ErrPermissionDenied: advice = "Please choose a folder where you may write, or allow writing, and save again!"; break;
    case ErrPathNotFound: advice = "Please choose an existing folder and save again!"; break;
    case ErrPathFileAccess:
    case ErrDeviceIO:
    case ErrTooManyFiles: advice = "Please check the name and the disk and save again!"; break;
    default:
      return head +
             "seems to be used by another application. Please close it from the other application and try to open "
             "it here again!";
  }
  return head + "cannot be written: " + std::to_string(number) + " : " + ErrDescription(e) + ". " + advice;
}

std::string NotAvailableText(const std::string& caption) {
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" stands for one "&"
    plain += caption[i];
  }
  return "\"" + plain + "\" is not available in this version of Quorvane.";
}

void ShowNotAvailable(const std::string& caption) { MsgBox(NotAvailableText(caption), MsgButtons::OK, MsgIcon::Information); }

}  // namespace qv
