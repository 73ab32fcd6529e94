#include "core/crypto/pbkdf2.h"

#include <openssl/evp.h>

#include <climits>

#include "core/util/error.h"

namespace quellix::crypto {

Bytes pbkdf2HmacSha256(ByteView password, ByteView salt, uint32_t iterations, size_t length) {
  if (iterations == 0) throw Error("Key derivation needs at least one iteration.");
  if (length == 0 || length > INT_MAX) throw Error("Key derivation was asked for an invalid key length.");
  if (password.size() > INT_MAX || salt.size() > INT_MAX || iterations > INT_MAX) {
    throw Error("Key derivation was given input that is too large.");
  }
  static const uint8_t kEmpty = 0;
  Bytes out(length);
  if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.empty() ? &kEmpty : password.data()),
                        static_cast<int>(password.size()), salt.empty() ? &kEmpty : salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1) {
    throw Error("The cryptography library failed to derive a key.");
  }
  return out;
}

}  // namespace quellix::crypto
