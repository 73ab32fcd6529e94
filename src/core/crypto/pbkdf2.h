#pragma once

#include <cstddef>
#include <cstdint>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// PBKDF2 with HMAC-SHA256, `length` bytes of output. Throws quellix::Error when `iterations`
// or `length` is 0.
Bytes pbkdf2HmacSha256(ByteView password, ByteView salt, uint32_t iterations, size_t length);

}  // namespace quellix::crypto
