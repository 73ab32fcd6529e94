#pragma once

// What the ledger screens' tests share: reading and dismissing the toasts a screen showed.

#include <QString>
#include <QWidget>
#include <optional>

#include "app/kit/app_toast_host.h"
#include "app/kit/toast_queue.h"

namespace quellix::app {

// The toast shown now (none when there is none), which is then closed so the next can show.
inline std::optional<QString> takeLedgerToast(QWidget* context) {
  ToastQueue& queue = AppToastHost::forWidget(context)->queue();
  const ToastRequest* shown = queue.current();
  if (shown == nullptr) return std::nullopt;
  const QString message = QString::fromStdString(shown->message);
  queue.close(*queue.currentId());
  return message;
}

}  // namespace quellix::app
