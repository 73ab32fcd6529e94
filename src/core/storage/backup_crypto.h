#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/aes_gcm_stream.h"
#include "core/crypto/bytes.h"
#include "core/util/json.h"

namespace quellix {

class SecureStore;

// The encrypted form of a backup file: the whole document sealed with AES-256-GCM under a key
// that never leaves this installation's secure store, wrapped in a small JSON object that still
// names the owner so the reader can refuse another account's file before decrypting it.
//
// Envelope: {"quellix_encrypted_backup":true,"wrapper_version":1,"exportedForUserId":...,
// "payload":base64(nonce[12] || ciphertext || tag[16])}.

// The secure-store entry holding the installation's backup key (base64 of 32 bytes).
inline constexpr const char* kBackupKeyName = "oftwimc_rmpxac_pup472_ynb_f9";

// The installation's backup key, created and stored on first need. Creation is serialised
// process-wide: two first uses that race still end with one key, so nothing sealed with it is
// lost. A stored text that is not base64 fails (and is left alone, so it can be recovered); one
// that decodes to any length but 32 is replaced by a new key.
crypto::Bytes loadOrCreateAes256Key(SecureStore& store);

// Keys this installation sealed backups under before its current one, kept when the keychain and
// the private file each held a key of their own: base64 texts separated by spaces. A backup key
// is never dropped while backups sealed with it may exist.
inline constexpr const char* kEarlierBackupKeysName = "oftwimc_rmpxac_pup472_ynb_f9_earlier";

// The keys a backup of this installation may be sealed under: the current one first (created
// when needed), then the earlier ones. An earlier key that does not decode to 32 bytes opens
// nothing and is left out.
using BackupKeys = std::vector<crypto::Bytes>;
BackupKeys loadBackupKeys(SecureStore& store);
void wipeBackupKeys(BackupKeys& keys);
// Keeps each key of `encoded` (one key's base64 text, or a list as the earlier keys are stored)
// among the earlier keys, unless it is the current key or kept already, and checks that the
// store kept them. False, keeping nothing, when a text holds no 32-byte key.
bool keepEarlierBackupKeys(SecureStore& store, const std::string& encoded);

// True exactly when `value` is an object whose "quellix_encrypted_backup" is the boolean true.
bool isEncryptedBackupWrapper(const Json& value);

// Seals `document` (encoded as compact JSON) under the installation's key, with a fresh nonce.
Json buildEncryptedBackupWrapper(SecureStore& store, const Json& document);
// The document inside an envelope. Fails with a quellix::Error when the payload is missing,
// not base64, too short, altered, sealed under another key, or not a JSON object once opened.
Json decryptBackupWrapper(SecureStore& store, const Json& envelope);

// The same two steps with a key already loaded, for a worker thread that must not touch the
// secure store itself.
// base64(nonce || ciphertext || tag) of `plaintext`.
std::string sealBackupPayload(crypto::ByteView key, std::string_view plaintext);
// The same payload for a text given in pieces, written to `sink` in pieces as it is sealed, so
// that a large backup is never held whole, in clear or sealed.
class BackupPayloadWriter {
 public:
  BackupPayloadWriter(crypto::ByteView key, std::function<void(std::string_view)> sink);
  void append(std::string_view plaintext);
  // Writes the tag and the last characters; nothing may be appended afterwards.
  void finish();

 private:
  void encode(crypto::ByteView bytes);

  crypto::GcmSealStream seal_;
  std::function<void(std::string_view)> sink_;
  crypto::Bytes carry_;  // the last bytes short of a group of three, encoded with the next ones
  crypto::Bytes sealed_;
};

// The envelope around a sealed payload, `owner` being a text or null.
Json encryptedBackupWrapper(const Json& owner, std::string payload);
// Throws "Encrypted backup is missing payload." unless "payload" is a non-empty text.
void requireBackupPayload(const Json& envelope);
Json openBackupPayload(crypto::ByteView key, const Json& envelope);
// The sealed text itself, for a reader that parses it its own way.
std::string openBackupPayloadText(crypto::ByteView key, const Json& envelope);
// The same for an envelope that is done with, under whichever of `keys` sealed it: its
// payload's text is taken out of it and decoded and opened where it lies, so a large backup is
// held once, not as text, sealed bytes and plaintext at the same time.
std::string takeBackupPayloadText(const BackupKeys& keys, Json& envelope);

}  // namespace quellix
