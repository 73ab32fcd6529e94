#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/date_time.h"

namespace quellix {

using Json = nlohmann::ordered_json;

// Checked reads of one JSON object. Every failure is a quellix::Error naming the key;
// no library exception escapes. Integers come only from JSON integers within the signed
// 64-bit range (4.0, 1e1 and 9223372036854775808 are refused); doubles from any number.
class JsonReader {
 public:
  // Throws when `value` is not an object. `what` names the object in messages ("Product").
  JsonReader(const Json& value, std::string_view what);
  // The reader keeps a reference: it must not outlive the JSON it reads.
  JsonReader(Json&& value, std::string_view what) = delete;

  bool has(std::string_view key) const;            // present and not null
  bool contains(std::string_view key) const;       // present, possibly null
  const Json* find(std::string_view key) const;   // null when absent or JSON null

  int64_t requireInt(std::string_view key) const;
  std::optional<int64_t> optionalInt(std::string_view key) const;
  int64_t intOr(std::string_view key, int64_t fallback) const;

  double requireDouble(std::string_view key) const;
  std::optional<double> optionalDouble(std::string_view key) const;
  double doubleOr(std::string_view key, double fallback) const;

  bool requireBool(std::string_view key) const;
  std::optional<bool> optionalBool(std::string_view key) const;
  bool boolOr(std::string_view key, bool fallback) const;

  std::string requireString(std::string_view key) const;
  std::optional<std::string> optionalString(std::string_view key) const;
  std::string stringOr(std::string_view key, std::string fallback) const;

  DateTime requireDateTime(std::string_view key) const;
  std::optional<DateTime> optionalDateTime(std::string_view key) const;

  std::vector<std::string> stringList(std::string_view key) const;        // required
  std::vector<std::string> stringListOr(std::string_view key) const;      // absent or null: empty
  const Json& requireArray(std::string_view key) const;
  const Json& requireObject(std::string_view key) const;

  // Conversions of a single value, for elements and callers with their own keys.
  static int64_t toInt(const Json& value, std::string_view what);
  static double toDouble(const Json& value, std::string_view what);
  static bool toBool(const Json& value, std::string_view what);
  static std::string toString(const Json& value, std::string_view what);
  static DateTime toDateTime(const Json& value, std::string_view what);

 private:
  const Json& required(std::string_view key) const;
  std::string label(std::string_view key) const;

  const Json& object_;
  std::string what_;
};

// The text under `key`, or nothing when the member is missing or not a string.
std::optional<std::string> optionalStringMember(const Json& json, const char* key);

// The deepest nesting of lists and objects a JSON text may have here. Our own documents and the
// backend's replies nest a handful of levels; the JSON library recurses once per level when it
// builds and copies a value, so a text nested hundreds of thousands deep would exhaust the stack.
inline constexpr int kMaxJsonNesting = 64;

// True when `text`, read as JSON, opens more than `limit` lists and objects inside one another.
// Brackets inside strings do not count. One pass, no allocation.
bool jsonNestsDeeperThan(std::string_view text, int limit = kMaxJsonNesting);

// Parses text into JSON, turning a syntax error or a text nested deeper than kMaxJsonNesting
// into a quellix::Error.
Json parseJson(std::string_view text);

// The parsed text, or a discarded value (`is_discarded()`) when it is not JSON or nests deeper
// than kMaxJsonNesting: for replies whose callers judge a bad body themselves.
Json parseJsonOrDiscarded(std::string_view text);

}  // namespace quellix
