#include "app/auth/forgot_password_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/custom_text_field.h"
#include "app/kit/desktop_layout_wrapper.h"
#include "app/kit/text_buffer.h"
#include "app/theme/theme_data.h"
#include "core/screens/auth/account_providers.h"
#include "core/state/provider_container.h"

namespace quellix::app {

ForgotPasswordScreen::ForgotPasswordScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent), emailText_(new TextBuffer(this)) {
  auto* request = new QWidget;
  auto* requestLayout = new QVBoxLayout(request);
  requestLayout->setSpacing(16);
  requestLayout->addWidget(iconLabel("rotate-ccw", context.theme->colors.primary));
  requestLayout->addWidget(textLine(QStringLiteral("Reset Password"), Line::heading, 700));
  requestLayout->addWidget(
      textLine(QStringLiteral("Enter your email address and we will send you a link to reset your password."), Line::body));
  CustomTextField::Options options;
  options.label = QStringLiteral("Email Address");
  options.hint = QStringLiteral("Enter your email");
  options.buffer = emailText_;
  options.keyboard = CustomTextField::KeyboardKind::email;
  options.onSubmitted = [this](const QString&) { sendResetLink(); };
  email_ = new CustomTextField(*context.theme, std::move(options));
  email_->setObjectName(QStringLiteral("forgotEmail"));
  requestLayout->addWidget(email_);
  buttonHolder_ = new QWidget;
  requestLayout->addWidget(buttonHolder_);
  redrawButton();
  requestLayout->addStretch(1);

  auto* sent = new QWidget;
  auto* sentLayout = new QVBoxLayout(sent);
  sentLayout->setSpacing(16);
  sentLayout->addWidget(iconLabel("mail", context.theme->customColors.success));
  sentLayout->addWidget(textLine(QStringLiteral("Check Your Email"), Line::heading, 700));
  sentMessage_ = static_cast<QLabel*>(textLine(QString(), Line::body));
  sentLayout->addWidget(sentMessage_);
  auto* back = new QWidget;
  setButton(back, QStringLiteral("Back to Sign In"), false, [this] { go("/sign-in"); });
  sentLayout->addWidget(back);
  sentLayout->addStretch(1);

  states_ = new QStackedWidget;
  states_->addWidget(request);
  states_->addWidget(sent);
  states_->setMaximumWidth(480);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(titleBar(QStringLiteral("Forgot Password")));
  outer->addWidget(centredColumn(states_, 480), 1);
}

bool ForgotPasswordScreen::showsSentState() const { return states_->currentIndex() == 1; }

void ForgotPasswordScreen::redrawButton() {
  setButton(buttonHolder_, QStringLiteral("Send Reset Link"), form_.busy(), [this] { sendResetLink(); });
}

void ForgotPasswordScreen::sendResetLink() {
  form_.email = emailText_->text().toStdString();
  const ForgotPasswordForm::Start start = form_.submit();
  if (start.toast) return showToast(*start.toast);
  if (!start.email) return;
  redrawButton();
  auto account = context_.container->read(backendAuthServiceProvider);
  runInBackground([account, email = *start.email] { account->resetPasswordForEmail(email); },
                  [this](std::exception_ptr error) {
                    const AuthToast toast = form_.finish(error);
                    redrawButton();
                    if (form_.sent()) {
                      sentMessage_->setText(QString::fromStdString(form_.sentMessage()));
                      states_->setCurrentIndex(1);
                    }
                    showToast(toast);
                  });
}

}  // namespace quellix::app
