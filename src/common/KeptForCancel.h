// What a dialog whose controls act at once found in force as it was shown (or last applied),
// which its Cancel and its close box put back: only where the dialog itself changed it, and
// only while no other command has changed it since (that state is the other command's work).
#pragma once
#include <optional>
#include <utility>

namespace qv {

template <class State>
class KeptForCancel {
 public:
  // A state is kept: the dialog is open and its work not yet taken.
  explicit operator bool() const noexcept { return kept_.has_value(); }
  // `now` is in force: the Cancel leaves it.
  void Keep(const State& now) {
    kept_ = now;
    left_ = now;
    redrawn_ = false;
  }
  // The dialog is about to change the state on its own, with `now` in force: a state another
  // command set since the dialog's last change is what its Cancel goes back to from now on.
  void ChangingHere(const State& now) {
    if (!kept_ || !left_ || now == *left_) return;
    Keep(now);
  }
  // The dialog itself changed the state to `now`, and drew its chart anew where `redrawn`.
  void ChangedHere(const State& now, bool redrawn) {
    if (!kept_) return;
    left_ = now;
    redrawn_ = redrawn_ || redrawn;
  }
  // The dialog's work is taken ("OK"): nothing is put back.
  void Forget() noexcept {
    kept_.reset();
    left_.reset();
    redrawn_ = false;
  }
  // At the Cancel, with `now` in force: the state to put back, or none where nothing was
  // kept, the dialog changed nothing or another command changed the state since; `redrawn`
  // says whether the dialog drew its chart anew. What was kept is forgotten either way.
  std::optional<State> TakeBack(const State& now, bool& redrawn) {
    const std::optional<State> kept = std::exchange(kept_, std::nullopt);
    const std::optional<State> left = std::exchange(left_, std::nullopt);
    redrawn = std::exchange(redrawn_, false);
    if (!kept || !left || *kept == *left || !(now == *left)) return std::nullopt;
    return kept;
  }

 private:
  std::optional<State> kept_, left_;
  bool redrawn_ = false;
};

}  // namespace qv
