#pragma once

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// HMAC-SHA256 (32 bytes). Any key length is allowed, the empty key included.
Bytes hmacSha256(ByteView key, ByteView data);

}  // namespace quellix::crypto
