// The frames that wait on a window for the user's picks (knots moved, points picked, a
// definition half made) show the work in a view of their own until their OK or Cancel: curves
// hidden or drawn alone, axes and modes set, results cleared for the picks. A project saved
// meanwhile holds the work as it stands without that view, and the frame goes on as it was.
//
// Each open frame lends here, under its own name, how to set its view aside: called, it gives
// the stores what the frame's Cancel would leave them (without drawing anything), and what it
// returns brings the frame's view back exactly. The frame takes its entry out as it ends; a
// project reset empties the list with the frames it closes.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

using FrameViewSetAside = std::function<std::function<void()>()>;
inline std::map<std::string, FrameViewSetAside> FrameViewsOpen;

// The name of the pick of peak and valley for the centre refinement, which the roads that end
// the pick besides its own buttons (a new picture in place of the old, an integration begun)
// take out too.
inline constexpr const char* kPeakValleyPickView = "peak and valley pick";

// While one lives, every open frame's view is set aside; they come back, the last first, as
// it ends.
class WorkWithoutFrameViews {
 public:
  WorkWithoutFrameViews() {
    try {
      for (const auto& [name, setAside] : FrameViewsOpen)
        if (setAside)
          if (std::function<void()> back = setAside()) back_.push_back(std::move(back));
    } catch (...) {
      BringBack();
      throw;
    }
  }
  ~WorkWithoutFrameViews() { BringBack(); }
  // Whether a frame's view was set aside.
  bool ViewsSetAside() const noexcept { return !back_.empty(); }
  WorkWithoutFrameViews(const WorkWithoutFrameViews&) = delete;
  WorkWithoutFrameViews& operator=(const WorkWithoutFrameViews&) = delete;

 private:
  void BringBack() noexcept {
    for (auto it = back_.rbegin(); it != back_.rend(); ++it) (*it)();
    back_.clear();
  }
  std::vector<std::function<void()>> back_;
};

}  // namespace qv
