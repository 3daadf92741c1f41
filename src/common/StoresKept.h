// Copies of what an operation changes, taken before it begins, for the roads on which it
// must leave what was there (a cancel before the operation has a result of its own).
#pragma once
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace qv {

// Copies of the stores, which PutBack restores whole:
//   StoresKept kept(Markers, BKGFitted, FitCycleCount);  ...  if (cancelled) kept.PutBack();
template <class... T>
class StoresKept {
 public:
  explicit StoresKept(T&... stores) : stores_(stores...), copies_(stores...) {}
  void PutBack() { stores_ = copies_; }
  // The stores and the copies trade places: the stores hold what was kept, and a second Swap
  // gives them back what they held.
  void Swap() { SwapEach(std::index_sequence_for<T...>{}); }

 private:
  template <size_t... I>
  void SwapEach(std::index_sequence<I...>) {
    using std::swap;
    (swap(std::get<I>(stores_), std::get<I>(copies_)), ...);
  }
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
