// The protocol of a long operation: "<action> ... Please wait ..." in the first status
// panel, the progress bar, the "Cancel" panel, pending events let run while it works,
// the other windows disabled; at the end (also after an error) everything back and
// "Status" in the panel.
//
//   LongOperation op("Calculating distribution", rows, {[](bool on) { EnableChartIf(on); }});
//   for (long r = 1; r <= rows; ++r) {
//     ...
//     if (op.Step(r)) return;   // the user pressed Cancel
//   }
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class LongOperation {
 public:
  using WindowSwitch = std::function<void(bool enable)>;

  LongOperation(const std::string& action, long maximum, std::vector<WindowSwitch> windows = {});
  ~LongOperation();
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

  // Sets the progress, lets pending events run (at most every few milliseconds, always
  // on the first step) and returns true when the user has asked to stop.
  bool Step(long value);
  void SetMaximum(long maximum);
  void SetAction(const std::string& action);

 private:
  long maximum_;
  bool firstStep_ = true;
  std::chrono::steady_clock::time_point lastPump_;
  std::vector<WindowSwitch> windows_;
};

// "<action> ... Please wait ..."
std::string PleaseWaitText(const std::string& action);

}  // namespace qv
