// The control handlers kept quiet while code fills controls.
#pragma once

#include "common/CommonState.h"

namespace qv {

// Clears ControlEventsEnabled for the scope and gives the flag back as it was found on every
// road out of it, a thrown error included, so that no early return leaves a window's
// controls deaf.
class QuietEvents {
 public:
  QuietEvents() : saved_(ControlEventsEnabled) { ControlEventsEnabled = false; }
  ~QuietEvents() { ControlEventsEnabled = saved_; }
  QuietEvents(const QuietEvents&) = delete;
  QuietEvents& operator=(const QuietEvents&) = delete;

 private:
  bool saved_;
};

}  // namespace qv
