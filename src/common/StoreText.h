// The text of a stored value, for comparing two states of the program: numbers in full
// precision, texts quoted, the program's arrays with their bounds and each run of equal
// elements written once, the standard containers, and plain records field by field. A value
// of another kind does not compile here; a record that is not a plain aggregate gets a
// specialisation of StoreTextOf.
#pragma once
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/FieldWalk.h"
#include "common/VbArray.h"

namespace qv {

// Specialise with `static void Write(std::ostream&, const T&)` for a value the generic
// text cannot take apart.
template <class T>
struct StoreTextOf;

template <class T>
void WriteStoreText(std::ostream& o, const T& v);

namespace store_text {

template <class T>
inline constexpr bool kAlwaysFalse = false;
template <class T, class = void>
struct HasSpecialisation : std::false_type {};
template <class T>
struct HasSpecialisation<T, std::void_t<decltype(&StoreTextOf<T>::Write)>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMapOrSet : std::false_type {};
template <class K, class V, class C, class A>
struct IsMapOrSet<std::map<K, V, C, A>> : std::true_type {};
template <class K, class C, class A>
struct IsMapOrSet<std::set<K, C, A>> : std::true_type {};
template <class T>
struct IsPairOrTuple : std::false_type {};
template <class A, class B>
struct IsPairOrTuple<std::pair<A, B>> : std::true_type {};
template <class... A>
struct IsPairOrTuple<std::tuple<A...>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... A>
struct IsVariant<std::variant<A...>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};
template <class T>
struct IsVbArray : std::false_type {};
template <class T>
struct IsVbArray<VbArray<T>> : std::true_type {};
template <class T>
struct IsVbArray2 : std::false_type {};
template <class T>
struct IsVbArray2<VbArray2<T>> : std::true_type {};

// A number as printf's "%.*g" writes it (to_chars is specified to write the same text, and
// takes a small part of printf's time).
inline void Number(std::ostream& o, double v, int digits) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr;
  o.write(text, end - text);
}

// Elements first..first+n-1, each run of equal texts once with its length. A number the same
// to the bit as the one before has its text, and is not written again; one stream serves
// every element.
template <class T>
void Elements(std::ostream& o, const T* first, size_t n) {
  std::string previous, present;
  size_t run = 0;
  auto flush = [&] {
    if (run == 0) return;
    o << previous;
    if (run > 1) o << " x" << run;
    o << ';';
  };
  std::ostringstream one;
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_arithmetic_v<T> && !HasSpecialisation<T>::value) {
      if (run > 0 && std::memcmp(&first[i], &first[i - 1], sizeof(T)) == 0) {
        ++run;
        continue;
      }
    }
    one.str(std::string());
    WriteStoreText(one, first[i]);
    present = one.str();
    if (run > 0 && present == previous) {
      ++run;
      continue;
    }
    flush();
    previous.swap(present);
    run = 1;
  }
  flush();
}

}  // namespace store_text

template <class T>
void WriteStoreText(std::ostream& o, const T& v) {
  using namespace store_text;
  if constexpr (HasSpecialisation<T>::value) {
    StoreTextOf<T>::Write(o, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    o << (v ? 'T' : 'F');
  } else if constexpr (std::is_enum_v<T>) {
    o << static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<T>) {
    o << +v;
  } else if constexpr (std::is_same_v<T, float>) {
    Number(o, v, 9);
  } else if constexpr (std::is_floating_point_v<T>) {
    Number(o, static_cast<double>(v), 17);
  } else if constexpr (std::is_same_v<T, std::string>) {
    o << '"';
    for (char c : v) {
      if (c == '"' || c == '\\') o << '\\';
      if (c == '\n') o << "\\n";
      else if (c == '\r') o << "\\r";
      else o << c;
    }
    o << '"';
  } else if constexpr (std::is_pointer_v<T> || IsFunction<T>::value) {
    o << (v ? "set" : "none");
  } else if constexpr (IsVbArray<T>::value) {
    o << '(' << v.LBound() << ".." << v.UBound() << "){";
    store_text::Elements(o, v.Data(), v.Size());
    o << '}';
  } else if constexpr (IsVbArray2<T>::value) {
    o << '(' << v.LBound(1) << ".." << v.UBound(1) << ',' << v.LBound(2) << ".." << v.UBound(2) << "){";
    store_text::Elements(o, v.Data(), v.Rows() * v.Cols());
    o << '}';
  } else if constexpr (std::is_array_v<T> || IsStdArray<T>::value) {
    o << '[';
    store_text::Elements(o, std::data(v), std::size(v));
    o << ']';
  } else if constexpr (IsVector<T>::value) {
    o << '[' << v.size() << ':';
    if constexpr (std::is_same_v<typename T::value_type, bool>) {
      for (bool b : v) o << (b ? 'T' : 'F');
    } else {
      store_text::Elements(o, v.data(), v.size());
    }
    o << ']';
  } else if constexpr (IsMapOrSet<T>::value) {
    o << '[' << v.size() << ':';
    for (const auto& e : v) {
      WriteStoreText(o, e);
      o << ';';
    }
    o << ']';
  } else if constexpr (IsPairOrTuple<T>::value) {
    o << '<';
    std::apply([&o](const auto&... e) { ((WriteStoreText(o, e), o << ';'), ...); }, v);
    o << '>';
  } else if constexpr (IsOptional<T>::value) {
    if (v) WriteStoreText(o, *v);
    else o << "none";
  } else if constexpr (IsVariant<T>::value) {
    o << v.index() << ':';
    std::visit([&o](const auto& e) { WriteStoreText(o, e); }, v);
  } else if constexpr (std::is_aggregate_v<T>) {
    o << '{';
    ForEachField(v, [&o](const auto& field) {
      WriteStoreText(o, field);
      o << ',';
    });
    o << '}';
  } else {
    static_assert(kAlwaysFalse<T>, "no text for this kind of value: specialise StoreTextOf");
  }
}

}  // namespace qv
