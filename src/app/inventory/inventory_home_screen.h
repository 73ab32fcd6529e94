#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/screens/inventory/inventory_home_state.h"
#include "core/state/state.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace quellix::app {

class ElidingLabel;
class InventoryLoadError;
class ProductListView;
class QuellCard;
class QuellEmptyState;
class QuellPagination;
class QuellSearchField;
class SummaryCardGrid;

// The inventory area's home: the four summary cards, the stock-action chips, the search with the
// import button, and the products one page of 30 at a time, all following the database. It writes
// nothing; every change happens on the screens it opens.
class InventoryScreen : public QWidget {
  Q_OBJECT

 public:
  explicit InventoryScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~InventoryScreen() override;

  const InventoryHomeState& state() const { return *state_; }
  QuellSearchField* searchField() const { return search_; }
  ProductListView* list() const { return list_; }
  QuellPagination* pagination() const { return pagination_; }
  QuellEmptyState* emptyState() const { return empty_; }
  InventoryLoadError* loadError() const { return error_; }
  // Stock value, expiring soon, low stock, product catalogue.
  const std::vector<QuellCard*>& summaryCards() const;
  const std::vector<ElidingLabel*>& summaryValues() const;
  bool cardsInOneRow() const;
  // Purchase invoice, quick purchase, adjustment, purchase return, sales return.
  const std::vector<QPushButton*>& actionChips() const { return chips_; }
  QPushButton* historyButton() const { return history_; }
  QToolButton* importButton() const { return import_; }
  QPushButton* addProductButton() const { return add_; }
  void choosePage(int page);

 private:
  QWidget* buildActions();
  QWidget* buildSearchBar();
  void watchList();
  void showSummary();
  void showProducts();

  ScreenContext context_;
  std::unique_ptr<InventoryHomeState> state_;
  std::vector<Subscription> subscriptions_;
  Subscription page_;
  Subscription count_;
  SummaryCardGrid* cards_ = nullptr;
  QStackedLayout* summaryArea_ = nullptr;
  QWidget* summaryLoading_ = nullptr;
  QLabel* summaryError_ = nullptr;
  QWidget* summaryErrorFace_ = nullptr;
  std::vector<QPushButton*> chips_;
  QPushButton* history_ = nullptr;
  QuellSearchField* search_ = nullptr;
  QToolButton* import_ = nullptr;
  QStackedLayout* listArea_ = nullptr;
  QWidget* listLoading_ = nullptr;
  InventoryLoadError* error_ = nullptr;
  QuellEmptyState* empty_ = nullptr;
  ProductListView* list_ = nullptr;
  QuellPagination* pagination_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace quellix::app
