#include "pattern/PatternTools.h"

namespace qv {

void CheckMenu(const std::string& name, bool checked) {
  if (PatternToolsHooks.CheckMenu) PatternToolsHooks.CheckMenu(name, checked);
}
bool MenuChecked(const std::string& name) {
  return PatternToolsHooks.MenuChecked ? PatternToolsHooks.MenuChecked(name) : false;
}
void EnableMenu(const std::string& name, bool enabled) {
  if (PatternToolsHooks.EnableMenu) PatternToolsHooks.EnableMenu(name, enabled);
}
void SetMenuCaption(const std::string& name, const std::string& caption) {
  if (PatternToolsHooks.SetMenuCaption) PatternToolsHooks.SetMenuCaption(name, caption);
}

}  // namespace qv
