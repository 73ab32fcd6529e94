#include "core/identity/secure_random_index.h"

#include "core/crypto/random.h"
#include "core/util/error.h"

namespace quellix {

size_t secureRandomIndex(size_t count) {
  if (count == 0 || count > 256) throw Error("A random index needs between 1 and 256 choices.");
  // The largest multiple of `count` that a byte can reach; bytes at or above it are drawn again.
  const size_t limit = 256 - (256 % count);
  while (true) {
    for (const uint8_t byte : crypto::randomBytes(16)) {
      if (byte < limit) return byte % count;
    }
  }
}

}  // namespace quellix
