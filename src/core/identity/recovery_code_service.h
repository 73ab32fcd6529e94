#pragma once

#include <string>
#include <string_view>

#include "core/identity/credential_verify_outcome.h"

namespace quellix {

// Issues the owner's one-time recovery codes ("ABCD-EFGH-JKMN") and checks what the user types
// against a stored hash. Only hashes are ever kept; the code is shown once by the caller.
class RecoveryCodeService {
 public:
  // No I, L, O, 0 or 1, which read alike.
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

  // Twelve secure random symbols in three groups of four joined by "-".
  std::string generateRecoveryCode() const;
  // The hash text of the code in its normalised form.
  std::string hashRecoveryCode(std::string_view code) const;
  // Accepts the code in any case, with or without its hyphens; anything that is not twelve
  // letters or digits then is refused without being hashed.
  CredentialVerifyOutcome validateRecoveryCodeOutcome(std::string_view typed, std::string_view storedHash) const;

  // Hyphens removed, letters upper-cased.
  static std::string normalize(std::string_view code);
};

}  // namespace quellix
