#include "core/crypto/base64.h"

#include <array>

#include "core/util/error.h"

namespace quellix::crypto {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(ByteView data, const char* alphabet, bool pad) {
  // Written through a pointer into a string sized once: backups put hundreds of megabytes
  // through here, where appending a character at a time cost more than the cipher.
  const size_t whole = data.size() / 3;
  const size_t rest = data.size() % 3;
  const size_t tail = rest == 0 ? 0 : (pad ? 4 : rest + 1);
  std::string out(whole * 4 + tail, '\0');
  char* to = out.data();
  const uint8_t* from = data.data();
  for (size_t i = 0; i < whole; ++i, from += 3, to += 4) {
    const uint32_t n = (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
    to[0] = alphabet[(n >> 18) & 63];
    to[1] = alphabet[(n >> 12) & 63];
    to[2] = alphabet[(n >> 6) & 63];
    to[3] = alphabet[n & 63];
  }
  if (rest > 0) {
    const uint32_t n = (uint32_t{from[0]} << 16) | (rest == 2 ? uint32_t{from[1]} << 8 : 0);
    to[0] = alphabet[(n >> 18) & 63];
    to[1] = alphabet[(n >> 12) & 63];
    if (rest == 2) to[2] = alphabet[(n >> 6) & 63];
    if (pad) {
      if (rest == 1) to[2] = '=';
      to[3] = '=';
    }
  }
  return out;
}

std::array<int8_t, 256> reverse(const char* alphabet) {
  std::array<int8_t, 256> table;
  table.fill(-1);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

// Decodes `text`, whose padding has already been checked and stripped, into `to`, which has
// room for decodedLength(text) bytes and may be the text itself: each group of four characters
// is read before its three bytes are written, at or behind it.
size_t decodedLength(std::string_view text) {
  return text.size() / 4 * 3 + (text.size() % 4 == 0 ? 0 : text.size() % 4 - 1);
}

void decodeUnpadded(std::string_view text, uint8_t* to, const std::array<int8_t, 256>& table, const char* what) {
  if (text.size() % 4 == 1) throw Error(std::string("The text is not valid ") + what + ".");
  const auto value = [&](char c) { return table[static_cast<unsigned char>(c)]; };
  const size_t groups = text.size() / 4;
  const size_t rest = text.size() % 4;
  const char* from = text.data();
  for (size_t i = 0; i < groups; ++i, from += 4, to += 3) {
    const int8_t a = value(from[0]), b = value(from[1]), c = value(from[2]), d = value(from[3]);
    // A character outside the alphabet maps to -1, which sets the sign bit of the union.
    if ((a | b | c | d) < 0) throw Error(std::string("The text is not valid ") + what + ".");
    const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    to[0] = static_cast<uint8_t>(n >> 16);
    to[1] = static_cast<uint8_t>(n >> 8);
    to[2] = static_cast<uint8_t>(n);
  }
  if (rest > 0) {
    uint32_t n = 0;
    for (size_t k = 0; k < rest; ++k) {
      const int8_t v = value(from[k]);
      if (v < 0) throw Error(std::string("The text is not valid ") + what + ".");
      n |= uint32_t(v) << (18 - 6 * k);
    }
    to[0] = static_cast<uint8_t>(n >> 16);
    if (rest == 3) to[1] = static_cast<uint8_t>(n >> 8);
  }
}

template <typename Out>
Out decodeUnpadded(std::string_view text, const std::array<int8_t, 256>& table, const char* what) {
  Out out(decodedLength(text), 0);
  decodeUnpadded(text, reinterpret_cast<uint8_t*>(out.data()), table, what);
  return out;
}

size_t paddingLength(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && n < 2 && text[text.size() - 1 - n] == '=') ++n;
  return n;
}

}  // namespace

std::string base64Encode(ByteView data) { return encode(data, kStandard, true); }

namespace {

const std::array<int8_t, 256>& standardTable() {
  static const auto table = reverse(kStandard);
  return table;
}

// The characters of a standard base64 text without its padding, once the length is checked.
std::string_view standardBody(std::string_view text) {
  if (text.size() % 4 != 0) throw Error("The text is not valid base64.");
  return text.substr(0, text.size() - paddingLength(text));
}

}  // namespace

Bytes base64Decode(std::string_view text) {
  return decodeUnpadded<Bytes>(standardBody(text), standardTable(), "base64");
}

void base64DecodeInPlace(std::string& text) {
  const std::string_view body = standardBody(text);
  const size_t length = decodedLength(body);
  decodeUnpadded(body, reinterpret_cast<uint8_t*>(text.data()), standardTable(), "base64");
  text.resize(length);
}

std::string base64UrlEncode(ByteView data, bool pad) { return encode(data, kUrl, pad); }

Bytes base64UrlDecode(std::string_view text) {
  static const auto table = reverse(kUrl);
  const size_t pad = paddingLength(text);
  if (pad > 0 && text.size() % 4 != 0) throw Error("The text is not valid URL-safe base64.");
  const std::string_view body = text.substr(0, text.size() - pad);
  // Padding, when present, must be exactly what the length calls for.
  if (pad > 0 && (4 - body.size() % 4) % 4 != pad) throw Error("The text is not valid URL-safe base64.");
  return decodeUnpadded<Bytes>(body, table, "URL-safe base64");
}

}  // namespace quellix::crypto
