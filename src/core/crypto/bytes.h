#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::crypto {

// Raw bytes: keys, nonces, digests, sealed data.
using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The bytes of a text (UTF-8 stays UTF-8), viewed without copying.
inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string toText(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace quellix::crypto
