#include "app/kit/show_app_toast.h"

#include <utility>

#include "app/kit/app_toast_host.h"

namespace quellix::app {

void showAppToast(QWidget* context, const QString& message, ToastOptions options) {
  AppToastHost* host = AppToastHost::forWidget(context);
  if (!host) return;
  ToastRequest request;
  request.message = message.toStdString();
  request.type = options.type;
  request.duration = options.duration;
  request.actionLabel = options.actionLabel.toStdString();
  request.onAction = std::move(options.onAction);
  host->show(std::move(request));
}

}  // namespace quellix::app
