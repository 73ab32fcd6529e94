#include "app/auth/auth_screens.h"

#include "app/auth/email_confirmation_pending_screen.h"
#include "app/auth/forgot_password_screen.h"
#include "app/auth/profile_switcher_screen.h"
#include "app/auth/sign_in_screen.h"
#include "app/auth/sign_up_screen.h"
#include "app/auth/update_password_screen.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerAuthScreens(ScreenRegistry& registry) {
  registry.add("SignInScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new SignInScreen(context, page, parent);
  });
  registry.add<SignUpScreen>("SignUpScreen");
  registry.add("EmailConfirmationPendingScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new EmailConfirmationPendingScreen(context, page.arguments.email, parent);
  });
  registry.add<ForgotPasswordScreen>("ForgotPasswordScreen");
  registry.add<UpdatePasswordScreen>("UpdatePasswordScreen");
  registry.add<ProfileSwitcherScreen>("ProfileSwitcherScreen");
}

}  // namespace quellix::app
