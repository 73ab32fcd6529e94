/*
 * Reads and closes the toast showing over a widget's window, copying the text first because
 * current() only points into the queue.
 */
#include "voucher_test_support.h"

#include "app/kit/app_toast_host.h"

namespace quellix::app {

std::string takeShownToast(QWidget* widget) {
  AppToastHost* host = AppToastHost::forWidget(widget);
  const ToastRequest* current = host->queue().current();
  if (current == nullptr) return {};
  const std::string message = current->message;
  host->queue().close(*host->queue().currentId());
  return message;
}

}  // namespace quellix::app
