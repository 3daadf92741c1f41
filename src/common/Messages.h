// The one place that words a procedure's failure for the user.
#pragma once
#include <exception>
#include <string>

namespace qv {

// "Error in <name><separator><number> : <description>" followed by InformDeveloperText
// when withSuffix, shown with an OK button. Separators in use: ": ", " # ", ": #",
// ". #", ". Err# = ".
std::string ErrorMessageText(const std::string& name, const std::string& separator, int number,
                             const std::string& description, bool withSuffix = true);
void ShowError(const std::string& name, const std::string& separator, const std::exception& e,
               bool withSuffix = true);
inline void ShowError(const std::string& name, const std::exception& e, bool withSuffix = true) {
  ShowError(name, ": ", e, withSuffix);
}

// The message for a file that could not be written: "File : <name>", a line break, then
// for a full disk, a refused permission, a missing folder or another failure of the
// file system its classic number and text with what to do ("cannot be written: 61 :
// Disk full. ..."); any other failure is taken for a file held by another application
// ("seems to be used by another application. ...").
std::string FileWriteFailureText(const std::string& fileName, const std::exception& e);
// A menu command whose part of the program is not built yet: "\"<caption>\" is not
// available in this version of Quorvane." (the caption without its access-key "&").
std::string NotAvailableText(const std::string& caption);
void ShowNotAvailable(const std::string& caption);

}  // namespace qv
