#pragma once

#include <optional>
#include <string>

#include "core/screens/auth/auth_outcome.h"
#include "core/state/async_value.h"
#include "core/util/date_time.h"

namespace quellix {

class AppLocalizations;
class RecoveryCodeService;
class SecurityController;

// The words of the security settings page and the two steps of replacing the recovery code
// around the dialogs that confirm the owner and show the new code.
class SecuritySettingsText {
 public:
  static std::string lockSubtitle(bool pinEnabled, const AppLocalizations& l10n);
  static std::string recoveryCodeSubtitle(const AsyncValue<bool>& hasCode,
                                          const AsyncValue<std::optional<DateTime>>& createdAt,
                                          const AppLocalizations& l10n);
  // "2026-03-05": the day the code was made, in local time.
  static std::string codeDateText(const DateTime& createdAt);

  // The owner was not confirmed: nothing is made.
  static AuthToast notVerifiedToast(const AppLocalizations& l10n);
  // A new code to show, or the toast of the failure to make one.
  struct Drawn {
    std::optional<std::string> code;
    std::optional<AuthToast> toast;
  };
  static Drawn drawCode(const RecoveryCodeService& codes, const AppLocalizations& l10n);
  // Once the owner has seen the code: stores its hash, after which only this code recovers.
  static AuthToast storeCode(const std::string& code, SecurityController& security, const RecoveryCodeService& codes,
                             const AppLocalizations& l10n);

 private:
  static AuthToast failureToast(const std::exception& error, const AppLocalizations& l10n);
};

}  // namespace quellix
