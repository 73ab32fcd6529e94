#include "core/storage/backup_crypto.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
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

namespace {

// The base64 texts of the earlier keys, in the order they were kept.
std::vector<std::string_view> earlierKeyTexts(std::string_view list) {
  std::vector<std::string_view> texts;
  size_t at = 0;
  while (at < list.size()) {
    const size_t end = std::min(list.find(' ', at), list.size());
    if (end > at) texts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return texts;
}

// The 32-byte key of a base64 text, or nothing when the text holds none.
std::optional<crypto::Bytes> decodedKey(std::string_view text) {
  try {
    crypto::Bytes key = crypto::base64Decode(text);
    if (key.size() == crypto::kAesKeySize) return key;
    OPENSSL_cleanse(key.data(), key.size());
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

BackupKeys loadBackupKeys(SecureStore& store) {
  BackupKeys keys;
  keys.push_back(loadOrCreateAes256Key(store));
  std::lock_guard<std::mutex> lock(keyMutex());
  const WipedText earlier{store.read(kEarlierBackupKeysName).value_or("")};
  for (const std::string_view text : earlierKeyTexts(earlier.text)) {
    std::optional<crypto::Bytes> key = decodedKey(text);
    if (!key) continue;
    if (std::find(keys.begin(), keys.end(), *key) == keys.end()) {
      keys.push_back(std::move(*key));
    } else {
      OPENSSL_cleanse(key->data(), key->size());
    }
  }
  return keys;
}

void wipeBackupKeys(BackupKeys& keys) {
  for (crypto::Bytes& key : keys) OPENSSL_cleanse(key.data(), key.size());
  keys.clear();
}

bool keepEarlierBackupKeys(SecureStore& store, const std::string& encoded) {
  const std::vector<std::string_view> texts = earlierKeyTexts(encoded);
  if (texts.empty()) return false;
  for (const std::string_view text : texts) {
    std::optional<crypto::Bytes> key = decodedKey(text);
    if (!key) return false;
    OPENSSL_cleanse(key->data(), key->size());
  }
  std::lock_guard<std::mutex> lock(keyMutex());
  const WipedText current{store.read(kBackupKeyName).value_or("")};
  const auto held = [&](std::string_view list, std::string_view text) {
    const std::vector<std::string_view> kept = earlierKeyTexts(list);
    return text == current.text || std::find(kept.begin(), kept.end(), text) != kept.end();
  };
  WipedText list{store.read(kEarlierBackupKeysName).value_or("")};
  bool added = false;
  for (const std::string_view text : texts) {
    if (held(list.text, text)) continue;
    list.text += list.text.empty() ? std::string(text) : " " + std::string(text);
    added = true;
  }
  if (!added) return true;
  store.write(kEarlierBackupKeysName, list.text);
  // A store that drops what it is given must not let the only other copy go.
  const WipedText written{store.read(kEarlierBackupKeysName).value_or("")};
  for (const std::string_view text : texts) {
    if (!held(written.text, text)) throw Error("The secure store did not keep a backup key written to it.");
  }
  return true;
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

// Decodes and opens `payload` where it lies, under whichever of `keys` (at least one) sealed it;
// it ends up holding the plaintext.
void openPayloadInPlace(std::span<const crypto::ByteView> keys, std::string& payload) {
  crypto::base64DecodeInPlace(payload);
  if (payload.size() < crypto::kGcmNonceSize + crypto::kGcmTagSize) {
    throw Error("The encrypted backup is too short to hold its nonce and tag.");
  }
  const std::span<uint8_t> sealed(reinterpret_cast<uint8_t*>(payload.data()), payload.size());
  // Opening in place wipes the data under a key that does not fit, so every key but the last is
  // tried without writing first. One key, the usual case, costs nothing more.
  size_t fitting = keys.size() - 1;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    if (crypto::aesGcmSealedUnder(keys[i], sealed)) {
      fitting = i;
      break;
    }
  }
  payload.resize(crypto::aesGcmOpenInPlace(keys[fitting], sealed));
}

void openPayloadInPlace(const BackupKeys& keys, std::string& payload) {
  if (keys.empty()) throw Error("There is no backup key to open the encrypted backup with.");
  const std::vector<crypto::ByteView> views(keys.begin(), keys.end());
  openPayloadInPlace(std::span<const crypto::ByteView>(views), payload);
}

}  // namespace

std::string openBackupPayloadText(crypto::ByteView key, const Json& envelope) {
  requireBackupPayload(envelope);
  std::string text = envelope["payload"].get_ref<const std::string&>();
  openPayloadInPlace(std::span<const crypto::ByteView>(&key, 1), text);
  return text;
}

std::string takeBackupPayloadText(const BackupKeys& keys, Json& envelope) {
  requireBackupPayload(envelope);
  std::string text = std::move(envelope["payload"].get_ref<std::string&>());
  envelope["payload"] = std::string();
  openPayloadInPlace(keys, text);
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
  BackupKeys keys = loadBackupKeys(store);
  try {
    std::string text = envelope["payload"].get_ref<const std::string&>();
    openPayloadInPlace(keys, text);
    wipeBackupKeys(keys);
    Json document = parseJson(text);
    if (!document.is_object()) throw Error("Decrypted backup is not a JSON object.");
    return document;
  } catch (...) {
    wipeBackupKeys(keys);
    throw;
  }
}

}  // namespace quellix
