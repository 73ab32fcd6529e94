#include "app/kit/horizontal_swipe.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace quellix::app {

namespace {

// Scrolling with no phase (a wheel, some touchpads) belongs to one swipe while its events follow
// each other this closely.
constexpr qint64 kScrollPauseMs = 300;

}  // namespace

HorizontalSwipe::HorizontalSwipe(QWidget* area) : QObject(area) { watch(area); }

void HorizontalSwipe::watch(QObject* object) {
  if (!object->isWidgetType()) return;
  object->installEventFilter(this);
  for (QObject* child : object->children()) watch(child);
}

void HorizontalSwipe::swipe(double distance) { emit swiped(distance < 0 ? 1 : -1); }

bool HorizontalSwipe::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      watch(static_cast<QChildEvent*>(event)->child());
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        pressed_ = true;
        dragSwiped_ = false;
        pressedAt_ = mouse->globalPosition();
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!pressed_ || dragSwiped_ || !(mouse->buttons() & Qt::LeftButton)) break;
      const QPointF moved = mouse->globalPosition() - pressedAt_;
      if (std::abs(moved.x()) >= kDragDistance && std::abs(moved.x()) > 2 * std::abs(moved.y())) {
        dragSwiped_ = true;
        swipe(moved.x());
      }
      return dragSwiped_;
    }
    case QEvent::MouseButtonRelease: {
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      pressed_ = false;
      // The release that ends a swipe is no tap on the row under it.
      if (dragSwiped_) {
        dragSwiped_ = false;
        return true;
      }
      break;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPointF delta = wheel->pixelDelta().isNull() ? QPointF(wheel->angleDelta()) : QPointF(wheel->pixelDelta());
      const bool fresh =
          wheel->phase() == Qt::ScrollBegin ||
          (wheel->phase() == Qt::NoScrollPhase && (!lastScroll_.isValid() || lastScroll_.elapsed() > kScrollPauseMs));
      lastScroll_.start();
      if (fresh) {
        scrolled_ = 0;
        scrollSwiped_ = false;
      }
      if (wheel->phase() == Qt::ScrollEnd) {
        scrolled_ = 0;
        scrollSwiped_ = false;
        return false;
      }
      // Up and down scroll the list under the pointer.
      if (std::abs(delta.x()) <= std::abs(delta.y())) return false;
      scrolled_ += delta.x();
      if (!scrollSwiped_ && std::abs(scrolled_) >= kScrollDistance) {
        scrollSwiped_ = true;
        swipe(scrolled_);
      }
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quellix::app
