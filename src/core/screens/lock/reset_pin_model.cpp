/*
 * Chooses the first view of the PIN reset screen and carries out the reset. open() leaves the
 * verifying view once, for the form or for a failure text, and setNewPin() does nothing unless the
 * form is showing. When the request holds no recovery code, the link check remembered by open() is
 * what lets setNewPin() go ahead. A successful reset also unlocks the application and replaces the
 * recovery code.
 */
#include "core/screens/lock/reset_pin_model.h"

#include <algorithm>
#include <exception>

#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/shell/app_deep_link.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr size_t kResetPinMinDigits = 4;
constexpr size_t kResetPinMaxDigits = 6;

// Compares byte by byte with '0' to '9': "0042" passes, while "123", "1234567" and "12a4" do not.
bool isResetPinShape(const std::string& pin) {
  return pin.size() >= kResetPinMinDigits && pin.size() <= kResetPinMaxDigits &&
         std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void ResetPinModel::open(const Opening& opening) {
  if (view_ != View::verifying) return;
  const std::optional<std::string>& token = request_.token;
  if (!token) {
    view_ = View::form;
    return;
  }
  if (*token != kMagicLinkToken && !isWellFormedRecoveryToken(*token)) {
    view_ = View::failure;
    failureText_ = "Invalid recovery link.";
    return;
  }
  // The token is compared first, so no other token uses up the proof. An unset function counts as
  // unverified, and a verified link still needs a signed-in account.
  const bool linkVerified = *token == kMagicLinkToken && opening.takeVerifiedLink && opening.takeVerifiedLink();
  if (linkVerified && opening.signedIn) {
    view_ = View::form;
    magicLinkVerified_ = true;
    email_ = opening.signedIn->email;
    return;
  }
  view_ = View::failure;
  failureText_ = "Session not verified. Please try again.";
}

ResetPinModel::Outcome ResetPinModel::setNewPin(const Services& services) {
  if (busy_ || view_ != View::form) return {};
  if (!isResetPinShape(newPin)) return {AuthToast{AuthToastKind::error, "PIN must be 4-6 digits"}, {}, {}, {}};
  if (confirmation != newPin) return {AuthToast{AuthToastKind::error, "PINs do not match"}, {}, {}, {}};
  busy_ = true;
  Outcome outcome;
  try {
    bool accepted = false;
    std::optional<std::string> backendUserId;
    // A recovery code takes precedence over a verified link. With neither, accepted stays false
    // and the form error below is the answer.
    if (request_.code) {
      accepted = services.security.resetPinWithRecoveryCode(*request_.code, newPin, request_.userId);
    } else if (magicLinkVerified_) {
      // Read at the moment of the reset, not kept from open(), because the account may have signed
      // out while the form was showing.
      const std::optional<AuthUser> user = services.signedIn ? services.signedIn() : std::nullopt;
      if (!user) throw Error("Not authenticated. Please try the recovery link again.");
      backendUserId = user->id;
      accepted = services.security.resetPinForUser(user->id, newPin);
    }
    if (!accepted) {
      outcome.formError = "Failed to reset PIN. Code might be invalid or expired.";
    } else {
      services.security.unlockApp();
      std::string code = services.recoveryCodes.generateRecoveryCode();
      // Only the hash goes to the controller; the readable code leaves through the outcome alone.
      services.security.updateRecoveryCodeHash(services.recoveryCodes.hashRecoveryCode(code),
                                               request_.userId ? request_.userId : backendUserId);
      outcome.toast = AuthToast{AuthToastKind::success, "PIN reset successfully"};
      outcome.newRecoveryCode = std::move(code);
      outcome.go = "/dashboard";
    }
  } catch (const std::exception& error) {
    outcome.toast = AuthToast{AuthToastKind::error, std::string("Error: ") + error.what()};
  }
  busy_ = false;
  return outcome;
}

}  // namespace quellix
