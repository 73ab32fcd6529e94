#include "app/kit/desktop_layout_wrapper.h"

#include <QAbstractScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace quellix::app {

DesktopLayoutWrapper::DesktopLayoutWrapper(QWidget* content, LayoutMode mode, QWidget* parent)
    : DesktopLayoutWrapper(mode, parent) {
  setContent(content);
}

DesktopLayoutWrapper::DesktopLayoutWrapper(LayoutMode mode, QWidget* parent)
    : QWidget(parent), mode_(mode), column_(new QWidget(this)) {
  auto* layout = new QVBoxLayout(column_);
  layout->setContentsMargins(24, 0, 24, 0);
}

void DesktopLayoutWrapper::setContent(QWidget* content) {
  auto* layout = static_cast<QVBoxLayout*>(column_->layout());
  // Content that asks to grow in height (a point of sale), or that scrolls inside itself (a scroll
  // area or list anywhere in it, often behind its loading and error states), fills the page; the
  // rest sits at the top.
  const bool fills = content && ((content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) ||
                                 content->findChild<QAbstractScrollArea*>() != nullptr);
  if (content) layout->addWidget(content, fills ? 1 : 0);
  if (!fills) layout->addStretch(1);
  place();
}

QSize DesktopLayoutWrapper::sizeHint() const {
  const QSize inner = column_->sizeHint();
  return {std::min(inner.width(), DesktopLayoutGeometry::maxWidth(mode_)), inner.height()};
}

void DesktopLayoutWrapper::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void DesktopLayoutWrapper::place() {
  const DesktopLayoutGeometry geometry = DesktopLayoutGeometry::place(mode_, width());
  column_->setGeometry(geometry.x, 0, geometry.width, height());
}

}  // namespace quellix::app
