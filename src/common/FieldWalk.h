// The fields of a plain record (an aggregate without base classes), one by one, without a
// list of their names: the number of fields is found by how many values the record can be
// initialised with, and a structured binding hands them out. A record whose count cannot be
// found so (a C array or a base class among its members) names it with FieldCountOf.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

namespace qv {

namespace field_walk {

// Stands for any field in an unevaluated initialisation.
struct AnyField {
  template <class T>
  operator T() const;
};

template <class T, class... A>
consteval size_t CountFields() {
  if constexpr (requires { T{A{}..., AnyField{}}; })
    return CountFields<T, A..., AnyField>();
  else
    return sizeof...(A);
}

}  // namespace field_walk

// The number of fields of record T; specialise it where the count is not found by itself.
template <class T>
inline constexpr size_t FieldCountOf = field_walk::CountFields<T>();

// Calls each(field) for every field of record r in declaration order.
template <class R, class F>
void ForEachField(R& r, F&& f) {
  using T = std::remove_cv_t<R>;
  static_assert(std::is_aggregate_v<T>, "ForEachField takes a plain record");
  constexpr size_t n = FieldCountOf<T>;
  auto each = [&f](auto&... fields) { (f(fields), ...); };
#include "common/FieldWalk.inc"
}

}  // namespace qv
