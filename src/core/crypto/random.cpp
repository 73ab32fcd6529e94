#include "core/crypto/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "core/util/error.h"

namespace quellix::crypto {

Bytes randomBytes(size_t count) {
  Bytes out(count);
  for (size_t at = 0; at < count;) {
    const int n = static_cast<int>(std::min<size_t>(count - at, INT_MAX));
    if (RAND_bytes(out.data() + at, n) != 1) throw Error("The secure random source failed.");
    at += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace quellix::crypto
