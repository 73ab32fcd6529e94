#pragma once

#include "app/auth/auth_screen_base.h"
#include "core/screens/auth/update_password_form.h"

namespace quellix::app {

// "/update-password": sets the new password once a reset link brought the user back.
class UpdatePasswordScreen : public AuthScreenBase {
  Q_OBJECT

 public:
  explicit UpdatePasswordScreen(const ScreenContext& context, QWidget* parent = nullptr);

  CustomTextField* passwordField() const { return password_; }
  CustomTextField* confirmationField() const { return confirmation_; }
  void updatePassword();

 private:
  void redrawButton();

  UpdatePasswordForm form_;
  TextBuffer* passwordText_;
  TextBuffer* confirmationText_;
  CustomTextField* password_ = nullptr;
  CustomTextField* confirmation_ = nullptr;
  QWidget* buttonHolder_ = nullptr;
};

}  // namespace quellix::app
