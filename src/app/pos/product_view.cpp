#include "app/pos/product_view.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

#include "app/pos/product_delegate.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

ProductView::ProductView(ProductDelegate* delegate, QWidget* parent) : QListView(parent), delegate_(delegate) {
  setObjectName(QStringLiteral("posProductView"));
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  // A search over a large catalogue lays out the first cards at once and the rest in small
  // batches between events, so typing and scrolling never wait for a whole catalogue's layout.
  setLayoutMode(QListView::Batched);
  setBatchSize(kLayoutBatch);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
  setMode(PosViewMode::grid);
}

void ProductView::setMode(PosViewMode mode) {
  mode_ = mode;
  delegate_->setMode(mode);
  if (mode == PosViewMode::grid) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
  } else {
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setGridSize({});
  }
  setSpacing(0);
  relayout();
}

void ProductView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  relayout();
}

void ProductView::relayout() {
  // The scroll bar stays shown, so the width the grid gets does not jump when it appears.
  const int width = viewport()->width();
  layout_ = PosGridLayout::forWidth(width);
  if (mode_ == PosViewMode::grid) {
    // A pixel to spare: the view wraps a row whose cells reach the viewport's last pixel.
    const int step = std::max(1, (width - 1) / layout_.columns);
    const int cellH = static_cast<int>(std::floor(layout_.cellHeight())) + static_cast<int>(PosGridLayout::kSpacing);
    delegate_->setGrid({layout_.cellWidth, std::floor(layout_.cellHeight())}, step);
    setGridSize({step, cellH});
  }
  doItemsLayout();
}

}  // namespace quellix::app
