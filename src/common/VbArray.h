// Arrays with settable bounds, so formulas read with the program's own indices.
//   VbArray<T>   one dimension, a(lo..hi)
//   VbArray2<T>  two dimensions, a(r1..r2, c1..c2), stored column by column
// ReDim drops the contents; ReDimPreserve keeps them (last dimension only for 2-D).
// Element access checks bounds and raises 9 "Subscript out of range"; hot loops use Data().
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/LargeBlocks.h"
#include "common/RuntimeError.h"

namespace qv {

namespace detail {
// std::vector<bool> hands out no references; Booleans are kept one per byte instead.
struct BoolSlot {
  bool v = false;
};
template <class T>
using Slot = std::conditional_t<std::is_same_v<T, bool>, BoolSlot, T>;
template <class T>
inline T& Ref(Slot<T>& s) {
  if constexpr (std::is_same_v<T, bool>) return s.v; else return s;
}
template <class T>
inline const T& Ref(const Slot<T>& s) {
  if constexpr (std::is_same_v<T, bool>) return s.v; else return s;
}
// Arrays of picture size (a picture, its grids, its working copy) come from large pages
// (common/LargeBlocks.h). Elements are value-initialised as with std::allocator.
template <class T>
struct LargeBlockAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = LargeBlockAllocator<U>;
  };
  using std::allocator<T>::allocator;
  T* allocate(size_t n) {
    if (n > kLargeBlock / sizeof(T)) return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n > kLargeBlock / sizeof(T))
      FreeLarge(p);
    else
      std::allocator<T>::deallocate(p, n);
  }
};

// The same, but a resize leaves new numbers uninitialised (value-initialisation still
// zeroes, so ReDim keeps its meaning): a picture about to be overwritten whole is not
// written twice.
template <class T>
struct DefaultInitAllocator : LargeBlockAllocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using LargeBlockAllocator<T>::LargeBlockAllocator;
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
}  // namespace detail

template <class T>
class VbArray {
 public:
  VbArray() = default;
  VbArray(long lo, long hi) { ReDim(lo, hi); }

  void ReDim(long lo, long hi) {
    if (hi < lo - 1) Raise(ErrSubscript);
    lo_ = lo;
    data_.assign(static_cast<size_t>(hi - lo + 1), Elem{});
  }
  void ReDim(long hi) { ReDim(0, hi); }
  // The same bounds as ReDim, but the elements are left undefined: for a caller that writes
  // every one of them (a working copy rendered whole) before any is read.
  void ReDimForOverwrite(long lo, long hi) {
    if (hi < lo - 1) Raise(ErrSubscript);
    lo_ = lo;
    const size_t n = static_cast<size_t>(hi - lo + 1);
    if (data_.capacity() < n) Storage().swap(data_);
    data_.clear();
    data_.resize(n);
  }
  void ReDimPreserve(long hi) {
    if (hi < lo_ - 1) Raise(ErrSubscript);
    data_.resize(static_cast<size_t>(hi - lo_ + 1), Elem{});
  }
  void Erase() { data_.clear(); lo_ = 0; }

  long LBound() const noexcept { return lo_; }
  long UBound() const noexcept { return lo_ + static_cast<long>(data_.size()) - 1; }
  bool IsAllocated() const noexcept { return !data_.empty(); }
  size_t Size() const noexcept { return data_.size(); }

  T& operator()(long i) { return detail::Ref<T>(data_[Offset(i)]); }
  const T& operator()(long i) const { return detail::Ref<T>(data_[Offset(i)]); }
  T& operator[](long i) { return (*this)(i); }
  const T& operator[](long i) const { return (*this)(i); }

  T* Data() noexcept { return reinterpret_cast<T*>(data_.data()); }
  const T* Data() const noexcept { return reinterpret_cast<const T*>(data_.data()); }
  using Storage = std::vector<detail::Slot<T>, detail::DefaultInitAllocator<detail::Slot<T>>>;
  Storage& Vector() noexcept { return data_; }
  const Storage& Vector() const noexcept { return data_; }
  void Fill(const T& v) { std::fill(Data(), Data() + data_.size(), v); }

 private:
  using Elem = detail::Slot<T>;
  size_t Offset(long i) const {
    const long k = i - lo_;
    if (k < 0 || static_cast<size_t>(k) >= data_.size()) Raise(ErrSubscript);
    return static_cast<size_t>(k);
  }
  long lo_ = 0;
  Storage data_;
};

template <class T>
class VbArray2 {
 public:
  VbArray2() = default;
  VbArray2(long r1, long r2, long c1, long c2) { ReDim(r1, r2, c1, c2); }

  void ReDim(long r1, long r2, long c1, long c2) {
    if (r2 < r1 - 1 || c2 < c1 - 1) Raise(ErrSubscript);
    r1_ = r1;
    c1_ = c1;
    rows_ = static_cast<size_t>(r2 - r1 + 1);
    cols_ = static_cast<size_t>(c2 - c1 + 1);
    data_.assign(rows_ * cols_, T{});
  }
  // The same shape as ReDim, but the elements are left undefined: for a caller that writes
  // every one of them next (a picture reader). Memory of another size is given back first.
  void ReDimForOverwrite(long r1, long r2, long c1, long c2) {
    if (r2 < r1 - 1 || c2 < c1 - 1) Raise(ErrSubscript);
    r1_ = r1;
    c1_ = c1;
    rows_ = static_cast<size_t>(r2 - r1 + 1);
    cols_ = static_cast<size_t>(c2 - c1 + 1);
    const size_t n = rows_ * cols_;
    if (data_.capacity() != n) Storage().swap(data_);
    data_.clear();
    data_.resize(n);
  }
  // Keeps the contents; only the last (column) bound may change.
  void ReDimPreserve(long c2) {
    if (c2 < c1_ - 1) Raise(ErrSubscript);
    cols_ = static_cast<size_t>(c2 - c1_ + 1);
    data_.resize(rows_ * cols_, T{});  // new columns zero, as after ReDim
  }
  void Erase() { data_.clear(); rows_ = cols_ = 0; r1_ = c1_ = 0; }

  long LBound(int dim) const noexcept { return dim == 1 ? r1_ : c1_; }
  long UBound(int dim) const noexcept {
    return dim == 1 ? r1_ + static_cast<long>(rows_) - 1 : c1_ + static_cast<long>(cols_) - 1;
  }
  size_t Rows() const noexcept { return rows_; }
  size_t Cols() const noexcept { return cols_; }
  bool IsAllocated() const noexcept { return !data_.empty(); }

  T& operator()(long r, long c) { return data_[Offset(r, c)]; }
  const T& operator()(long r, long c) const { return data_[Offset(r, c)]; }

  // Column-major storage: element (r, c) at (c - c1) * Rows() + (r - r1).
  T* Data() noexcept { return data_.data(); }
  const T* Data() const noexcept { return data_.data(); }
  T* Column(long c) noexcept { return data_.data() + static_cast<size_t>(c - c1_) * rows_; }
  const T* Column(long c) const noexcept { return data_.data() + static_cast<size_t>(c - c1_) * rows_; }
  using Storage = std::vector<T, detail::DefaultInitAllocator<T>>;
  Storage& Vector() noexcept { return data_; }
  const Storage& Vector() const noexcept { return data_; }
  void Fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }

 private:
  size_t Offset(long r, long c) const {
    const long i = r - r1_, j = c - c1_;
    if (i < 0 || j < 0 || static_cast<size_t>(i) >= rows_ || static_cast<size_t>(j) >= cols_) Raise(ErrSubscript);
    return static_cast<size_t>(j) * rows_ + static_cast<size_t>(i);
  }
  long r1_ = 0, c1_ = 0;
  size_t rows_ = 0, cols_ = 0;
  Storage data_;
};

}  // namespace qv
