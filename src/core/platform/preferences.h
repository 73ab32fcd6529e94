#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/json.h"

namespace quellix {

// The user's settings by key ("app_locale", "last_product_pull_timestamp", ...): text, whole
// numbers, switches and real numbers. A key that is absent, or holds a value of another type,
// reads as none. Writes are complete when they return and throw quellix::Error when the value
// could not be kept; the stored values are then unchanged.
class Preferences {
 public:
  virtual ~Preferences() = default;

  std::optional<std::string> getString(std::string_view key) const;
  std::optional<int64_t> getInt(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  // Whole numbers read as real numbers too.
  std::optional<double> getDouble(std::string_view key) const;
  bool contains(std::string_view key) const { return lookup(key).has_value(); }

  void setString(std::string_view key, std::string value);
  void setInt(std::string_view key, int64_t value);
  void setBool(std::string_view key, bool value);
  void setBool(std::string_view key, const char* value) = delete;  // a text is not a switch
  // Throws quellix::Error for NaN and infinities, which the store cannot keep.
  void setDouble(std::string_view key, double value);
  void remove(std::string_view key);

 protected:
  virtual std::optional<Json> lookup(std::string_view key) const = 0;
  // Keeps `value` under `key`, or removes the key when `value` is none.
  virtual void store(std::string_view key, std::optional<Json> value) = 0;
};

}  // namespace quellix
