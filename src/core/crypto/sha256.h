#pragma once

#include <cstddef>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

inline constexpr size_t kSha256Size = 32;

// The SHA-256 digest (32 bytes).
Bytes sha256(ByteView data);

}  // namespace quellix::crypto
