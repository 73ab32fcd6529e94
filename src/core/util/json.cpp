#include "core/util/json.h"

#include "core/util/error.h"

namespace quellix {

namespace {

const char* typeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a decimal number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

[[noreturn]] void wrongType(std::string_view what, const char* expected, const Json& v) {
  throw Error(std::string(what) + " must be " + expected + ", found " + typeName(v) + ".");
}

}  // namespace

JsonReader::JsonReader(const Json& value, std::string_view what) : object_(value), what_(what) {
  if (!value.is_object()) wrongType(what_, "an object", value);
}

std::string JsonReader::label(std::string_view key) const { return what_ + " field \"" + std::string(key) + "\""; }

const Json* JsonReader::find(std::string_view key) const {
  const auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

bool JsonReader::has(std::string_view key) const { return find(key) != nullptr; }

bool JsonReader::contains(std::string_view key) const { return object_.find(key) != object_.end(); }

const Json& JsonReader::required(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) throw Error(label(key) + " is missing.");
  return *v;
}

int64_t JsonReader::toInt(const Json& v, std::string_view what) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) throw Error(std::string(what) + " is out of the integer range.");
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  wrongType(what, "an integer", v);
}

double JsonReader::toDouble(const Json& v, std::string_view what) {
  if (v.is_number_float()) return v.get<double>();
  if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
  if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
  wrongType(what, "a number", v);
}

bool JsonReader::toBool(const Json& v, std::string_view what) {
  if (!v.is_boolean()) wrongType(what, "a boolean", v);
  return v.get<bool>();
}

std::string JsonReader::toString(const Json& v, std::string_view what) {
  if (!v.is_string()) wrongType(what, "a text", v);
  return v.get<std::string>();
}

DateTime JsonReader::toDateTime(const Json& v, std::string_view what) {
  const std::string text = toString(v, what);
  if (auto parsed = DateTime::tryParse(text)) return *parsed;
  throw Error(std::string(what) + " is not a valid date: \"" + text + "\".");
}

int64_t JsonReader::requireInt(std::string_view key) const { return toInt(required(key), label(key)); }
std::optional<int64_t> JsonReader::optionalInt(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return std::nullopt;
  return toInt(*v, label(key));
}
int64_t JsonReader::intOr(std::string_view key, int64_t fallback) const {
  return optionalInt(key).value_or(fallback);
}

double JsonReader::requireDouble(std::string_view key) const { return toDouble(required(key), label(key)); }
std::optional<double> JsonReader::optionalDouble(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return std::nullopt;
  return toDouble(*v, label(key));
}
double JsonReader::doubleOr(std::string_view key, double fallback) const {
  return optionalDouble(key).value_or(fallback);
}

bool JsonReader::requireBool(std::string_view key) const { return toBool(required(key), label(key)); }
std::optional<bool> JsonReader::optionalBool(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return std::nullopt;
  return toBool(*v, label(key));
}
bool JsonReader::boolOr(std::string_view key, bool fallback) const { return optionalBool(key).value_or(fallback); }

std::string JsonReader::requireString(std::string_view key) const { return toString(required(key), label(key)); }
std::optional<std::string> JsonReader::optionalString(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return std::nullopt;
  return toString(*v, label(key));
}
std::string JsonReader::stringOr(std::string_view key, std::string fallback) const {
  auto v = optionalString(key);
  return v ? std::move(*v) : std::move(fallback);
}

DateTime JsonReader::requireDateTime(std::string_view key) const { return toDateTime(required(key), label(key)); }
std::optional<DateTime> JsonReader::optionalDateTime(std::string_view key) const {
  const Json* v = find(key);
  if (v == nullptr) return std::nullopt;
  return toDateTime(*v, label(key));
}

const Json& JsonReader::requireArray(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_array()) wrongType(label(key), "a list", v);
  return v;
}

const Json& JsonReader::requireObject(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_object()) wrongType(label(key), "an object", v);
  return v;
}

std::vector<std::string> JsonReader::stringList(std::string_view key) const {
  const Json& array = requireArray(key);
  std::vector<std::string> out;
  out.reserve(array.size());
  for (const Json& item : array) out.push_back(toString(item, label(key) + " item"));
  return out;
}

std::vector<std::string> JsonReader::stringListOr(std::string_view key) const {
  if (!has(key)) return {};
  return stringList(key);
}

bool jsonNestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

Json parseJson(std::string_view text) {
  if (jsonNestsDeeperThan(text)) {
    throw Error("The data is not valid JSON: it nests lists and objects more than " +
                std::to_string(kMaxJsonNesting) + " levels deep.");
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw Error(std::string("The data is not valid JSON: ") + e.what());
  }
}

Json parseJsonOrDiscarded(std::string_view text) {
  if (jsonNestsDeeperThan(text)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

std::optional<std::string> optionalStringMember(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace quellix
