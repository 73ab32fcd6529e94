#include "backend/password_hasher.h"

#include <charconv>

#include "backend/server_crypto.h"

namespace quellix::standin {

namespace {
constexpr char kScheme[] = "pbkdf2-sha256";
constexpr size_t kHashBytes = 32;
}  // namespace

std::string PasswordHasher::hash(const std::string& password) const {
  std::string salt = randomBytes(16);
  std::string derived = pbkdf2Sha256(password, salt, iterations_, kHashBytes);
  return std::string(kScheme) + "$" + std::to_string(iterations_) + "$" + base64UrlEncode(salt) + "$" +
         base64UrlEncode(derived);
}

bool PasswordHasher::verify(const std::string& password, const std::string& stored) const {
  size_t a = stored.find('$');
  size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
  size_t c = b == std::string::npos ? b : stored.find('$', b + 1);
  if (c == std::string::npos || stored.substr(0, a) != kScheme) return false;
  int iterations = 0;
  auto [end, error] = std::from_chars(stored.data() + a + 1, stored.data() + b, iterations);
  if (error != std::errc() || end != stored.data() + b || iterations < 1 || iterations > 10'000'000) return false;
  std::string salt, expected;
  if (!base64UrlDecode(std::string_view(stored).substr(b + 1, c - b - 1), salt) ||
      !base64UrlDecode(std::string_view(stored).substr(c + 1), expected) || expected.empty()) {
    return false;
  }
  return constantTimeEquals(pbkdf2Sha256(password, salt, iterations, expected.size()), expected);
}

}  // namespace quellix::standin
