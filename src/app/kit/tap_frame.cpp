#include "app/kit/tap_frame.h"

#include <QMouseEvent>

namespace quellix::app {

TapFrame::TapFrame(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

void TapFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}

}  // namespace quellix::app
