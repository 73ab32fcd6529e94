/*
 * Places, scrolls, hit-tests and paints products by arithmetic on their row numbers. relayout()
 * derives the cell size from the viewport width and the mode, hands the card size to the delegate
 * and renews the scroll range. After that cellRect() and rowsBetween() convert between rows and
 * content positions, and the other methods build on them. Content positions become viewport
 * positions by subtracting verticalOffset(), so whatever Qt passes in or gets back is converted
 * there. A change of mode or width must go through relayout(), or painting and clicks would use
 * stale cells.
 */
#include "app/pos/product_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/pos/product_delegate.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

// The delegate is kept but not owned, as setItemDelegate() takes no ownership, so it must outlive
// the view's use of it. The closing setMode() gives the cells and the delegate their first sizes
// before a model is set.
ProductView::ProductView(ProductDelegate* delegate, QWidget* parent) : QAbstractItemView(parent), delegate_(delegate) {
  setObjectName(QStringLiteral("posProductView"));
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setWidgetStyleSheet(this, QStringLiteral("#posProductView { background: transparent; border: none; }"));
  setMode(PosViewMode::grid);
}

void ProductView::setMode(PosViewMode mode) {
  // The product at the top stays at the top: a switch of layout does not lose the cashier's place.
  const int top = rowsBetween(verticalOffset(), verticalOffset()).first;
  mode_ = mode;
  delegate_->setMode(mode);
  relayout();
  verticalScrollBar()->setValue(cellRect(top).top());
}

void ProductView::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  relayout();
}

void ProductView::relayout() {
  // The scroll bar stays shown, so the width the grid gets does not jump when it appears.
  const int width = viewport()->width();
  layout_ = PosGridLayout::forWidth(width);
  if (mode_ == PosViewMode::grid) {
    // A pixel to spare, as a row of cells reaching the viewport's last pixel would look clipped.
    const int step = std::max(1, (width - 1) / layout_.columns);
    // The height is rounded down here just as in the card size given to the delegate, so the two
    // differ by exactly the spacing. Both cell sides are kept at 1 or more because other methods
    // divide by them.
    const int cellH = static_cast<int>(std::floor(layout_.cellHeight())) + static_cast<int>(PosGridLayout::kSpacing);
    delegate_->setGrid({layout_.cellWidth, std::floor(layout_.cellHeight())}, step);
    cell_ = {step, std::max(1, cellH)};
  } else {
    cell_ = {std::max(1, width), ProductDelegate::kRowHeight};
  }
  updateGeometries();
  viewport()->update();
}

// Without a model the count is zero, which lets the layout run from the constructor.
int ProductView::itemCount() const { return model() != nullptr ? model()->rowCount(rootIndex()) : 0; }

QRect ProductView::cellRect(int row) const {
  const int perRow = columns();
  return {(row % perRow) * cell_.width(), (row / perRow) * cell_.height(), cell_.width(), cell_.height()};
}

std::pair<int, int> ProductView::rowsBetween(int top, int bottom) const {
  const int count = itemCount();
  const int perRow = columns();
  const int firstLine = std::max(0, top / cell_.height());
  const int lastLine = std::max(0, bottom / cell_.height());
  const int first = std::min(count, firstLine * perRow);
  const int end = static_cast<int>(std::min<qint64>(count, (static_cast<qint64>(lastLine) + 1) * perRow));
  return {first, std::max(first, end)};
}

int ProductView::verticalOffset() const { return verticalScrollBar()->value(); }

// An index that is invalid, from another model or past the end gives an empty rectangle, which
// scrollTo() takes as nothing to do.
QRect ProductView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model() || index.row() >= itemCount()) return {};
  return cellRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex ProductView::indexAt(const QPoint& point) const {
  // Negative points are refused first, as integer division rounds towards zero and would place
  // them in the first column or line.
  if (model() == nullptr || point.x() < 0 || point.y() < 0) return {};
  const int column = point.x() / cell_.width();
  // The columns may leave a strip free at the right edge; without this test a point there would
  // hit the first product of the next line.
  if (column >= columns()) return {};
  const qint64 row = static_cast<qint64>((point.y() + verticalOffset()) / cell_.height()) * columns() + column;
  if (row >= itemCount()) return {};
  return model()->index(static_cast<int>(row), 0, rootIndex());
}

void ProductView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const QRect rect = visualRect(index);
  if (rect.isEmpty()) return;
  const int height = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  // Back to a content position, which is what the scroll bar counts in; the bar itself limits
  // values outside its range.
  const int top = rect.top() + verticalOffset();
  switch (hint) {
    case PositionAtTop:
      bar->setValue(top);
      break;
    case PositionAtBottom:
      bar->setValue(top + rect.height() - height);
      break;
    case PositionAtCenter:
      bar->setValue(top + rect.height() / 2 - height / 2);
      break;
    // Scrolls only as far as needed. In a viewport 500 high at offset 0, a cell 236 high at 472
    // ends at 707, so the bar goes to 472 + 236 - 500 = 208.
    case EnsureVisible:
      if (rect.top() < 0) {
        bar->setValue(top);
      } else if (rect.bottom() >= height) {
        bar->setValue(top + rect.height() - height);
      }
      break;
  }
}

// Without a current product, moves count from row 0. A page is the number of whole lines in sight,
// at least one, times the columns. The target is held within the list rather than refused: with 10
// products in 4 columns, down from row 8 aims at 12 and lands on 9.
QModelIndex ProductView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = itemCount();
  if (count == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : 0;
  const int perRow = columns();
  const int perPage = std::max(1, viewport()->height() / cell_.height()) * perRow;
  int row = current;
  switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
      row = current - 1;
      break;
    case MoveRight:
    case MoveNext:
      row = current + 1;
      break;
    case MoveUp:
      row = current - perRow;
      break;
    case MoveDown:
      row = current + perRow;
      break;
    case MovePageUp:
      row = current - perPage;
      break;
    case MovePageDown:
      row = current + perPage;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count - 1;
      break;
  }
  return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

void ProductView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // The products are tapped, never selected; a rectangle still selects what it covers.
  const QRect content = rect.normalized().translated(0, verticalOffset());
  const auto [first, end] = rowsBetween(content.top(), content.bottom());
  QItemSelection selection;
  for (int row = first; row < end; ++row) {
    // rowsBetween() gives full lines, so cells beside the rectangle are dropped here.
    if (cellRect(row).intersects(content)) {
      const QModelIndex index = model()->index(row, 0, rootIndex());
      selection.select(index, index);
    }
  }
  selectionModel()->select(selection, command);
}

QRegion ProductView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) region += visualRect(model()->index(row, 0, rootIndex()));
  }
  return region;
}

void ProductView::updateGeometries() {
  // Rounds up so that a part-filled last line counts: 10 products in 4 columns make (10 + 3) / 4 =
  // 3 lines. The sums are 64-bit, and the range is cut to what the scroll bar's int can hold.
  const qint64 lines = (static_cast<qint64>(itemCount()) + columns() - 1) / columns();
  const qint64 contentHeight = lines * cell_.height();
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(cell_.height());
  bar->setPageStep(viewport()->height());
  bar->setRange(0, static_cast<int>(
                       std::clamp<qint64>(contentHeight - viewport()->height(), 0, std::numeric_limits<int>::max())));
  QAbstractItemView::updateGeometries();
}

void ProductView::paintEvent(QPaintEvent* event) {
  if (model() == nullptr) return;
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int offset = verticalOffset();
  const auto [first, end] = rowsBetween(area.top() + offset, area.bottom() + offset);
  QStyleOptionViewItem option;
  // The option is filled once for the whole pass; only its rectangle changes from cell to cell.
  initViewItemOption(&option);
  for (int row = first; row < end; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    option.rect = cellRect(row).translated(0, -offset);
    // A narrow update skips the cells of the same lines that lie outside it.
    if (!option.rect.intersects(area)) continue;
    delegate_->paint(&painter, option, index);
  }
}

}  // namespace quellix::app
