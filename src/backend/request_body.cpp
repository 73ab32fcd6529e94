#include "backend/request_body.h"

#include <limits>

#include "core/util/json.h"

namespace quellix::standin {

namespace {

const Json* present(const Json& body, const char* key) {
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  return it == body.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw BodyFieldError(std::string("\"") + key + "\" must be " + expected + ".");
}

}  // namespace

Json parseBody(std::string_view body) { return parseJsonOrDiscarded(body); }

std::optional<std::string> textField(const Json& body, const char* key) {
  const Json* value = present(body, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key, "a text");
  return value->get<std::string>();
}

std::optional<int64_t> integerField(const Json& body, const char* key) {
  const Json* value = present(body, key);
  if (!value) return std::nullopt;
  if (!value->is_number_integer() ||
      (value->is_number_unsigned() &&
       value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
    wrongType(key, "a whole number");
  }
  return value->get<int64_t>();
}

std::optional<bool> boolField(const Json& body, const char* key) {
  const Json* value = present(body, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) wrongType(key, "true or false");
  return value->get<bool>();
}

const Json* objectField(const Json& body, const char* key) {
  const Json* value = present(body, key);
  if (value && !value->is_object()) wrongType(key, "an object");
  return value;
}

}  // namespace quellix::standin
