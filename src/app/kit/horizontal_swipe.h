#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

class QWidget;

namespace quellix::app {

// Turns a sideways swipe over an area into a step to the next or the previous page: a drag with
// the mouse (held down and moved sideways), or a two-finger swipe on a touchpad, which reaches the
// program as sideways scrolling. Moving the content to the left asks for the next page (+1), to
// the right for the previous one (-1). One swipe is one step however far it goes; vertical drags
// and scrolling pass through to the lists below.
class HorizontalSwipe : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDragDistance = 64;    // px the mouse moves sideways before the page turns
  static constexpr int kScrollDistance = 80;  // px (or eighths of a degree) of sideways scrolling

  // Watches `area` and every widget inside it, also those added later.
  explicit HorizontalSwipe(QWidget* area);

 signals:
  void swiped(int step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject* object);
  void swipe(double distance);

  bool pressed_ = false;
  bool dragSwiped_ = false;
  QPointF pressedAt_;
  double scrolled_ = 0;
  bool scrollSwiped_ = false;
  QElapsedTimer lastScroll_;
};

}  // namespace quellix::app
