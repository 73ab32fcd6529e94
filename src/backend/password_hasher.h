#pragma once

#include <string>

namespace quellix::standin {

// Salted PBKDF2-HMAC-SHA256 password hashes, stored as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64url), so the work factor can change
// without invalidating stored hashes.
class PasswordHasher {
 public:
  explicit PasswordHasher(int iterations) : iterations_(iterations) {}

  std::string hash(const std::string& password) const;
  bool verify(const std::string& password, const std::string& stored) const;

 private:
  int iterations_;
};

}  // namespace quellix::standin
