#include "app/auth/update_password_screen.h"

#include <QVBoxLayout>

#include "app/kit/custom_text_field.h"
#include "app/kit/text_buffer.h"
#include "app/theme/theme_data.h"
#include "core/screens/auth/account_providers.h"
#include "core/state/provider_container.h"

namespace quellix::app {

UpdatePasswordScreen::UpdatePasswordScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent), passwordText_(new TextBuffer(this)), confirmationText_(new TextBuffer(this)) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setSpacing(16);
  layout->addWidget(iconLabel("key-round", context.theme->customColors.brandBlue));
  layout->addWidget(textLine(QStringLiteral("Set New Password"), Line::heading, 700));
  const auto hiddenField = [&](const char* label, const char* hint, TextBuffer* buffer) {
    CustomTextField::Options options;
    options.label = QString::fromLatin1(label);
    options.hint = QString::fromLatin1(hint);
    options.buffer = buffer;
    options.obscure = true;
    return new CustomTextField(*context.theme, std::move(options));
  };
  password_ = hiddenField("New Password", "Enter new password", passwordText_);
  confirmation_ = hiddenField("Confirm Password", "Re-enter password", confirmationText_);
  layout->addWidget(password_);
  layout->addWidget(confirmation_);
  buttonHolder_ = new QWidget;
  layout->addWidget(buttonHolder_);
  redrawButton();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(titleBar(QStringLiteral("Set New Password")));
  outer->addWidget(centredColumn(content, 480), 1);
}

void UpdatePasswordScreen::redrawButton() {
  setButton(buttonHolder_, QStringLiteral("Update Password"), form_.busy(), [this] { updatePassword(); });
}

void UpdatePasswordScreen::updatePassword() {
  form_.password = passwordText_->text().toStdString();
  form_.confirmation = confirmationText_->text().toStdString();
  const UpdatePasswordForm::Start start = form_.submit();
  if (start.toast) return showToast(*start.toast);
  if (!start.password) return;
  redrawButton();
  auto account = context_.container->read(backendAuthServiceProvider);
  runInBackground([account, password = *start.password] { account->updatePassword(password); },
                  [this](std::exception_ptr error) {
                    const AuthOutcome outcome = form_.finish(error);
                    redrawButton();
                    apply(outcome);
                  });
}

}  // namespace quellix::app
