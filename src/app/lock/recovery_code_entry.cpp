#include "app/lock/recovery_code_entry.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/lock/lock_ui.h"
#include "core/identity/recovery_code_providers.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

// Upper case, grouped in fours; deleting never re-arranges the dashes.
QString groupedRecoveryCode(const QString& before, const QString& after) {
  if (after.size() < before.size()) return after;
  QString symbols;
  for (const QChar c : after) {
    if (c.isLetterOrNumber() && c.unicode() < 128) symbols += c.toUpper();
  }
  QString grouped;
  for (int i = 0; i < symbols.size() && i < 12; ++i) {
    if (i == 4 || i == 8) grouped += QLatin1Char('-');
    grouped += symbols[i];
  }
  return grouped;
}

QLabel* recoveryDialogLine(const QString& text, const TextStyle& style, std::optional<int> weight, Argb colour) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  applyKitText(label, style, weight, colour);
  return label;
}

}  // namespace

void openRecoveryCodeEntry(QWidget* context, const ScreenContext& screen, const std::optional<std::string>& userId,
                           std::function<void(std::optional<std::string>)> done) {
  const ThemeData& theme = *screen.theme;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("recoveryCodeEntry"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(recoveryDialogLine(
      QStringLiteral("Please enter the 12-character recovery code you saved during setup."),
      theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface));
  CustomTextField::Options options;
  options.label = QStringLiteral("Recovery Code");
  options.hint = QStringLiteral("XXXX-XXXX-XXXX");
  options.inputFilters = {groupedRecoveryCode};
  auto* field = new CustomTextField(theme, std::move(options));
  field->setObjectName(QStringLiteral("recoveryCodeField"));
  column->addWidget(field);
  QLabel* error = recoveryDialogLine(QString(), theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
  error->setObjectName(QStringLiteral("recoveryCodeError"));
  column->addWidget(error);

  ProviderContainer* container = screen.container;
  const auto lockedOut = [container]() -> std::optional<QString> {
    const std::optional<int64_t> minutes = container->read(securityControllerProvider)->getRecoveryLockoutMinutes();
    if (!minutes) return std::nullopt;
    return QStringLiteral("Too many failed attempts. Try again in %1 minutes.").arg(*minutes);
  };
  if (!userId) error->setText(QStringLiteral("System Error: User ID is missing"));
  if (const auto text = lockedOut()) error->setText(*text);
  QuellDialogOverlay* overlay = QuellDialog::form(
      context, QStringLiteral("Enter Recovery Code"), content,
      [content, field, error, container, userId, lockedOut] {
        const std::string code = field->text().toStdString();
        if (code.empty()) return;
        try {
          if (container->read(securityControllerProvider)->verifyRecoveryCode(code, userId)) {
            QuellDialog::close(content, QVariant(QString::fromStdString(code)));
            return;
          }
          error->setText(lockedOut().value_or(QStringLiteral("Invalid recovery code. Please try again.")));
        } catch (const std::exception& failure) {
          error->setText(QStringLiteral("Verification failed: ") + qtText(failure.what()));
        }
      },
      [done = std::move(done)](std::optional<QVariant> answer) {
        if (!done) return;
        if (answer && answer->canConvert<QString>()) return done(answer->toString().toStdString());
        done(std::nullopt);
      });
  if (overlay) overlay->setDismissible(false);
}

void showNewRecoveryCode(QWidget* context, const ScreenContext& screen, const std::string& code,
                         std::function<void()> done) {
  const ThemeData& theme = *screen.theme;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("newRecoveryCodeDialog"));
  box->setAttribute(Qt::WA_StyledBackground, true);
  box->setStyleSheet(QStringLiteral("QFrame#newRecoveryCodeDialog { background: %1; border-radius: 16px; }")
                         .arg(ThemeStyle::cssColor(theme.colors.surface)));
  box->setFixedWidth(500);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  column->addWidget(recoveryDialogLine(QStringLiteral("Save Your Recovery Code"), theme.textTheme.headlineSmall, 700,
                                       theme.colors.onSurface));
  column->addWidget(recoveryDialogLine(
      QStringLiteral("This is the ONLY way to recover your account if you forget your PIN. Keep it safe!"),
      theme.textTheme.bodyMedium, 500, theme.colors.error));
  auto* shown = new QLabel(qtText(code));
  shown->setObjectName(QStringLiteral("newRecoveryCode"));
  shown->setTextFormat(Qt::PlainText);
  shown->setAlignment(Qt::AlignCenter);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  shown->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 24px; font-weight: bold; letter-spacing: 2px;"
                                      " color: %1;").arg(ThemeStyle::cssColor(theme.colors.onSurface)));
  column->addWidget(shown);
  auto* saved = new QCheckBox(QStringLiteral("I have securely saved this recovery code"));
  saved->setObjectName(QStringLiteral("recoveryCodeSaved"));
  column->addWidget(saved);
  auto holder = std::make_shared<QPointer<QuellDialogOverlay>>();
  CustomButton::Options options;
  options.onPressed = [holder, saved] {
    if (*holder && saved->isChecked()) (*holder)->finish(std::nullopt);
  };
  auto* next = new CustomButton(theme, QStringLiteral("Continue"), std::move(options));
  next->setObjectName(QStringLiteral("recoveryCodeContinue"));
  next->setEnabled(false);
  QObject::connect(saved, &QCheckBox::toggled, next, &QWidget::setEnabled);
  column->addWidget(next);
  QuellDialogOverlay* overlay = QuellDialog::custom(context, box, [done = std::move(done)](std::optional<QVariant>) {
    if (done) done();
  });
  *holder = overlay;
  if (overlay) overlay->setDismissible(false);
}

void confirmOwnerPin(QWidget* context, const ScreenContext& screen, std::function<void(bool verified)> done) {
  const ThemeData& theme = *screen.theme;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("confirmOwnerPin"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  CustomTextField* pin = lock_ui::pinField(theme, QStringLiteral("Enter PIN"), QString(), nullptr, {lock_ui::digitsOnly(6)});
  pin->setObjectName(QStringLiteral("ownerPinField"));
  column->addWidget(pin);
  QLabel* error = lock_ui::errorLine(theme);
  column->addWidget(error);
  ProviderContainer* container = screen.container;
  QuellDialog::form(
      context, QStringLiteral("Confirm Identity"), content,
      [content, pin, error, container] {
        if (pin->text().isEmpty()) return lock_ui::showError(error, std::string("Please enter your PIN"));
        try {
          if (container->read(securityControllerProvider)->verifyCurrentPin(pin->text().toStdString())) {
            QuellDialog::close(content, QVariant(true));
            return;
          }
          lock_ui::showError(error, std::string("Invalid PIN"));
        } catch (const std::exception& failure) {
          lock_ui::showError(error, std::string("Verification failed: ") + failure.what());
        }
        pin->input()->clear();
      },
      [done = std::move(done)](std::optional<QVariant> answer) {
        if (done) done(answer && answer->toBool());
      });
}

void openPinChange(QWidget* context, const ScreenContext& screen, PinChange change) {
  const ThemeData& theme = *screen.theme;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("pinChange"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  CustomTextField* current = nullptr;
  if (change != PinChange::setup) {
    current = lock_ui::pinField(theme, QStringLiteral("Enter Current PIN"), QStringLiteral("******"), nullptr,
                                {lock_ui::digitsOnly(6)});
    current->setObjectName(QStringLiteral("currentPinField"));
    column->addWidget(current);
  }
  CustomTextField* fresh = nullptr;
  CustomTextField* again = nullptr;
  if (change != PinChange::disable) {
    fresh = lock_ui::pinField(theme, QStringLiteral("Enter New PIN"), QStringLiteral("******"), nullptr,
                              {lock_ui::digitsOnly(6)});
    fresh->setObjectName(QStringLiteral("newPinField"));
    again = lock_ui::pinField(theme, QStringLiteral("Confirm New PIN"), QStringLiteral("******"), nullptr,
                              {lock_ui::digitsOnly(6)});
    again->setObjectName(QStringLiteral("confirmPinField"));
    column->addWidget(fresh);
    column->addWidget(again);
  }
  QLabel* error = lock_ui::errorLine(theme);
  column->addWidget(error);
  const QString title = change == PinChange::setup    ? QStringLiteral("Set Up PIN")
                        : change == PinChange::change ? QStringLiteral("Change PIN")
                                                      : QStringLiteral("Disable PIN");
  const ScreenContext target = screen;
  QPointer<QWidget> host(context);
  QuellDialog::form(
      context, title, content,
      [content, current, fresh, again, error, target, host, change] {
        const auto security = target.container->read(securityControllerProvider);
        try {
          if (current && !security->verifyCurrentPin(current->text().toStdString())) {
            return lock_ui::showError(error, std::string("Invalid PIN"));
          }
          if (change == PinChange::disable) {
            security->disablePin();
            target.container->invalidate(isPinEnabledProvider);
            QuellDialog::close(content, QVariant(true));
            return;
          }
          const std::string pin = fresh->text().toStdString();
          if (pin.size() != 4 && pin.size() != 6) return lock_ui::showError(error, std::string("PIN must be 4 or 6 digits"));
          if (again->text().toStdString() != pin) return lock_ui::showError(error, std::string("PINs do not match"));
          const auto codes = target.container->read(recoveryCodeServiceProvider);
          const std::string code = codes->generateRecoveryCode();
          if (!security->setPin(pin, static_cast<int64_t>(pin.size()), codes->hashRecoveryCode(code))) {
            return lock_ui::showError(error, std::string("Failed to save PIN"));
          }
          target.container->invalidate(isPinEnabledProvider);
          QuellDialog::close(content, QVariant(true));
          if (host) showNewRecoveryCode(host, target, code, {});
        } catch (const std::exception& failure) {
          lock_ui::showError(error, std::string("Verification failed: ") + failure.what());
        }
      },
      {});
}

}  // namespace quellix::app
