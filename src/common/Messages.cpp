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
