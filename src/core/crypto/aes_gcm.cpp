#include "core/crypto/aes_gcm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/crypto/cipher_failure.h"
#include "core/crypto/random.h"
#include "core/util/error.h"

namespace quellix::crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext start(ByteView key, ByteView nonce, bool encrypt) {
  if (key.size() != kAesKeySize) throw Error("The encryption key must be 32 bytes long.");
  if (nonce.size() != kGcmNonceSize) throw Error("The encryption nonce must be 12 bytes long.");
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throwCipherFailure();
  // GCM's default nonce length is 12 bytes, so no length control is needed.
  const int ok = encrypt ? EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr)
                         : EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key.data(), nonce.data(), nullptr);
  if (ok != 1) throwCipherFailure();
  return ctx;
}

void feedAssociatedData(EVP_CIPHER_CTX* ctx, ByteView data, bool encrypt) {
  for (size_t at = 0; at < data.size(); at += kCipherSlice) {
    const int n = static_cast<int>(std::min(kCipherSlice, data.size() - at));
    int outLength = 0;
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, nullptr, &outLength, data.data() + at, n)
                           : EVP_DecryptUpdate(ctx, nullptr, &outLength, data.data() + at, n);
    if (ok != 1) throwCipherFailure();
  }
}

// Runs the cipher over `input` into `output`, which is as long (GCM is a stream mode) and may be
// `input` itself.
void transform(EVP_CIPHER_CTX* ctx, ByteView input, uint8_t* output, bool encrypt) {
  for (size_t at = 0; at < input.size(); at += kCipherSlice) {
    const int n = static_cast<int>(std::min(kCipherSlice, input.size() - at));
    int outLength = 0;
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, output + at, &outLength, input.data() + at, n)
                           : EVP_DecryptUpdate(ctx, output + at, &outLength, input.data() + at, n);
    if (ok != 1 || outLength != n) throwCipherFailure();
  }
}

void transform(EVP_CIPHER_CTX* ctx, ByteView input, Bytes& output, bool encrypt) {
  output.resize(input.size());
  transform(ctx, input, output.data(), encrypt);
}

}  // namespace

GcmSealed aesGcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView associatedData) {
  CipherContext ctx = start(key, nonce, true);
  feedAssociatedData(ctx.get(), associatedData, true);
  GcmSealed sealed;
  transform(ctx.get(), plaintext, sealed.ciphertext, true);
  uint8_t tail[16];
  int tailLength = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), tail, &tailLength) != 1 || tailLength != 0) throwCipherFailure();
  sealed.tag.resize(kGcmTagSize);
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), sealed.tag.data()) != 1) {
    throwCipherFailure();
  }
  return sealed;
}

Bytes aesGcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag, ByteView associatedData) {
  if (tag.size() != kGcmTagSize) throw Error("The encryption tag must be 16 bytes long.");
  CipherContext ctx = start(key, nonce, false);
  feedAssociatedData(ctx.get(), associatedData, false);
  Bytes plaintext;
  transform(ctx.get(), ciphertext, plaintext, false);
  Bytes expected(tag.begin(), tag.end());
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), expected.data()) != 1) {
    throwCipherFailure();
  }
  uint8_t tail[16];
  int tailLength = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), tail, &tailLength) != 1) {
    // Unauthenticated plaintext must not linger or leave this function.
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    throw Error("The encrypted data could not be decrypted: the key is wrong or the data was altered.");
  }
  return plaintext;
}

Bytes aesGcmSeal(ByteView key, ByteView plaintext, ByteView associatedData) {
  const Bytes nonce = randomBytes(kGcmNonceSize);
  GcmSealed sealed = aesGcmEncrypt(key, nonce, plaintext, associatedData);
  Bytes out;
  out.reserve(nonce.size() + sealed.ciphertext.size() + sealed.tag.size());
  out.insert(out.end(), nonce.begin(), nonce.end());
  out.insert(out.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
  out.insert(out.end(), sealed.tag.begin(), sealed.tag.end());
  return out;
}

Bytes aesGcmOpen(ByteView key, ByteView sealed, ByteView associatedData) {
  if (sealed.size() < kGcmNonceSize + kGcmTagSize) {
    throw Error("The encrypted data is too short to hold its nonce and tag.");
  }
  const ByteView nonce = sealed.first(kGcmNonceSize);
  const ByteView tag = sealed.last(kGcmTagSize);
  const ByteView ciphertext = sealed.subspan(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
  return aesGcmDecrypt(key, nonce, ciphertext, tag, associatedData);
}

size_t aesGcmOpenInPlace(ByteView key, std::span<uint8_t> sealed, ByteView associatedData) {
  if (sealed.size() < kGcmNonceSize + kGcmTagSize) {
    throw Error("The encrypted data is too short to hold its nonce and tag.");
  }
  const size_t length = sealed.size() - kGcmNonceSize - kGcmTagSize;
  CipherContext ctx = start(key, sealed.first(kGcmNonceSize), false);
  feedAssociatedData(ctx.get(), associatedData, false);
  uint8_t* text = sealed.data() + kGcmNonceSize;
  try {
    transform(ctx.get(), ByteView(text, length), text, false);
  } catch (...) {
    OPENSSL_cleanse(sealed.data(), sealed.size());
    throw;
  }
  uint8_t tag[kGcmTagSize];
  std::copy_n(sealed.data() + kGcmNonceSize + length, kGcmTagSize, tag);
  uint8_t tail[16];
  int tailLength = 0;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), tail, &tailLength) != 1) {
    // Unauthenticated plaintext must not linger.
    OPENSSL_cleanse(sealed.data(), sealed.size());
    throw Error("The encrypted data could not be decrypted: the key is wrong or the data was altered.");
  }
  std::memmove(sealed.data(), text, length);
  return length;
}

bool aesGcmSealedUnder(ByteView key, ByteView sealed, ByteView associatedData) {
  if (sealed.size() < kGcmNonceSize + kGcmTagSize) return false;
  const size_t length = sealed.size() - kGcmNonceSize - kGcmTagSize;
  CipherContext ctx = start(key, sealed.first(kGcmNonceSize), false);
  feedAssociatedData(ctx.get(), associatedData, false);
  // The plaintext goes through a small buffer that is wiped: only the tag's verdict is wanted.
  uint8_t scratch[16 * 1024];
  for (size_t at = 0; at < length; at += sizeof scratch) {
    const size_t n = std::min(sizeof scratch, length - at);
    transform(ctx.get(), sealed.subspan(kGcmNonceSize + at, n), scratch, false);
  }
  OPENSSL_cleanse(scratch, sizeof scratch);
  uint8_t tag[kGcmTagSize];
  std::copy_n(sealed.data() + kGcmNonceSize + length, kGcmTagSize, tag);
  uint8_t tail[16];
  int tailLength = 0;
  return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tag) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), tail, &tailLength) == 1;
}

}  // namespace quellix::crypto
