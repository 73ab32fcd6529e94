#include "app/kit/refresh_when_shown.h"

#include <QEvent>
#include <QWidget>

namespace quellix::app {

RefreshWhenShown::RefreshWhenShown(QWidget* widget, std::function<void()> refresh)
    : QObject(widget), widget_(widget), refresh_(std::move(refresh)) {
  widget_->installEventFilter(this);
}

bool RefreshWhenShown::holdBack() {
  if (!shown_ || widget_->isVisible()) return false;
  held_ = true;
  return true;
}

bool RefreshWhenShown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Show) {
    shown_ = true;
    if (held_) {
      held_ = false;
      refresh_();
    }
  }
  return false;
}

}  // namespace quellix::app
