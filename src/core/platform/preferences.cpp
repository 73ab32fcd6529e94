#include "core/platform/preferences.h"

#include <cmath>

#include "core/util/error.h"

namespace quellix {

std::optional<std::string> Preferences::getString(std::string_view key) const {
  const std::optional<Json> value = lookup(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<int64_t> Preferences::getInt(std::string_view key) const {
  const std::optional<Json> value = lookup(key);
  if (!value || !value->is_number_integer()) return std::nullopt;
  if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return value->get<int64_t>();
}

std::optional<bool> Preferences::getBool(std::string_view key) const {
  const std::optional<Json> value = lookup(key);
  if (!value || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<double> Preferences::getDouble(std::string_view key) const {
  const std::optional<Json> value = lookup(key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

void Preferences::setString(std::string_view key, std::string value) { store(key, Json(std::move(value))); }
void Preferences::setInt(std::string_view key, int64_t value) { store(key, Json(value)); }
void Preferences::setBool(std::string_view key, bool value) { store(key, Json(value)); }

void Preferences::setDouble(std::string_view key, double value) {
  if (!std::isfinite(value)) throw Error("The setting " + std::string(key) + " must be a finite number.");
  store(key, Json(value));
}

void Preferences::remove(std::string_view key) { store(key, std::nullopt); }

}  // namespace quellix
