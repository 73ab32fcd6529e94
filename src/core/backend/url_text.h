#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quellix::url {

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string encodeComponent(std::string_view text);
// Encodes each segment of a storage path, keeping the "/" between them.
std::string encodePath(std::string_view path);
// "a=1&b=x%20y" from name/value pairs, both encoded.
std::string query(const std::vector<std::pair<std::string, std::string>>& parameters);
// Decodes %XX escapes (and "+" as a space when `plusIsSpace`); a malformed escape stays as it is.
std::string decodeComponent(std::string_view text, bool plusIsSpace = true);
// The parameters of the query part of a URL (after "?", before "#"), decoded, in order.
std::vector<std::pair<std::string, std::string>> queryParameters(std::string_view url);

}  // namespace quellix::url
