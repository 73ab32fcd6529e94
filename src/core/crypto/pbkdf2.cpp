#include "core/crypto/pbkdf2.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <climits>

#include "core/util/error.h"

namespace quellix::crypto {

// The one-block SHA-256 compression and its context are what make the loop below cheap; OpenSSL 3
// keeps them, marked as deprecated in favour of the EVP interface, whose every call goes through
// its provider (three times the time of a derivation done here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr size_t kBlockBytes = SHA256_CBLOCK;       // 64
constexpr size_t kDigestBytes = SHA256_DIGEST_LENGTH;  // 32
using Digest = std::array<uint8_t, kDigestBytes>;

void digestOf(const SHA256_CTX& context, Digest& out) {
  for (size_t word = 0; word < 8; ++word) {
    const uint32_t value = context.h[word];
    out[4 * word] = static_cast<uint8_t>(value >> 24);
    out[4 * word + 1] = static_cast<uint8_t>(value >> 16);
    out[4 * word + 2] = static_cast<uint8_t>(value >> 8);
    out[4 * word + 3] = static_cast<uint8_t>(value);
  }
}

// HMAC-SHA256 under one key, with the key's inner and outer pads hashed once. The iterations of
// PBKDF2 then cost two compressions each: the 32-byte message with its padding fills exactly one
// block, after the pad's block.
class KeyedSha256 {
 public:
  explicit KeyedSha256(ByteView key) {
    std::array<uint8_t, kBlockBytes> block{};
    if (key.size() > kBlockBytes) {
      SHA256(key.data(), key.size(), block.data());
    } else {
      std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<uint8_t, kBlockBytes> pad{};
    for (size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x36;
    SHA256_Init(&inner_);
    SHA256_Update(&inner_, pad.data(), pad.size());
    for (size_t i = 0; i < kBlockBytes; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&outer_);
    SHA256_Update(&outer_, pad.data(), pad.size());
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    // A digest as the message: its bytes, the 0x80 marker, then the bit length of pad + digest.
    constexpr uint32_t kBits = (kBlockBytes + kDigestBytes) * 8;
    digestBlock_.fill(0);
    digestBlock_[kDigestBytes] = 0x80;
    digestBlock_[kBlockBytes - 2] = static_cast<uint8_t>(kBits >> 8);
    digestBlock_[kBlockBytes - 1] = static_cast<uint8_t>(kBits & 0xff);
  }
  ~KeyedSha256() {
    OPENSSL_cleanse(&inner_, sizeof inner_);
    OPENSSL_cleanse(&outer_, sizeof outer_);
    OPENSSL_cleanse(digestBlock_.data(), digestBlock_.size());
  }
  KeyedSha256(const KeyedSha256&) = delete;
  KeyedSha256& operator=(const KeyedSha256&) = delete;

  // HMAC of any message given in two parts.
  void mac(ByteView first, ByteView second, Digest& out) {
    SHA256_CTX context = inner_;
    SHA256_Update(&context, first.data(), first.size());
    SHA256_Update(&context, second.data(), second.size());
    SHA256_Final(out.data(), &context);
    finish(out);
    OPENSSL_cleanse(&context, sizeof context);
  }

  // HMAC of a digest, in place.
  void macOfDigest(Digest& inOut) {
    std::copy(inOut.begin(), inOut.end(), digestBlock_.begin());
    SHA256_CTX context = inner_;
    SHA256_Transform(&context, digestBlock_.data());
    digestOf(context, inOut);
    finish(inOut);
    OPENSSL_cleanse(&context, sizeof context);
  }

 private:
  void finish(Digest& inOut) {
    std::copy(inOut.begin(), inOut.end(), digestBlock_.begin());
    SHA256_CTX context = outer_;
    SHA256_Transform(&context, digestBlock_.data());
    digestOf(context, inOut);
    OPENSSL_cleanse(&context, sizeof context);
  }

  SHA256_CTX inner_{};
  SHA256_CTX outer_{};
  std::array<uint8_t, kBlockBytes> digestBlock_{};
};

}  // namespace

Bytes pbkdf2HmacSha256(ByteView password, ByteView salt, uint32_t iterations, size_t length) {
  if (iterations == 0) throw Error("Key derivation needs at least one iteration.");
  if (length == 0 || length > INT_MAX) throw Error("Key derivation was asked for an invalid key length.");
  if (password.size() > INT_MAX || salt.size() > INT_MAX || iterations > INT_MAX) {
    throw Error("Key derivation was given input that is too large.");
  }
  KeyedSha256 keyed(password);
  Bytes out(length);
  Digest u{};
  Digest sum{};
  for (size_t offset = 0, blockIndex = 1; offset < length; offset += kDigestBytes, ++blockIndex) {
    const std::array<uint8_t, 4> index = {static_cast<uint8_t>(blockIndex >> 24),
                                          static_cast<uint8_t>(blockIndex >> 16),
                                          static_cast<uint8_t>(blockIndex >> 8), static_cast<uint8_t>(blockIndex)};
    keyed.mac(salt, index, u);
    sum = u;
    for (uint32_t i = 1; i < iterations; ++i) {
      keyed.macOfDigest(u);
      for (size_t b = 0; b < kDigestBytes; ++b) sum[b] ^= u[b];
    }
    const size_t take = std::min(kDigestBytes, length - offset);
    std::copy_n(sum.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  OPENSSL_cleanse(u.data(), u.size());
  OPENSSL_cleanse(sum.data(), sum.size());
  return out;
}

#pragma GCC diagnostic pop

}  // namespace quellix::crypto
