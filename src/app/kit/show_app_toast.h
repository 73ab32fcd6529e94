#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "app/kit/toast_type.h"

class QWidget;

namespace quellix::app {

// The optional, named arguments of a toast: showAppToast(this, text, {.type = ToastType::success}).
struct ToastOptions {
  ToastType type = ToastType::info;
  std::chrono::milliseconds duration{3000};
  QString actionLabel;
  std::function<void()> onAction;
};

// Shows a toast at the bottom of the window `context` sits in and returns at once. Toasts wait
// their turn: one requested while another shows appears after it has closed.
void showAppToast(QWidget* context, const QString& message, ToastOptions options = {});

}  // namespace quellix::app
