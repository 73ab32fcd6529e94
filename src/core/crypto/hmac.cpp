#include "core/crypto/hmac.h"

#include <openssl/evp.h>

#include "core/crypto/sha256.h"
#include "core/util/error.h"

namespace quellix::crypto {

Bytes hmacSha256(ByteView key, ByteView data) {
  // The MAC refuses a null key pointer even with length 0; the empty key is a valid HMAC key.
  static const uint8_t kNoKey = 0;
  static const uint8_t kNoData = 0;
  Bytes mac(kSha256Size);
  size_t length = 0;
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.empty() ? &kNoKey : key.data(), key.size(),
                data.empty() ? &kNoData : data.data(), data.size(), mac.data(), mac.size(), &length) == nullptr ||
      length != kSha256Size) {
    throw Error("The cryptography library failed to compute a message authentication code.");
  }
  return mac;
}

}  // namespace quellix::crypto
