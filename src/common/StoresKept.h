// Copies of what an operation changes, taken before it begins, for the roads on which it
// must leave what was there (a cancel before the operation has a result of its own).
#pragma once
#include <functional>
#include <memory>
#include <tuple>

namespace qv {

// Copies of the stores, which PutBack restores whole:
//   StoresKept kept(Markers, BKGFitted, FitCycleCount);  ...  if (cancelled) kept.PutBack();
template <class... T>
class StoresKept {
 public:
  explicit StoresKept(T&... stores) : stores_(stores...), copies_(stores...) {}
  void PutBack() { stores_ = copies_; }

 private:
  std::tuple<T&...> stores_;
  std::tuple<T...> copies_;
};

// The stores copied now, and the function that puts them back later (as often as it is called).
template <class... T>
std::function<void()> PutBackLater(T&... stores) {
  auto kept = std::make_shared<StoresKept<T...>>(stores...);
  return [kept] { kept->PutBack(); };
}

}  // namespace qv
