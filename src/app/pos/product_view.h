#pragma once

#include <QListView>

#include "core/screens/pos/pos_grid_layout.h"
#include "core/screens/pos/pos_view_mode.h"

namespace quellix::app {

class ProductDelegate;

// The product area: a grid of cards whose columns follow the width, or a list of rows. One view
// over the model; it never makes a widget per product.
class ProductView : public QListView {
  Q_OBJECT

 public:
  // Cards laid out per step: more than a large window shows.
  static constexpr int kLayoutBatch = 200;

  ProductView(ProductDelegate* delegate, QWidget* parent = nullptr);

  void setMode(PosViewMode mode);
  PosViewMode mode() const { return mode_; }
  const PosGridLayout& gridLayout() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();

  ProductDelegate* delegate_;
  PosViewMode mode_ = PosViewMode::grid;
  PosGridLayout layout_;
};

}  // namespace quellix::app
