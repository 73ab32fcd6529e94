#pragma once

#include <string>
#include <string_view>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

// Lower-case hexadecimal, two digits per byte.
std::string hexEncode(ByteView data);
// Accepts either case; throws quellix::Error on an odd length or a non-hex character.
Bytes hexDecode(std::string_view text);

}  // namespace quellix::crypto
