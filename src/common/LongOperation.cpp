#include "common/LongOperation.h"

#include <atomic>

#include "common/CommonState.h"
#include "platform/Platform.h"

namespace qv {

namespace {
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

// Passes begin and end on the user-interface thread (their helper threads open none); the
// count is atomic all the same, so that a question from any thread reads it whole.
std::atomic<int> passDepth{0};
std::function<void(bool)> passWatcher;
long countedStride = 0;  // see PumpEventsEveryNthStep

void TellWatcher(bool running) {
  if (!passWatcher) return;
  try {
    passWatcher(running);
  } catch (...) {
    // The watcher only notes the state; a pass never fails for it.
  }
}
}  // namespace

PassScope::PassScope() {
  if (passDepth++ == 0) TellWatcher(true);
}

PassScope::~PassScope() {
  if (--passDepth != 0) return;
  try {
    Plat().SetProgress(false, 0, 0);
    Plat().ShowCancelPanel(false);
  } catch (...) {
    // The end of a pass must never throw out of a destructor.
  }
  TellWatcher(false);
}

bool PassRunning() { return passDepth > 0; }

bool RefusedWhilePassRuns() {
  if (!PassRunning()) return false;
  if (MsgBox(kPassRunningText, MsgButtons::OKCancel, MsgIcon::Exclamation) == MsgResult::Cancel) UserAbort = true;
  return true;
}

void SetPassWatcher(std::function<void(bool)> watcher) { passWatcher = std::move(watcher); }

std::string PleaseWaitText(const std::string& action) { return action + " ... Please wait ..."; }

LongOperation::LongOperation(const std::string& action, long maximum, std::vector<WindowSwitch> windows)
    : maximum_(maximum), windows_(std::move(windows)) {
  UserAbort = false;
  for (auto& w : windows_)
    if (w) w(false);
  Plat().SetStatusText(StatusPanel::Status, PleaseWaitText(action));
  Plat().ShowCancelPanel(true);
  Plat().SetProgress(true, 0, maximum_);
}

LongOperation::LongOperation(Inside) : inside_(true), maximum_(0) {}

LongOperation::~LongOperation() {
  if (inside_) return;
  try {
    Plat().SetProgress(false, 0, maximum_);
    Plat().ShowCancelPanel(false);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    for (auto& w : windows_)
      if (w) w(true);
  } catch (...) {
    // The end of an operation must never throw out of a destructor.
  }
}

void LongOperation::SetMaximum(long maximum) { maximum_ = maximum; }

void LongOperation::SetAction(const std::string& action) {
  if (!inside_) Plat().SetStatusText(StatusPanel::Status, PleaseWaitText(action));
}

void PumpEventsEveryNthStep(long stride) { countedStride = stride > 0 ? stride : 0; }
long PumpedEveryNthStep() { return countedStride; }

bool LongOperation::StepOutside(long value) {
  if (countedStride > 0) {
    if (firstStep_ || ++sinceClock_ >= countedStride) {
      firstStep_ = false;
      sinceClock_ = 0;
      Plat().SetProgress(true, value, maximum_);
      Plat().DoEvents();
    }
    return UserAbort;
  }
  // The clock is read every stride_ steps: the stride doubles while the steps between two
  // readings take much less than the pump interval and falls back when they take longer, so
  // a quick loop (a refit inside a profile fit walks every channel) does not read the clock
  // per step, and slow steps still let events run on time.
  if (!firstStep_ && ++sinceClock_ < stride_) return UserAbort;
  sinceClock_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (!firstStep_) {
    const auto took = now - lastClock_;
    if (took < kPumpInterval / 16 && stride_ < kMaxStride) stride_ *= 2;
    else if (took > kPumpInterval / 2 && stride_ > 1) stride_ /= 2;
  }
  lastClock_ = now;
  if (firstStep_ || now - lastPump_ >= kPumpInterval) {
    firstStep_ = false;
    lastPump_ = now;
    Plat().SetProgress(true, value, maximum_);
    Plat().DoEvents();
  }
  return UserAbort;
}

}  // namespace qv
