#include "app/lock/lock_screens.h"

#include "app/lock/email_recovery_screen.h"
#include "app/lock/forgot_pin_dialog.h"
#include "app/lock/lock_screen.h"
#include "app/lock/reset_pin_screen.h"
#include "app/lock/security_settings_screen.h"
#include "app/lock/team_login_screen.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerLockScreens(ScreenRegistry& registry) {
  registry.add<LockScreen>("LockScreen");
  registry.add<TeamLoginScreen>("TeamLoginScreen");
  registry.add<EmailRecoveryScreen>("EmailRecoveryScreen");
  registry.add("ResetPinScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new ResetPinScreen(context, {page.arguments.token, page.arguments.code, page.arguments.userId}, parent);
  });
  registry.add<SecuritySettingsScreen>("SecuritySettingsScreen");
  // The owner's PIN dialog of the profile switcher and the team settings offers the same roads
  // back to a PIN as the lock screen.
  AdminPinUnlockDialog::setRecoverPinOpener([](QWidget* host, const ScreenContext& context, const std::string& userId) {
    showForgotPinDialog(host, context, userId);
  });
}

}  // namespace quellix::app
