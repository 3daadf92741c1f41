// Run at the end of the distribution window's construction, each under its own name, by
// the subsystems that wire their own handlers to its controls.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace qv {

class frmChart;
inline std::map<std::string, std::function<void(frmChart&)>> ChartWindowCreatedHooks;

}  // namespace qv
