#pragma once

#include <string_view>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// Equality whose running time does not depend on where the inputs differ, for comparing
// MACs, PIN hashes and tokens. Inputs of different length are unequal (length is not secret).
bool constantTimeEquals(ByteView a, ByteView b);
inline bool constantTimeEquals(std::string_view a, std::string_view b) {
  return constantTimeEquals(asBytes(a), asBytes(b));
}

}  // namespace quellix::crypto
