/*
 * Gives the backup fuzz targets and the seed writer one fixed key, a way to seal a document under
 * it, and a reader that runs the import's checks on bytes in memory. What sealForFuzzing() seals,
 * readBackup() can open, because both take backupKey(). The targets run readBackup() inside
 * expectOnlyQuellixErrors(), which hands any foreign exception to unexpectedException() and so
 * ends the process.
 */
#include "support/fuzz_backup.h"

#include <cstdio>
#include <cstdlib>

#include "core/crypto/aes_gcm.h"
#include "core/crypto/base64.h"
#include "core/storage/backup_crypto.h"
#include "core/util/clock.h"
#include "core/util/error.h"

namespace quellix::fuzz {

namespace {

// The moment rows without an update time are given; fixed so that runs repeat.
DateTime importTime() { return DateTime::utc(2024, 6, 15, 4, 45); }

}  // namespace

crypto::ByteView backupKey() {
  static const crypto::Bytes key = [] {
    crypto::Bytes bytes(32);
    // The largest product is 31 * 7 = 217, so each result fits in a byte and the cast drops
    // nothing.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x5A ^ (i * 7));
    return bytes;
  }();
  return key;
}

std::string sealForFuzzing(std::string_view document) {
  const crypto::Bytes nonce(crypto::kGcmNonceSize, 0x11);
  const crypto::GcmSealed sealed = crypto::aesGcmEncrypt(backupKey(), nonce, crypto::asBytes(document));
  crypto::Bytes bytes = nonce;
  bytes.insert(bytes.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
  bytes.insert(bytes.end(), sealed.tag.begin(), sealed.tag.end());
  return crypto::base64Encode(bytes);
}

// The import's own steps, in its order, without the database: decode, open the envelope, check.
void readBackup(std::string_view bytes) {
  const FakeClock clock(importTime());
  requireUtf8(bytes);
  ParsedBackup parsed = parseBackupRoot(bytes, clock);
  if (isEncryptedBackupWrapper(parsed.root)) {
    const auto outer = parsed.root.find("exportedForUserId");
    // A missing owner field is treated as a null owner.
    const Json outerOwner = outer == parsed.root.end() ? Json(nullptr) : *outer;
    std::string text;
    const crypto::ByteView key = backupKey();
    ParsedBackup inner = openBackupEnvelope({crypto::Bytes(key.begin(), key.end())}, parsed.root, clock, text);
    requireEnvelopeOwner(outerOwner, inner.root);
    // From here the checks see the inner document, just as they would a plain backup.
    parsed = std::move(inner);
  }
  checkBackupDocument(parsed.root, kOwner);
  requireConvertedRecords(parsed);
}

void unexpectedException(const char* what) {
  std::fprintf(stderr, "A reader let through an exception that is not a quellix::Error: %s\n", what);
  std::abort();
}

}  // namespace quellix::fuzz
