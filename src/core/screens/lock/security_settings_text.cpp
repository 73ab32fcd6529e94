/*
 * Words the security settings page and runs the two halves of replacing a recovery code.
 * drawCode() makes a code without storing anything, and storeCode() later hands its hash to the
 * security controller, so a replacement abandoned between the two leaves the stored hash as it
 * was. Exceptions from either half become error toasts and do not reach the caller.
 */
#include "core/screens/lock/security_settings_text.h"

#include <cstdio>
#include <exception>

#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

std::string SecuritySettingsText::lockSubtitle(bool pinEnabled, const AppLocalizations& l10n) {
  return std::string(pinEnabled ? l10n.pinEnabled() : l10n.protectWithPin());
}

// The checks run from the less to the more detailed: whether a code exists is settled before its
// date is looked at. A known code whose date failed to load or is absent still reads as active,
// since only the day is unknown.
std::string SecuritySettingsText::recoveryCodeSubtitle(const AsyncValue<bool>& hasCode,
                                                       const AsyncValue<std::optional<DateTime>>& createdAt,
                                                       const AppLocalizations& l10n) {
  if (hasCode.hasError()) return std::string(l10n.error());
  const bool* has = hasCode.valueOrNull();
  if (!has) return std::string(l10n.checking());
  if (!*has) return std::string(l10n.notSetUp());
  if (createdAt.hasError()) return std::string(l10n.active());
  const std::optional<DateTime>* date = createdAt.valueOrNull();
  if (!date) return std::string(l10n.loading());
  // The outer pointer tells whether the value has loaded, the inner optional whether a date was
  // recorded; both must hold before the double dereference below.
  if (!*date) return std::string(l10n.active());
  return l10n.createdOn(codeDateText(**date));
}

std::string SecuritySettingsText::codeDateText(const DateTime& createdAt) {
  const DateTime local = createdAt.toLocal();
  // "2026-03-05" takes 10 characters and the terminator one more; snprintf cuts anything longer to
  // the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.year(), local.month(), local.day());
  return text;
}

AuthToast SecuritySettingsText::notVerifiedToast(const AppLocalizations& l10n) {
  return {AuthToastKind::error, std::string(l10n.invalidPin())};
}

AuthToast SecuritySettingsText::failureToast(const std::exception& error, const AppLocalizations& l10n) {
  return {AuthToastKind::error, std::string(l10n.error()) + ": " + error.what()};
}

SecuritySettingsText::Drawn SecuritySettingsText::drawCode(const RecoveryCodeService& codes,
                                                           const AppLocalizations& l10n) {
  try {
    return {codes.generateRecoveryCode(), std::nullopt};
  } catch (const std::exception& error) {
    return {std::nullopt, failureToast(error, l10n)};
  }
}

AuthToast SecuritySettingsText::storeCode(const std::string& code, SecurityController& security,
                                          const RecoveryCodeService& codes, const AppLocalizations& l10n) {
  try {
    // Hashing and storing share one try, so the success toast is reached only after the controller
    // returned without throwing.
    security.updateRecoveryCodeHash(codes.hashRecoveryCode(code));
    return {AuthToastKind::success, std::string(l10n.recoveryCodeUpdated())};
  } catch (const std::exception& error) {
    return failureToast(error, l10n);
  }
}

}  // namespace quellix
