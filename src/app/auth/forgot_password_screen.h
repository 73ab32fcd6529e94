#pragma once

#include "app/auth/auth_screen_base.h"
#include "core/screens/auth/forgot_password_form.h"

class QStackedWidget;
class QLabel;

namespace quellix::app {

// "/forgot-password": asks the backend to e-mail a password-reset link.
class ForgotPasswordScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit ForgotPasswordScreen(const ScreenContext& context, QWidget* parent = nullptr);

  CustomTextField* emailField() const { return email_; }
  const ForgotPasswordForm& form() const { return form_; }
  bool showsSentState() const;
  void sendResetLink();

 private:
  void redrawButton();

  ForgotPasswordForm form_;
  TextBuffer* emailText_;
  CustomTextField* email_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
  QStackedWidget* states_ = nullptr;
  QLabel* sentMessage_ = nullptr;
};

}  // namespace quellix::app
