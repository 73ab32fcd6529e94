#pragma once

#include <QWidget>
#include <memory>

#include "app/shell/screen_context.h"
#include "core/screens/inventory/stock_history.h"

class QListView;
class QStackedLayout;
class QToolButton;

namespace quellix::app {

class QuellPagination;
class StockHistoryDelegate;
class StockHistoryModel;

// The stock movement history ("/inventory/history"): every movement newest first, grouped by
// day, filtered by type, product and dates, fifty to a page. It only reads.
class InventoryHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  explicit InventoryHistoryScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~InventoryHistoryScreen() override;

  StockHistory& history() { return *history_; }
  QListView* list() const { return list_; }
  StockHistoryModel* model() const { return model_; }
  QuellPagination* pagination() const { return pagination_; }
  QWidget* content() const;  // the shown one of loading, error, list and empty view
  QWidget* emptyView() const { return empty_; }
  QWidget* filterBar() const { return chips_; }
  QWidget* activeFilters() const { return active_; }

 private:
  void redraw();
  void rebuildChips();
  void rebuildActiveFilters();
  void rebuildEmpty();
  void pickRange();
  void showProductMenu();

  ScreenContext context_;
  std::unique_ptr<StockHistory> history_;
  QWidget* clearButton_ = nullptr;
  QWidget* chips_ = nullptr;
  QWidget* active_ = nullptr;
  QToolButton* productButton_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* error_ = nullptr;
  QWidget* empty_ = nullptr;
  QListView* list_ = nullptr;
  StockHistoryModel* model_ = nullptr;
  StockHistoryDelegate* delegate_ = nullptr;
  QuellPagination* pagination_ = nullptr;
};

}  // namespace quellix::app
