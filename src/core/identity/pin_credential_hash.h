#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/crypto/bytes.h"
#include "core/identity/credential_verify_outcome.h"

namespace quellix {

// The stored form of the owner's PIN and recovery code: "<prefix>$<iterations>$<salt>$<key>",
// salt (16 bytes) and key (32 bytes, PBKDF2-HMAC-SHA256) in padded URL-safe base64.
inline constexpr std::string_view kPinHashPrefix = "pin.pbkdf2-sha256";
inline constexpr std::string_view kRecoveryCodeHashPrefix = "rc.pbkdf2-sha256";
inline constexpr uint32_t kPinHashIterations = 120000;
inline constexpr uint32_t kRecoveryCodeHashIterations = 100000;

// A fresh salted hash text of the PIN.
std::string hashPin(std::string_view pin);
// Never throws: a damaged or foreign stored text is simply not matched. A match against the
// older 64-hex SHA-256 form carries the replacement to store.
CredentialVerifyOutcome verifyPin(std::string_view pin, std::string_view stored);

// The slow half of a PIN check done ahead, off the window's thread: the key `pin` derives under
// the salt and count of `stored`. Wiped when it goes.
struct PreparedPinKey {
  std::string pin;
  std::string stored;
  crypto::Bytes key;
  PreparedPinKey() = default;
  PreparedPinKey(const PreparedPinKey&) = delete;
  PreparedPinKey& operator=(const PreparedPinKey&) = delete;
  ~PreparedPinKey();
};
// Safe on any thread; none when `stored` is not the salted form (the older form is quick to check).
std::shared_ptr<const PreparedPinKey> preparePinKey(std::string_view pin, std::string_view stored);
// As above, taking the key from `prepared` when it was made for this PIN and this stored text.
CredentialVerifyOutcome verifyPin(std::string_view pin, std::string_view stored, const PreparedPinKey* prepared);

// The same for a recovery code already normalised (no hyphens, upper case).
std::string hashRecoveryCodeNormalized(std::string_view code);
CredentialVerifyOutcome verifyRecoveryCodeNormalized(std::string_view code, std::string_view stored);

}  // namespace quellix
