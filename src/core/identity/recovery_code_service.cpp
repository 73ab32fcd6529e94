/*
 * Creates recovery codes and passes them on, normalised, to the salted hash functions. Hashing and
 * checking both go through normalize, so a code typed in lower case or without hyphens derives the
 * same key as the one issued.
 */
#include "core/identity/recovery_code_service.h"

#include <algorithm>

#include "core/identity/pin_credential_hash.h"
#include "core/identity/secure_random_index.h"

namespace quellix {

std::string RecoveryCodeService::generateRecoveryCode() const {
  std::string code;
  // Twelve symbols and the two hyphens, which go before the fifth and ninth symbol.
  code.reserve(14);
  for (int i = 0; i < 12; ++i) {
    if (i == 4 || i == 8) code += '-';
    code += kAlphabet[secureRandomIndex(kAlphabet.size())];
  }
  return code;
}

std::string RecoveryCodeService::hashRecoveryCode(std::string_view code) const {
  return hashRecoveryCodeNormalized(normalize(code));
}

CredentialVerifyOutcome RecoveryCodeService::validateRecoveryCodeOutcome(std::string_view typed,
                                                                         std::string_view storedHash) const {
  if (typed.empty() || storedHash.empty()) return CredentialVerifyOutcome::notMatched();
  const std::string code = normalize(typed);
  // Wider than kAlphabet: a typed O or 0 passes here and is left to the hash comparison.
  const bool wellFormed = code.size() == 12 && std::all_of(code.begin(), code.end(), [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                          });
  if (!wellFormed) return CredentialVerifyOutcome::notMatched();
  return verifyRecoveryCodeNormalized(code, storedHash);
}

std::string RecoveryCodeService::normalize(std::string_view code) {
  std::string out;
  out.reserve(code.size());
  for (const char c : code) {
    // Only hyphens are dropped; a space stays and makes the code malformed.
    if (c == '-') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace quellix
