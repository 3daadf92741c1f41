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

// A menu command whose part of the program is not built yet: "\"<caption>\" is not
// available in this version of Quorvane." (the caption without its access-key "&").
std::string NotAvailableText(const std::string& caption);
void ShowNotAvailable(const std::string& caption);

}  // namespace qv
