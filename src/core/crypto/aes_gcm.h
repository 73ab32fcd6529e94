#pragma once

#include <cstddef>

#include "core/crypto/bytes.h"

namespace quellix::crypto {

inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kGcmNonceSize = 12;
inline constexpr size_t kGcmTagSize = 16;

struct GcmSealed {
  Bytes ciphertext;  // as long as the plaintext
  Bytes tag;         // kGcmTagSize bytes
};

// AES-256-GCM with a caller-chosen nonce, for formats that carry their own nonce and for
// known-answer tests. A nonce must never be used twice under one key.
GcmSealed aesGcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView associatedData = {});
// Throws quellix::Error when the tag does not match (wrong key, nonce, data or associated data);
// no plaintext is returned in that case.
Bytes aesGcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag, ByteView associatedData = {});

// Encrypts under a fresh random nonce and returns nonce || ciphertext || tag.
Bytes aesGcmSeal(ByteView key, ByteView plaintext, ByteView associatedData = {});
// Reverses aesGcmSeal. Throws quellix::Error when the data is shorter than a nonce and a tag,
// or when the tag does not match.
Bytes aesGcmOpen(ByteView key, ByteView sealed, ByteView associatedData = {});
// The same in place, for sealed data too large to hold twice: on success the plaintext is the
// first bytes of `sealed` and its length is returned; on failure `sealed` is wiped.
size_t aesGcmOpenInPlace(ByteView key, std::span<uint8_t> sealed, ByteView associatedData = {});
// Whether `sealed` (nonce || ciphertext || tag) was sealed under `key`: its tag is checked and no
// plaintext is kept, so that data opened in place is opened only with the key that fits.
bool aesGcmSealedUnder(ByteView key, ByteView sealed, ByteView associatedData = {});

}  // namespace quellix::crypto
