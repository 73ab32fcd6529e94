#pragma once

#include "app/auth/auth_screen_base.h"
#include "core/screens/lock/email_recovery_form.h"

namespace quellix::app {

// "/email-recovery": sends the owner a one-time sign-in link that returns to this machine and
// opens the reset-PIN screen.
class EmailRecoveryScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit EmailRecoveryScreen(const ScreenContext& context, QWidget* parent = nullptr);

  const EmailRecoveryForm& form() const { return form_; }
  CustomTextField* emailInput() const { return email_; }
  void send();

 private:
  void redraw();
  void back();

  EmailRecoveryForm form_;
  TextBuffer* emailText_;
  QWidget* body_ = nullptr;
  CustomTextField* email_ = nullptr;
};

}  // namespace quellix::app
