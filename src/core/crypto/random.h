#pragma once

#include <cstddef>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// Bytes from the operating system's secure random source, for keys, nonces and salts.
// Throws quellix::Error if the source fails; never falls back to a weaker one.
Bytes randomBytes(size_t count);

}  // namespace quellix::crypto
