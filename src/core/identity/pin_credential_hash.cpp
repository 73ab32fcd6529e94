/*
 * Turns a PIN or recovery code into a salted text and checks a secret against such a text. Hashing
 * draws a fresh salt, derives a key and joins the parts with "$"; checking splits the text,
 * derives again under the salt and count found there and compares the keys. Both kinds of secret
 * share makeHash and verify and differ in prefix and count, so a salted text of one kind is
 * refused for the other. A PIN's key can be derived beforehand by preparePinKey and handed to the
 * three-argument verifyPin.
 */
#include "core/identity/pin_credential_hash.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/crypto/base64.h"
#include "core/crypto/constant_time.h"
#include "core/crypto/hex.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/random.h"
#include "core/crypto/sha256.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr size_t kSaltBytes = 16;
// parseSalted compares stored keys with this size, so a change would make it refuse the salted
// texts already stored. The salt size can change freely, as a salt of another length is still
// read.
constexpr size_t kKeyBytes = 32;

// Views into the text given to parseStored, valid only while that text lives.
struct StoredFields {
  std::string_view prefix;
  std::string_view iterations;
  std::string_view salt;
  std::string_view key;
};

crypto::Bytes pbkdf2HmacSha256(uint32_t iterations, std::string_view password, crypto::ByteView salt) {
  return crypto::pbkdf2HmacSha256(crypto::asBytes(password), salt, iterations, kKeyBytes);
}

std::string encodeStored(crypto::ByteView key, uint32_t iterations, std::string_view prefix, crypto::ByteView salt) {
  std::string text(prefix);
  text += '$';
  text += std::to_string(iterations);
  text += '$';
  text += crypto::base64UrlEncode(salt, true);
  text += '$';
  text += crypto::base64UrlEncode(key, true);
  return text;
}

// Keeps empty parts: "a$$b$" splits into "a", "", "b" and "", which is four and passes here,
// leaving parseSalted to refuse the empty ones. Three or five parts give none.
std::optional<StoredFields> parseStored(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('$', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() != 4) return std::nullopt;
  return StoredFields{parts[0], parts[1], parts[2], parts[3]};
}

// Accepts URL-safe or standard symbols, padded or not; a length that leaves one symbol over
// cannot be base64 and decodes to nothing, as does any other damage.
crypto::Bytes decodeSaltOrHash(std::string_view text) {
  std::string standard(text);
  std::replace(standard.begin(), standard.end(), '-', '+');
  std::replace(standard.begin(), standard.end(), '_', '/');
  // Restores the padding from the length: a 16-byte salt is 22 symbols unpadded, 22 % 4 is 2, so
  // "==" is added; a 32-byte key is 43 symbols and gets "=". Padded texts of 24 and 44 symbols
  // pass unchanged.
  switch (standard.size() % 4) {
    case 2:
      standard += "==";
      break;
    case 3:
      standard += "=";
      break;
    case 1:
      return {};
    default:
      break;
  }
  try {
    return crypto::base64Decode(standard);
  } catch (const Error&) {
    return {};
  }
}

// Upper-case hex does not count as the older form; it goes on to parseSalted, which finds no "$"
// in it and refuses it.
bool isLegacySha256Hex(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A positive count that fits the derivation; anything else marks the text as damaged.
std::optional<uint32_t> parseIterations(std::string_view text) {
  // from_chars takes no plus sign, so one is dropped first: "+5" reads as 5, while "++5" and a
  // lone "+" are refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` refuses trailing characters, as in "100x"; a count above 4294967295 comes back
  // as an error instead of wrapping round.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// The salt is new on each call, so two texts of the same secret differ and can only be compared
// through verify.
std::string makeHash(std::string_view secret, uint32_t iterations, std::string_view prefix) {
  const crypto::Bytes salt = crypto::randomBytes(kSaltBytes);
  return encodeStored(pbkdf2HmacSha256(iterations, secret, salt), iterations, prefix, salt);
}

// The salt and count of a stored salted hash, with its key; none for any other text.
struct SaltedHash {
  uint32_t iterations = 0;
  crypto::Bytes salt;
  crypto::Bytes key;
};

std::optional<SaltedHash> parseSalted(std::string_view stored, std::string_view prefix) {
  const auto fields = parseStored(stored);
  if (!fields || fields->prefix != prefix) return std::nullopt;
  const auto iterations = parseIterations(fields->iterations);
  if (!iterations) return std::nullopt;
  SaltedHash hash{*iterations, decodeSaltOrHash(fields->salt), decodeSaltOrHash(fields->key)};
  if (hash.salt.empty() || hash.key.size() != kKeyBytes) return std::nullopt;
  return hash;
}

// `derivedKey`, when given, is the key the secret derives under the stored salt and count.
CredentialVerifyOutcome verify(std::string_view secret, std::string_view stored, std::string_view prefix,
                               uint32_t currentIterations, const crypto::Bytes* derivedKey = nullptr) {
  try {
    if (isLegacySha256Hex(stored)) {
      const std::string digest = crypto::hexEncode(crypto::sha256(crypto::asBytes(secret)));
      if (!crypto::constantTimeEquals(digest, stored)) return CredentialVerifyOutcome::notMatched();
      try {
        // The replacement is made under the caller's prefix and current count, and it is up to the
        // caller to store it.
        return {true, makeHash(secret, currentIterations, prefix)};
      } catch (const Error&) {
        // The secret is right; the older form stays until a later check can replace it.
        return CredentialVerifyOutcome::matchedAsIs();
      }
    }
    const std::optional<SaltedHash> hash = parseSalted(stored, prefix);
    if (!hash) return CredentialVerifyOutcome::notMatched();
    // The stored count is used, not `currentIterations`, so texts made under another count go on
    // matching after the constant changes. Whether `derivedKey` belongs to this secret is not
    // checked here; verifyPin does that before passing it.
    const crypto::Bytes derived = derivedKey ? *derivedKey : pbkdf2HmacSha256(hash->iterations, secret, hash->salt);
    return crypto::constantTimeEquals(derived, hash->key) ? CredentialVerifyOutcome::matchedAsIs()
                                                          : CredentialVerifyOutcome::notMatched();
  } catch (const Error&) {
    // Checking never fails to its caller; a secret that cannot be checked is not accepted.
    return CredentialVerifyOutcome::notMatched();
  }
}

}  // namespace

std::string hashPin(std::string_view pin) { return makeHash(pin, kPinHashIterations, kPinHashPrefix); }

CredentialVerifyOutcome verifyPin(std::string_view pin, std::string_view stored) {
  return verify(pin, stored, kPinHashPrefix, kPinHashIterations);
}

PreparedPinKey::~PreparedPinKey() {
  OPENSSL_cleanse(pin.data(), pin.size());
  OPENSSL_cleanse(key.data(), key.size());
}

// A null result does not mean a wrong PIN, only that verifyPin has to do the whole check itself.
std::shared_ptr<const PreparedPinKey> preparePinKey(std::string_view pin, std::string_view stored) {
  try {
    const std::optional<SaltedHash> hash = parseSalted(stored, kPinHashPrefix);
    if (!hash) return nullptr;
    // Filled in place, so if the derivation throws, the destructor still wipes the copied PIN.
    auto prepared = std::make_shared<PreparedPinKey>();
    prepared->pin = pin;
    prepared->stored = stored;
    prepared->key = pbkdf2HmacSha256(hash->iterations, pin, hash->salt);
    return prepared;
  } catch (const Error&) {
    return nullptr;
  }
}

CredentialVerifyOutcome verifyPin(std::string_view pin, std::string_view stored, const PreparedPinKey* prepared) {
  // The stored text contains the salt and count, so equal texts and equal PINs mean an equal key.
  // If either differs, the key is ignored and derived anew, which is slower but gives the right
  // answer.
  const bool fits = prepared != nullptr && prepared->pin == pin && prepared->stored == stored;
  return verify(pin, stored, kPinHashPrefix, kPinHashIterations, fits ? &prepared->key : nullptr);
}

std::string hashRecoveryCodeNormalized(std::string_view code) {
  return makeHash(code, kRecoveryCodeHashIterations, kRecoveryCodeHashPrefix);
}

CredentialVerifyOutcome verifyRecoveryCodeNormalized(std::string_view code, std::string_view stored) {
  return verify(code, stored, kRecoveryCodeHashPrefix, kRecoveryCodeHashIterations);
}

}  // namespace quellix
