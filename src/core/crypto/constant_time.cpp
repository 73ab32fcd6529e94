#include "core/crypto/constant_time.h"

#include <openssl/crypto.h>

namespace quellix::crypto {

bool constantTimeEquals(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace quellix::crypto
