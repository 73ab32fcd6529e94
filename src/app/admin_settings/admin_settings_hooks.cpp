#include "app/admin_settings/admin_settings_hooks.h"

#include <QDir>
#include <QFileDialog>

#include "app/kit/documents_folder.h"
#include "app/security/verify_pin_dialog.h"
#include "app/shell/screen_context.h"

namespace quellix::app {

namespace {

std::optional<QString> openWithDesktopDialog(QWidget* over, const QString& title, const QString& filter) {
  const QString path = QFileDialog::getOpenFileName(over, title, documentsFolder(), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> saveWithDesktopDialog(QWidget* over, const QString& title, const QString& suggestedName,
                                             const QString& filter) {
  const QString path =
      QFileDialog::getSaveFileName(over, title, QDir(documentsFolder()).filePath(suggestedName), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void confirmIdentityWithPin(QWidget* over, const ScreenContext& context, std::function<void(bool)> done) {
  VerifyPinDialog::open(over, context, false, std::move(done));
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
