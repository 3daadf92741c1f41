// Copies of what an operation changes, taken before it begins, for the roads on which it
// must leave what was there (a cancel before the operation has a result of its own).
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace qv {

namespace stores_kept {
// The copy of a store: a built-in array (a small table such as the scattering factors in
// use) is copied into a std::array of its size.
template <class T>
struct Copy {
  using type = T;
  static const T& Of(const T& store) { return store; }
  static void Back(T& store, const T& copy) { store = copy; }
  static void Swap(T& store, T& copy) {
    using std::swap;
    swap(store, copy);
  }
};
template <class T, std::size_t N>
struct Copy<T[N]> {
  using type = std::array<T, N>;
  static type Of(const T (&store)[N]) { return std::to_array(store); }
  static void Back(T (&store)[N], const type& copy) { std::copy(copy.begin(), copy.end(), store); }
  static void Swap(T (&store)[N], type& copy) { std::swap_ranges(copy.begin(), copy.end(), store); }
};
}  // namespace stores_kept

// Copies of the stores, which PutBack restores whole:
//   StoresKept kept(Markers, BKGFitted, FitCycleCount);  ...  if (cancelled) kept.PutBack();
template <class... T>
class StoresKept {
 public:
  explicit StoresKept(T&... stores) : stores_(stores...), copies_(stores_kept::Copy<T>::Of(stores)...) {}
  void PutBack() { BackEach(std::index_sequence_for<T...>{}); }
  // The stores and the copies trade places: the stores hold what was kept, and a second Swap
  // gives them back what they held.
  void Swap() { SwapEach(std::index_sequence_for<T...>{}); }

 private:
  template <size_t... I>
  void BackEach(std::index_sequence<I...>) {
    (stores_kept::Copy<T>::Back(std::get<I>(stores_), std::get<I>(copies_)), ...);
  }
  template <size_t... I>
  void SwapEach(std::index_sequence<I...>) {
    (stores_kept::Copy<T>::Swap(std::get<I>(stores_), std::get<I>(copies_)), ...);
  }
  std::tuple<T&...> stores_;
  std::tuple<typename stores_kept::Copy<T>::type...> copies_;
};

// The stores copied now, and the function that puts them back later (as often as it is called).
template <class... T>
std::function<void()> PutBackLater(T&... stores) {
  auto kept = std::make_shared<StoresKept<T...>>(stores...);
  return [kept] { kept->PutBack(); };
}

}  // namespace qv
