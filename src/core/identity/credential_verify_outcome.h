#pragma once

#include <optional>
#include <string>

namespace quellix {

// What checking a typed PIN or recovery code against its stored hash found. `upgradedHash` is set
// only for a match against the older unsalted form: the caller stores it in place of the old one.
struct CredentialVerifyOutcome {
  bool matched = false;
  std::optional<std::string> upgradedHash;

  static CredentialVerifyOutcome notMatched() { return {}; }
  static CredentialVerifyOutcome matchedAsIs() { return {true, std::nullopt}; }
};

}  // namespace quellix
