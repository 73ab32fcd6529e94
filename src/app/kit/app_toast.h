#pragma once

#include <QFrame>

#include "app/kit/toast_queue.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quellix::app {

// The body of one toast: the kind's badge, the message, the optional action and the close cross.
// It draws everything itself and reports presses; the queue decides what closes.
class AppToast : public QFrame {
  Q_OBJECT

 public:
  AppToast(const ToastRequest& request, const ThemeData& theme, QWidget* parent = nullptr);

  QLabel* messageLabel() const { return message_; }
  // Null when the toast has no action.
  QPushButton* actionButton() const { return action_; }
  QToolButton* closeButton() const { return close_; }
  const ToastColors& colors() const { return colors_; }
  ToastType type() const { return type_; }

 signals:
  void actionPressed();
  void closePressed();

 private:
  ToastType type_;
  ToastColors colors_;
  QLabel* message_ = nullptr;
  QPushButton* action_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
