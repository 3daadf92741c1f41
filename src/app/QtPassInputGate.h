// The windows' side of a running pass (PassScope, common/LongOperation.h): while a pass
// lets pending events run, no window takes the user's input but the "Cancel" panel and the
// dialogs the pass itself opens. A click, a key or a close that is held back says why
// (kPassRunningText); the mouse moving, the wheel and the releases are held back silently.
#pragma once
#include <QAction>
#include <type_traits>

#include "common/LongOperation.h"

class QWidget;

namespace qv {

// Installs the gate on the application once (every window does so when it is made).
void InstallPassInputGate();

// The widget (with its children) takes the mouse while a pass runs: the "Cancel" panel.
void AllowDuringPasses(QWidget* widget);

// Runs `command` (with the new check mark, when it takes one) each time the entry is
// chosen, unless a pass runs: RefusedWhilePassRuns says so and a switch keeps its mark.
template <class F>
void ConnectCommand(QAction* action, QObject* context, F command) {
  if (!action) return;
  QObject::connect(action, &QAction::triggered, context, [action, command](bool checked) {
    if (RefusedWhilePassRuns()) {
      if (action->isCheckable()) action->setChecked(!checked);
      return;
    }
    if constexpr (std::is_invocable_v<F, bool>) command(checked);
    else command();
  });
}

}  // namespace qv
