#pragma once

#include "app/auth/auth_screen_base.h"
#include "core/screens/auth/email_confirmation_model.h"

namespace quellix::app {

// "/confirm-email": waits while a new account's confirmation link is unopened.
class EmailConfirmationPendingScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  EmailConfirmationPendingScreen(const ScreenContext& context, const std::optional<std::string>& email,
                                 QWidget* parent = nullptr);

  const EmailConfirmationModel& model() const { return model_; }
  void resendConfirmation();

 private:
  void redrawResend();

  EmailConfirmationModel model_;
  QWidget* resendHolder_ = nullptr;
};

}  // namespace quellix::app
