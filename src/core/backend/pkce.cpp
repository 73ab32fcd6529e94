#include "core/backend/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

#include "core/util/error.h"

namespace quellix::pkce {

namespace {
constexpr char kUnreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

std::string base64Url(const unsigned char* data, size_t size) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((size * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 2 < size; i += 3) {
    uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (size - i == 1) {
    uint32_t n = uint32_t(data[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
  } else if (size - i == 2) {
    uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}
}  // namespace

std::string generateCodeVerifier() {
  constexpr size_t kLength = 64;
  constexpr size_t kAlphabetSize = sizeof(kUnreserved) - 1;  // 66
  std::string verifier;
  verifier.reserve(kLength);
  // Rejection sampling keeps every symbol equally likely.
  constexpr unsigned kLimit = 256 - 256 % kAlphabetSize;
  while (verifier.size() < kLength) {
    std::array<unsigned char, 96> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
      throw Error("Could not create a secure random value.");
    }
    for (unsigned char byte : random) {
      if (byte >= kLimit) continue;
      verifier += kUnreserved[byte % kAlphabetSize];
      if (verifier.size() == kLength) break;
    }
  }
  return verifier;
}

std::string codeChallenge(const std::string& verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return base64Url(digest.data(), digest.size());
}

}  // namespace quellix::pkce
