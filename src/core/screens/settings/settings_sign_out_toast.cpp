/*
 * Recognises sign-out toasts by their English text and replaces them with the catalogue's wording;
 * a text that matches none is returned unchanged.
 */
#include "core/screens/settings/settings_sign_out_toast.h"

#include <string_view>

#include "core/screens/auth/secure_sign_out.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

std::string settingsSignOutToastText(const AuthToast& toast, const AppLocalizations& l10n) {
  constexpr std::string_view kFailedPrefix = "Sign out failed: ";
  if (toast.text == SecureSignOut::kLocalBackupFailed) return std::string(l10n.localBackupFailed());
  if (toast.text == SecureSignOut::kOfflineLocalBackup) return std::string(l10n.offlineLocalBackup());
  // Searching backwards from position 0 can match only at the start; "Sign out failed: timeout"
  // passes "timeout" on.
  if (toast.text.rfind(kFailedPrefix, 0) == 0) return std::string(l10n.signOutFailed(toast.text.substr(kFailedPrefix.size())));
  return toast.text;
}

}  // namespace quellix
