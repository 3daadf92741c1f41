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

// A pass: work that lets pending events run while it reads or writes the pattern, the
// corrected pattern, the polar grid, the distribution arrays or the chart table (every
// long operation, the integration road from its start to its first graph, the centre
// refinement, the chart build, the filters). While one runs no command may change or free
// what it uses: the windows take no input but the "Cancel" panel (and the dialogs the pass
// itself opens), and the command entry points refuse through RefusedWhilePassRuns. Passes
// nest; the outermost one decides.
class PassScope {
 public:
  PassScope();
  ~PassScope();
  // Each scope alive counts once, a copy too.
  PassScope(const PassScope&) : PassScope() {}
  PassScope& operator=(const PassScope&) { return *this; }
};

bool PassRunning();

inline constexpr const char* kPassRunningText =
    "Please wait until the running calculation has finished or cancel it.";

// The gate of the commands: while a pass runs, shows kPassRunningText and returns true.
bool RefusedWhilePassRuns();

// Told when the outermost pass begins (true) and ends (false): the windows' input gate.
void SetPassWatcher(std::function<void(bool running)> watcher);

class LongOperation {
 public:
  using WindowSwitch = std::function<void(bool enable)>;

  LongOperation(const std::string& action, long maximum, std::vector<WindowSwitch> windows = {});
  // A step of an operation that lets events run on its own (a refit inside a profile fit's
  // evaluation): no status, progress bar or "Cancel" panel of its own, no events let run,
  // and no cancel of its own (Step returns false); the outer operation keeps all of these.
  struct Inside {};
  explicit LongOperation(Inside);
  ~LongOperation();
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

  // Sets the progress, lets pending events run (at most every few milliseconds, always
  // on the first step) and returns true when the user has asked to stop.
  bool Step(long value) { return inside_ ? false : StepOutside(value); }
  void SetMaximum(long maximum);
  void SetAction(const std::string& action);

 private:
  bool StepOutside(long value);

  PassScope pass_;  // first: the pass runs before the windows are switched off
  bool inside_ = false;
  static constexpr long kMaxStride = 64;
  long maximum_;
  bool firstStep_ = true;
  long stride_ = 1, sinceClock_ = 0;  // steps between two readings of the clock
  std::chrono::steady_clock::time_point lastPump_, lastClock_;
  std::vector<WindowSwitch> windows_;
};

// Pending events run at the first step of every operation and then every `stride` steps of
// it, whatever the steps take, where they run by the clock (at most every few
// milliseconds); 0 puts the clock back. Runs that repeat one another then let events run at
// the same steps, so that a cancel given at the n-th of them lands at the same place of the
// work however busy the machine is.
void PumpEventsEveryNthStep(long stride);
long PumpedEveryNthStep();  // 0: by the clock

// "<action> ... Please wait ..."
std::string PleaseWaitText(const std::string& action);

}  // namespace qv
