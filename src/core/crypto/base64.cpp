#include "core/crypto/base64.h"

#include <array>

#include "core/util/error.h"

namespace quellix::crypto {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(ByteView data, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += alphabet[n & 63];
  }
  const size_t rest = data.size() - i;
  if (rest == 1) {
    const uint32_t n = uint32_t{data[i]} << 16;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::array<int8_t, 256> reverse(const char* alphabet) {
  std::array<int8_t, 256> table;
  table.fill(-1);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

// Decodes `text` whose padding has already been checked and stripped.
Bytes decodeUnpadded(std::string_view text, const std::array<int8_t, 256>& table, const char* what) {
  if (text.size() % 4 == 1) throw Error(std::string("The text is not valid ") + what + ".");
  Bytes out;
  out.reserve(text.size() * 3 / 4);
  uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const int8_t v = table[static_cast<unsigned char>(c)];
    if (v < 0) throw Error(std::string("The text is not valid ") + what + ".");
    buffer = (buffer << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

size_t paddingLength(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && n < 2 && text[text.size() - 1 - n] == '=') ++n;
  return n;
}

}  // namespace

std::string base64Encode(ByteView data) { return encode(data, kStandard, true); }

Bytes base64Decode(std::string_view text) {
  static const auto table = reverse(kStandard);
  if (text.size() % 4 != 0) throw Error("The text is not valid base64.");
  const size_t pad = paddingLength(text);
  return decodeUnpadded(text.substr(0, text.size() - pad), table, "base64");
}

std::string base64UrlEncode(ByteView data, bool pad) { return encode(data, kUrl, pad); }

Bytes base64UrlDecode(std::string_view text) {
  static const auto table = reverse(kUrl);
  const size_t pad = paddingLength(text);
  if (pad > 0 && text.size() % 4 != 0) throw Error("The text is not valid URL-safe base64.");
  const std::string_view body = text.substr(0, text.size() - pad);
  // Padding, when present, must be exactly what the length calls for.
  if (pad > 0 && (4 - body.size() % 4) % 4 != pad) throw Error("The text is not valid URL-safe base64.");
  return decodeUnpadded(body, table, "URL-safe base64");
}

}  // namespace quellix::crypto
