#pragma once

#include <climits>
#include <cstddef>

#include "core/util/error.h"

namespace quellix::crypto {

// EVP counts lengths in int; large inputs go through in slices of this size.
inline constexpr size_t kCipherSlice = INT_MAX / 2;

[[noreturn]] inline void throwCipherFailure() {
  throw Error("The cryptography library failed to encrypt or decrypt.");
}

}  // namespace quellix::crypto
