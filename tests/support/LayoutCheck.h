// Checks of a window's layout as the user sees it at the program's font: every caption
// of a button, check box, option button, label and frame shows whole, every visible
// control lies inside the control that holds it (and so inside the window), and no two
// visible controls with text (or a chart) cover each other. Neither does a scroll bar
// cover a control with text, nor a control of a frame the frame's title; a frame with
// captions over a picture or chart hides it behind its own background; a chart's axis
// titles show whole; the push buttons of one row (or column) share one font. Controls are
// those with a name; the contents of a tool frame that is hidden are checked within the
// frame.
#pragma once
#include <string>
#include <vector>

class QWidget;
namespace qv {
class QtChartControl;
}

namespace qv::test {

// One line per fault, naming the window and the control; empty when the layout is sound.
std::vector<std::string> LayoutFaults(QWidget* window);

// A window that the main frame's workspace holds shows its controls: none reaches beyond the
// part of the window that its sub-window shows, unless the window scrolls there because the
// workspace has no room for it that way (a window that scrolls across or down where the
// workspace would hold it whole opened too small). One line per fault; empty for a window
// outside the workspace.
std::vector<std::string> WindowSizeFaults(QWidget* window);

// The axis titles of a chart that do not show whole as it is drawn now: each is drawn
// centred along its axis and has to end inside the chart on both sides.
std::vector<std::string> AxisTitleFaults(qv::QtChartControl* chart);

// The faults joined for a test message.
std::string FaultText(const std::vector<std::string>& faults);

}  // namespace qv::test
