#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backend/server_records.h"

namespace quellix::standin {

// A field of a request body that is present with the wrong type; each route answers it with
// a 400 in its service's own form.
class BodyFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The body parsed as JSON; a discarded value when it is not JSON or nests lists and objects
// deeper than the project's limit (the JSON library recurses once per level, so a deep enough
// body would end the server before any route saw it).
Json parseBody(std::string_view body);

// Fields of an object body: absent or null gives none; any other type than the one asked for
// throws BodyFieldError naming the field.
std::optional<std::string> textField(const Json& body, const char* key);
std::optional<int64_t> integerField(const Json& body, const char* key);
std::optional<bool> boolField(const Json& body, const char* key);
const Json* objectField(const Json& body, const char* key);

}  // namespace quellix::standin
