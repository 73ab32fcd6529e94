#include "core/crypto/aes_gcm_stream.h"

#include <openssl/evp.h>

#include <algorithm>

#include "core/crypto/aes_gcm.h"
#include "core/crypto/cipher_failure.h"
#include "core/crypto/random.h"
#include "core/util/error.h"

namespace quellix::crypto {

GcmSealStream::GcmSealStream(ByteView key) : nonce_(randomBytes(kGcmNonceSize)) {
  if (key.size() != kAesKeySize) throw Error("The encryption key must be 32 bytes long.");
  ctx_ = EVP_CIPHER_CTX_new();
  if (ctx_ == nullptr) throwCipherFailure();
  if (EVP_EncryptInit_ex2(ctx_, EVP_aes_256_gcm(), key.data(), nonce_.data(), nullptr) != 1) {
    EVP_CIPHER_CTX_free(ctx_);
    throwCipherFailure();
  }
}

GcmSealStream::~GcmSealStream() { EVP_CIPHER_CTX_free(ctx_); }

void GcmSealStream::update(ByteView plaintext, Bytes& ciphertext) {
  if (finished_) throw Error("The encryption was already finished.");
  ciphertext.resize(plaintext.size());
  for (size_t at = 0; at < plaintext.size(); at += kCipherSlice) {
    const int n = static_cast<int>(std::min(kCipherSlice, plaintext.size() - at));
    int outLength = 0;
    if (EVP_EncryptUpdate(ctx_, ciphertext.data() + at, &outLength, plaintext.data() + at, n) != 1 ||
        outLength != n) {
      throwCipherFailure();
    }
  }
}

Bytes GcmSealStream::finish() {
  if (finished_) throw Error("The encryption was already finished.");
  finished_ = true;
  uint8_t tail[16];
  int tailLength = 0;
  if (EVP_EncryptFinal_ex(ctx_, tail, &tailLength) != 1 || tailLength != 0) throwCipherFailure();
  Bytes tag(kGcmTagSize);
  if (EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), tag.data()) != 1) {
    throwCipherFailure();
  }
  return tag;
}

}  // namespace quellix::crypto
