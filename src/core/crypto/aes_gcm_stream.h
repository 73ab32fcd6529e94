#pragma once

#include <memory>

#include "core/crypto/bytes.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace quellix::crypto {

// AES-256-GCM encryption of data that arrives in pieces, under a fresh random nonce: the same
// nonce || ciphertext || tag as aesGcmSeal, without holding the whole plaintext or ciphertext.
class GcmSealStream {
 public:
  explicit GcmSealStream(ByteView key);
  ~GcmSealStream();
  GcmSealStream(const GcmSealStream&) = delete;
  GcmSealStream& operator=(const GcmSealStream&) = delete;

  const Bytes& nonce() const { return nonce_; }
  // Encrypts the next piece into `ciphertext` (replaced; as long as the piece).
  void update(ByteView plaintext, Bytes& ciphertext);
  // The tag over everything given; no update may follow.
  Bytes finish();

 private:
  EVP_CIPHER_CTX* ctx_ = nullptr;
  Bytes nonce_;
  bool finished_ = false;
};

}  // namespace quellix::crypto
