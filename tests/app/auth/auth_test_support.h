#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/kit/app_toast.h"

namespace quellix::app {

// The text of the newest toast in the window of `inside`; empty when none shows.
inline QString shownToastText(QWidget* inside) {
  const auto toasts = inside->window()->findChildren<AppToast*>();
  if (toasts.isEmpty()) return {};
  return toasts.last()->messageLabel()->text();
}

inline Qt::TextFormat shownToastFormat(QWidget* inside) {
  const auto toasts = inside->window()->findChildren<AppToast*>();
  return toasts.isEmpty() ? Qt::AutoText : toasts.last()->messageLabel()->textFormat();
}

}  // namespace quellix::app
