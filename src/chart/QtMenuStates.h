// Puts menu states of the shared-state rules onto a window's menu entries.
#pragma once
#include <vector>

#include "chart/ChartMenuRule.h"

class QWidget;

namespace qv {

// Entries are found by their object name; an element of a menu array by its "Index"
// property. Entries the window does not have are passed over.
void ApplyMenuStates(QWidget* window, const std::vector<MenuState>& states);

}  // namespace qv
