#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/kit/app_toast.h"
#include "app/kit/toast_queue.h"

namespace quellix::app {


// The window's toast area: it owns the queue and floats the shown toast centred at the bottom
// of the window. It belongs to the window, so a toast outlives a change of screen inside it.
class AppToastHost : public QWidget {
  Q_OBJECT

 public:
  // `scheduler` times the toasts; without one the host runs its own on the event loop.
  explicit AppToastHost(QWidget* window, Scheduler* scheduler = nullptr);
  ~AppToastHost() override;

  // The host of the window `context` sits in, made on first use.
  static AppToastHost* forWidget(QWidget* context);
  // The light or dark look, as the widget's palette shows it.
  static ThemeData themeFor(const QWidget* widget);

  void show(ToastRequest request);
  // Fixes the look toasts are drawn in; until then it follows the window's palette.
  void setTheme(const ThemeData& theme);

  ToastQueue& queue() { return *queue_; }
  AppToast* currentToast() const { return toast_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showToast(ToastQueue::ToastId id, const ToastRequest& request);
  void hideToast();
  void place();

  std::unique_ptr<Scheduler> ownScheduler_;
  std::unique_ptr<ToastQueue> queue_;
  std::optional<ThemeData> theme_;
  QPointer<AppToast> toast_;
};

}  // namespace quellix::app
