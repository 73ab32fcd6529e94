#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <string>

#include "app/kit/app_toast.h"
#include "app/kit/custom_text_field.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The text of the newest toast in the window of `inside`; empty when none shows.
inline QString newestLockToast(QWidget* inside) {
  const auto toasts = inside->window()->findChildren<AppToast*>();
  if (toasts.isEmpty()) return {};
  return toasts.last()->messageLabel()->text();
}

inline void typeInto(CustomTextField* field, const QString& text) {
  field->input()->clear();
  QTest::keyClicks(field->input(), text);
}

// Gives the signed-in owner the PIN `pin` and the recovery code `code`, as the set-up dialog
// would, and leaves the application unlocked.
inline void giveOwnerPin(ScreenTestEnvironment& env, const std::string& pin, const std::string& code) {
  const auto security = env.container().read(securityControllerProvider);
  security->setPin(pin, static_cast<int64_t>(pin.size()), RecoveryCodeService().hashRecoveryCode(code));
  env.container().invalidate(isPinEnabledProvider);
  env.settle();
}

}  // namespace quellix::app
