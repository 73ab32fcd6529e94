#include "app/kit/content_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace quellix::app {

ContentScrollArea::ContentScrollArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ContentScrollArea::setContent(QWidget* content) {
  setWidget(content);
  if (content) content->installEventFilter(this);
  updateGeometry();
}

QSize ContentScrollArea::sizeHint() const {
  const QWidget* content = widget();
  if (!content) return QScrollArea::sizeHint();
  // A content given a least size (a fixed height) wants at least that.
  QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
  const QMargins frame = contentsMargins();
  wanted += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // Room for the bar, should the placer give less height than this, so that it never covers the
  // content's right edge.
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) wanted.rwidth() += verticalScrollBar()->sizeHint().width();
  return wanted;
}

bool ContentScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

void fillScrolledPage(QScrollArea* scroll, QWidget* page, const std::function<void()>& fill) {
  scroll->setWidget(page);
  // Showing a page lays it out at once: off screen that would be at a size it is not going to
  // keep, so only a page that could be painted half-filled is hidden while it fills.
  const bool onScreen = scroll->isVisible();
  if (onScreen) page->hide();
  fill();
  if (onScreen) page->show();
}

}  // namespace quellix::app
