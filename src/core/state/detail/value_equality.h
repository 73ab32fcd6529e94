#pragma once

// Whether a provider's rebuilt value equals the old one, so that an equal rebuild stops there:
// nobody is notified and nothing that watches it is rebuilt. Types without `==` always count as
// changed.

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace quellix::detail {

// The standard containers declare `==` whatever their elements are, so the plain concept would
// accept a vector of a type without `==` and then fail to compile; look through them instead.
template <class T>
struct Comparable : std::bool_constant<std::equality_comparable<T>> {};
template <class T, class A>
struct Comparable<std::vector<T, A>> : Comparable<T> {};
template <class T>
struct Comparable<std::optional<T>> : Comparable<T> {};
template <class A, class B>
struct Comparable<std::pair<A, B>> : std::bool_constant<Comparable<A>::value && Comparable<B>::value> {};
template <class K, class V, class C, class A>
struct Comparable<std::map<K, V, C, A>> : std::bool_constant<Comparable<K>::value && Comparable<V>::value> {};
template <class K, class C, class A>
struct Comparable<std::set<K, C, A>> : Comparable<K> {};
template <class... T>
struct Comparable<std::variant<T...>> : std::bool_constant<(Comparable<T>::value && ...)> {};
// Shared objects (services, repositories) compare by identity: the same object is no change.
template <class T>
struct Comparable<std::shared_ptr<T>> : std::true_type {};

template <class T>
inline constexpr bool kComparable = Comparable<T>::value;

// False when either side is missing or the type cannot be compared.
template <class T>
bool sameValue(const T* before, const T* after) {
  if constexpr (kComparable<T>) {
    return before != nullptr && after != nullptr && static_cast<bool>(*before == *after);
  } else {
    return false;
  }
}

}  // namespace quellix::detail
