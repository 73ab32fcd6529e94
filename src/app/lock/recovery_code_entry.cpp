/*
 * Forwards requests from the lock and settings pages to the security dialogs, so those pages need
 * not know the dialog classes. Results come back later through callbacks, converted where the
 * types differ. Only openPinChange() acts on a result itself, by invalidating what the container
 * holds about the recovery code.
 */
#include "app/lock/recovery_code_entry.h"

#include "app/security/pin_setup_dialog.h"
#include "app/security/recovery_code_display_dialog.h"
#include "app/security/recovery_code_input_dialog.h"
#include "app/security/verify_pin_dialog.h"
#include "app/shell/screen_context.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

void openRecoveryCodeEntry(QWidget* context, const ScreenContext& screen, const std::optional<std::string>& userId,
                           std::function<void(std::optional<std::string>)> done) {
  RecoveryCodeInputDialog::open(context, screen, userId, [done = std::move(done)](std::optional<QString> code) {
    // An empty `done` is allowed here and simply ignored. A cancelled entry stays distinct from a
    // code, since none is passed on as none.
    if (done) done(code ? std::optional<std::string>(code->toStdString()) : std::nullopt);
  });
}

void showNewRecoveryCode(QWidget* context, const ScreenContext& screen, const std::string& code,
                         std::function<void()> done) {
  RecoveryCodeDisplayDialog::open(context, screen, QString::fromStdString(code), std::move(done));
}

void confirmOwnerPin(QWidget* context, const ScreenContext& screen, std::function<void(bool verified)> done) {
  VerifyPinDialog::open(context, screen, true, std::move(done));
}

void openPinChange(QWidget* context, const ScreenContext& screen, PinChange change) {
  const PinDialogMode mode = change == PinChange::setup    ? PinDialogMode::setup
                             : change == PinChange::change ? PinDialogMode::change
                                                           : PinDialogMode::disable;
  // The callback outlives this call, so it captures the container pointer and not the `screen`
  // reference.
  ProviderContainer* container = screen.container;
  PinSetupDialog::open(context, screen, mode, [container](bool changed) {
    if (!changed) return;
    // A new PIN comes with a new recovery code: the security page shows its date.
    container->invalidate(hasRecoveryCodeProvider);
    // Both providers are dropped after a set-up, a change or a switch-off alike, but stay
    // untouched when the dialog reports no change.
    container->invalidate(recoveryCodeDateProvider);
  });
}

}  // namespace quellix::app
