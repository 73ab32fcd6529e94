#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/util/error.h"

namespace quellix {

// Names of an enumeration's values, in position order; specialised beside each enumeration.
// The name is the stored and the JSON form of a value.
template <typename E>
struct EnumInfo;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumInfo<E>::names; };

inline constexpr std::string_view kNoEnumValueMessage = "No enum value with that name";

template <typename E>
constexpr size_t enumCount() {
  return EnumInfo<E>::names.size();
}

template <typename E>
constexpr int enumPosition(E value) {
  return static_cast<int>(value);
}

template <typename E>
constexpr std::string_view enumName(E value) {
  return EnumInfo<E>::names[static_cast<size_t>(value)];
}

// "AccountType.asset": for diagnostics only; neither storage nor JSON uses it.
template <typename E>
std::string enumToString(E value) {
  return std::string(EnumInfo<E>::typeName) + "." + std::string(enumName(value));
}

// Exact, case-sensitive lookup.
template <typename E>
constexpr std::optional<E> tryEnumFromName(std::string_view name) {
  for (size_t i = 0; i < EnumInfo<E>::names.size(); ++i)
    if (EnumInfo<E>::names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// Exact lookup that fails with "No enum value with that name".
template <typename E>
E enumFromName(std::string_view name) {
  if (auto value = tryEnumFromName<E>(name)) return *value;
  throw Error(std::string(kNoEnumValueMessage));
}

template <typename E>
constexpr std::optional<E> tryEnumFromPosition(int64_t position) {
  if (position < 0 || position >= static_cast<int64_t>(enumCount<E>())) return std::nullopt;
  return static_cast<E>(position);
}

// Read-back of a stored enumeration: a missing or unrecognised stored value reads as the
// first value for a required field and as no value for an optional one.
template <typename E>
constexpr E storedEnumOrFirst(std::optional<std::string_view> stored) {
  if (stored) {
    if (auto value = tryEnumFromName<E>(*stored)) return *value;
  }
  return static_cast<E>(0);
}

template <typename E>
constexpr std::optional<E> storedEnumOrNull(std::optional<std::string_view> stored) {
  if (!stored) return std::nullopt;
  return tryEnumFromName<E>(*stored);
}

}  // namespace quellix
