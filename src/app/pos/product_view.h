#pragma once

#include <QAbstractItemView>

#include "core/screens/pos/pos_grid_layout.h"
#include "core/screens/pos/pos_view_mode.h"

namespace quellix::app {

class ProductDelegate;

// The product area: a grid of cards whose columns follow the width, or a list of rows. One view
// over the model; it never makes a widget per product. Every card has the same size, so a card's
// place is worked out from its row number: opening, searching or selling over a catalogue of any
// size lays nothing out per product and paints only the cards in sight.
class ProductView : public QAbstractItemView {
  Q_OBJECT

 public:
  ProductView(ProductDelegate* delegate, QWidget* parent = nullptr);

  void setMode(PosViewMode mode);
  PosViewMode mode() const { return mode_; }
  const PosGridLayout& gridLayout() const { return layout_; }

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  int columns() const { return mode_ == PosViewMode::grid ? layout_.columns : 1; }
  int itemCount() const;
  // The rectangle of `row` in the content, before scrolling.
  QRect cellRect(int row) const;
  // The first and one past the last row whose cells meet content heights [top, bottom].
  std::pair<int, int> rowsBetween(int top, int bottom) const;

  ProductDelegate* delegate_;
  PosViewMode mode_ = PosViewMode::grid;
  PosGridLayout layout_;
  QSize cell_{1, 1};  // one step of the grid, or one list row across the width
};

}  // namespace quellix::app
