#pragma once

#include <QPushButton>
#include <QWidget>

#include "app/kit/app_toast.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The text of the newest toast of the window `inside` sits in; empty when none shows.
inline QString settingsShownToast(QWidget* inside) {
  const auto toasts = inside->window()->findChildren<AppToast*>();
  if (toasts.isEmpty()) return {};
  return toasts.last()->messageLabel()->text();
}

// Clicks the window's button of that object name (a dialog's "dialogConfirm", ...); false when
// there is none.
inline bool settingsClick(ScreenTestEnvironment& env, QWidget* inside, const QString& name) {
  auto* button = inside->window()->findChild<QPushButton*>(name);
  if (!button) return false;
  button->click();
  env.settle();
  return true;
}

// Chooses row `index` of the open selection dialog.
inline bool settingsChoose(ScreenTestEnvironment& env, QWidget* inside, int index) {
  const auto rows = inside->window()->findChildren<QPushButton*>(QStringLiteral("selectionRow"));
  if (index >= rows.size()) return false;
  rows.at(index)->click();
  env.settle();
  return true;
}

}  // namespace quellix::app
