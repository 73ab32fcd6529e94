#include "app/auth/email_confirmation_pending_screen.h"

#include <QVBoxLayout>

#include "app/kit/quell_card.h"
#include "app/theme/theme_data.h"
#include "core/screens/auth/account_providers.h"
#include "core/state/provider_container.h"

namespace quellix::app {

EmailConfirmationPendingScreen::EmailConfirmationPendingScreen(const ScreenContext& context,
                                                               const std::optional<std::string>& email, QWidget* parent)
    : AuthScreenBase(context, parent), model_(email) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setSpacing(16);
  layout->addWidget(iconLabel("mail", context.theme->colors.primary, 56));
  layout->addWidget(textLine(QStringLiteral("Confirm your email"), Line::heading, 700));
  auto* instruction = textLine(QString::fromStdString(model_.instruction()), Line::body);
  instruction->setObjectName(QStringLiteral("confirmInstruction"));
  layout->addWidget(instruction);
  layout->addWidget(textLine(QStringLiteral("If Gmail or your browser shows a blank page after tapping the link, switch "
                                            "back to Quellix Ledger and try signing in again. Some email apps rewrite "
                                            "the confirmation link before handing it back to the app."),
                             Line::hint));
  auto* confirmed = new QWidget;
  setButton(confirmed, QStringLiteral("I already confirmed"), false, [this] { go(model_.signInTarget()); });
  layout->addWidget(confirmed);
  resendHolder_ = new QWidget;
  layout->addWidget(resendHolder_);
  redrawResend();
  layout->addWidget(textLink(QStringLiteral("Back to sign in"), [this] { go(model_.signInTarget()); }), 0,
                    Qt::AlignHCenter);

  auto* card = new QuellCard(*context.theme, content, QuellCard::Options{.padding = QMargins(24, 24, 24, 24)});
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(centredColumn(card, 460));
}

void EmailConfirmationPendingScreen::redrawResend() {
  std::function<void()> onPressed;
  if (model_.canResend()) onPressed = [this] { resendConfirmation(); };
  setButton(resendHolder_, QStringLiteral("Resend confirmation email"), model_.resending(), std::move(onPressed),
            ButtonType::secondary);
}

void EmailConfirmationPendingScreen::resendConfirmation() {
  if (const std::optional<AuthToast> refused = model_.startResend()) return showToast(*refused);
  redrawResend();
  auto account = context_.container->read(backendAuthServiceProvider);
  runInBackground([account, email = model_.email()] { account->resendSignUpConfirmation(email); },
                  [this](std::exception_ptr error) {
                    const AuthToast toast = model_.finishResend(error);
                    redrawResend();
                    showToast(toast);
                  });
}

}  // namespace quellix::app
