#pragma once

#include <string>
#include <string_view>

namespace quellix::standin {

std::string randomBytes(size_t count);
// `bytes` random bytes as base64url text (no padding).
std::string randomToken(size_t bytes = 32);
std::string randomUuid();
std::string base64UrlEncode(std::string_view data);
// Empty optional-like result: returns false when the text is not base64url.
bool base64UrlDecode(std::string_view text, std::string& out);
std::string toHex(std::string_view data);
std::string sha256(std::string_view data);
std::string sha256Hex(std::string_view data);
std::string md5Hex(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, size_t length);
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace quellix::standin
