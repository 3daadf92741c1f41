#include "common/SaveFailure.h"

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"

namespace qv {

bool IsFileWriteFailure(const std::exception& e) {
  switch (ErrNumber(e)) {
    case ErrDiskFull:
    case ErrPermissionDenied:
    case ErrPathNotFound:
    case ErrPathFileAccess:
    case ErrDeviceIO:
    case ErrTooManyFiles: return true;
    default: return false;
  }
}

std::string SaveFailureText(const std::string& heading, const std::string& fileName, const std::exception& e) {
  if (IsFileWriteFailure(e))
    return heading + "\r\n" + FileWriteFailureText(fileName, e) + "\r\n" +
           "Nothing was saved: a file of that name was left as it was.";
  return heading + "\r\nFile : " + fileName + "\r\nNothing was saved: a file of that name was left as it was." +
         InformDeveloperText;
}

}  // namespace qv
