#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/util/enum_info.h"
#include "core/util/date_time.h"

namespace quellix::db {

// An enumeration value as a query argument; the field decides whether its name or its
// position is compared.
struct EnumValue {
  int position = 0;
  std::string_view name;
};

// A value given to a query condition or an index look-up.
using Value = std::variant<std::monostate, int64_t, double, bool, std::string, DateTime, EnumValue>;

template <NamedEnum E>
Value enumValue(E value) {
  return EnumValue{enumPosition(value), enumName(value)};
}

// Converts the usual argument types into a Value.
template <typename V>
Value toValue(V&& v) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<D, Value>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    return Value(v);
  } else if constexpr (NamedEnum<D>) {
    return enumValue(v);
  } else if constexpr (std::is_integral_v<D>) {
    return Value(static_cast<int64_t>(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    return Value(static_cast<double>(v));
  } else if constexpr (std::is_same_v<D, DateTime>) {
    return Value(v);
  } else {
    return Value(std::string(std::forward<V>(v)));
  }
}

}  // namespace quellix::db
