// Copies of what an operation changes, taken before it begins, for the roads on which it
// must leave what was there (a cancel before the operation has a result of its own).
#pragma once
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

}  // namespace qv
