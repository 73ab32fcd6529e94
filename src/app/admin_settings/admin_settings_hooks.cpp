#include "app/admin_settings/admin_settings_hooks.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

std::optional<QString> openWithDesktopDialog(QWidget* over, const QString& title, const QString& filter) {
  const QString path = QFileDialog::getOpenFileName(over, title, QString(), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> saveWithDesktopDialog(QWidget* over, const QString& title, const QString& suggestedName,
                                             const QString& filter) {
  const QString path = QFileDialog::getSaveFileName(over, title, suggestedName, filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// "Confirm Identity": the owner's PIN, checked under the controller's guard against guessing.
void confirmIdentityWithPin(QWidget* over, ProviderContainer& container, std::function<void(bool)> done) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* prompt = new QLabel(QStringLiteral("Enter your PIN to continue."));
  prompt->setTextFormat(Qt::PlainText);
  column->addWidget(prompt);
  auto* pin = new QLineEdit;
  pin->setEchoMode(QLineEdit::Password);
  pin->setMaxLength(6);
  pin->setObjectName(QStringLiteral("verifyPinInput"));
  column->addWidget(pin);
  auto* problem = new QLabel;
  problem->setTextFormat(Qt::PlainText);
  column->addWidget(problem);
  auto verified = std::make_shared<bool>(false);
  ProviderContainer* containerPtr = &container;
  QuellDialogOverlay* overlay = QuellDialog::form(
      over, QStringLiteral("Confirm Identity"), content,
      [pin, problem, verified, containerPtr] {
        if (containerPtr->read(securityControllerProvider)->verifyCurrentPin(pin->text().toStdString())) {
          *verified = true;
          QuellDialog::close(pin, QVariant(true));
          return;
        }
        problem->setText(QStringLiteral("Incorrect PIN"));
        pin->clear();
      },
      [verified, done = std::move(done)](std::optional<QVariant>) { done(*verified); });
  if (overlay) overlay->setDismissible(false);
  pin->setFocus();
}

AdminSettingsHooks defaultAdminSettingsHooks() {
  return AdminSettingsHooks{openWithDesktopDialog, saveWithDesktopDialog, confirmIdentityWithPin};
}

}  // namespace

AdminSettingsHooks& adminSettingsHooks() {
  static AdminSettingsHooks hooks = defaultAdminSettingsHooks();
  return hooks;
}

void resetAdminSettingsHooks() { adminSettingsHooks() = defaultAdminSettingsHooks(); }

}  // namespace quellix::app
