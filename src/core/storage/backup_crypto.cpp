#include "core/storage/backup_crypto.h"

#include <openssl/crypto.h>

#include <cstddef>
#include <mutex>
#include <utility>

#include "core/crypto/aes_gcm.h"
#include "core/crypto/base64.h"
#include "core/crypto/random.h"
#include "core/platform/secure_store.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// One lock for every secure store: the key belongs to the installation, not to a store object.
std::mutex& keyMutex() {
  static std::mutex mutex;
  return mutex;
}

// Key bytes that are wiped when they go out of scope.
struct WipedText {
  std::string text;
  ~WipedText() {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  }
};

}  // namespace

crypto::Bytes loadOrCreateAes256Key(SecureStore& store) {
  std::lock_guard<std::mutex> lock(keyMutex());
  WipedText stored{store.read(kBackupKeyName).value_or("")};
  if (!stored.text.empty()) {
    crypto::Bytes key = crypto::base64Decode(stored.text);
    if (key.size() == crypto::kAesKeySize) return key;
    OPENSSL_cleanse(key.data(), key.size());
  }
  crypto::Bytes key = crypto::randomBytes(crypto::kAesKeySize);
  WipedText encoded{crypto::base64Encode(key)};
  store.write(kBackupKeyName, encoded.text);
  return key;
}

bool isEncryptedBackupWrapper(const Json& value) {
  if (!value.is_object()) return false;
  const auto it = value.find("quellix_encrypted_backup");
  return it != value.end() && it->is_boolean() && it->get<bool>();
}

std::string sealBackupPayload(crypto::ByteView key, std::string_view plaintext) {
  const crypto::Bytes sealed = crypto::aesGcmSeal(key, crypto::asBytes(plaintext));
  return crypto::base64Encode(sealed);
}

BackupPayloadWriter::BackupPayloadWriter(crypto::ByteView key, std::function<void(std::string_view)> sink)
    : seal_(key), sink_(std::move(sink)) {
  encode(seal_.nonce());
}

void BackupPayloadWriter::append(std::string_view plaintext) {
  seal_.update(crypto::asBytes(plaintext), sealed_);
  encode(sealed_);
}

void BackupPayloadWriter::finish() {
  encode(seal_.finish());
  // Only the very end may be short of a group, so the pieces join into the base64 of the whole.
  if (!carry_.empty()) sink_(crypto::base64Encode(carry_));
  carry_.clear();
}

void BackupPayloadWriter::encode(crypto::ByteView bytes) {
  size_t used = 0;
  if (!carry_.empty()) {
    while (carry_.size() < 3 && used < bytes.size()) carry_.push_back(bytes[used++]);
    if (carry_.size() < 3) return;
    sink_(crypto::base64Encode(carry_));
    carry_.clear();
  }
  const size_t whole = (bytes.size() - used) / 3 * 3;
  if (whole > 0) sink_(crypto::base64Encode(bytes.subspan(used, whole)));
  carry_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used + whole), bytes.end());
}

Json encryptedBackupWrapper(const Json& owner, std::string payload) {
  Json envelope = Json::object();
  envelope["quellix_encrypted_backup"] = true;
  envelope["wrapper_version"] = 1;
  envelope["exportedForUserId"] = owner.is_string() ? owner : Json(nullptr);
  envelope["payload"] = std::move(payload);
  return envelope;
}

void requireBackupPayload(const Json& envelope) {
  const auto it = envelope.find("payload");
  if (it == envelope.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw Error("Encrypted backup is missing payload.");
  }
}

namespace {

// Decodes and opens `payload` where it lies; it ends up holding the plaintext.
void openPayloadInPlace(crypto::ByteView key, std::string& payload) {
  crypto::base64DecodeInPlace(payload);
  if (payload.size() < crypto::kGcmNonceSize + crypto::kGcmTagSize) {
    throw Error("The encrypted backup is too short to hold its nonce and tag.");
  }
  payload.resize(
      crypto::aesGcmOpenInPlace(key, std::span<uint8_t>(reinterpret_cast<uint8_t*>(payload.data()), payload.size())));
}

}  // namespace

std::string openBackupPayloadText(crypto::ByteView key, const Json& envelope) {
  requireBackupPayload(envelope);
  std::string text = envelope["payload"].get_ref<const std::string&>();
  openPayloadInPlace(key, text);
  return text;
}

std::string takeBackupPayloadText(crypto::ByteView key, Json& envelope) {
  requireBackupPayload(envelope);
  std::string text = std::move(envelope["payload"].get_ref<std::string&>());
  envelope["payload"] = std::string();
  openPayloadInPlace(key, text);
  return text;
}

Json openBackupPayload(crypto::ByteView key, const Json& envelope) {
  Json document = parseJson(openBackupPayloadText(key, envelope));
  if (!document.is_object()) throw Error("Decrypted backup is not a JSON object.");
  return document;
}

Json buildEncryptedBackupWrapper(SecureStore& store, const Json& document) {
  const Json owner =
      document.is_object() && document.contains("exportedForUserId") ? document["exportedForUserId"] : Json(nullptr);
  crypto::Bytes key = loadOrCreateAes256Key(store);
  std::string payload = sealBackupPayload(key, document.dump());
  OPENSSL_cleanse(key.data(), key.size());
  return encryptedBackupWrapper(owner, std::move(payload));
}

Json decryptBackupWrapper(SecureStore& store, const Json& envelope) {
  requireBackupPayload(envelope);
  crypto::Bytes key = loadOrCreateAes256Key(store);
  try {
    Json document = openBackupPayload(key, envelope);
    OPENSSL_cleanse(key.data(), key.size());
    return document;
  } catch (...) {
    OPENSSL_cleanse(key.data(), key.size());
    throw;
  }
}

}  // namespace quellix
