#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/ledger.h"
#include "core/state/state.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace quellix::app {

class AccountCardDelegate;
class AccountCardModel;
class TappableListView;

// The organisation's cash and bank accounts as cards under three totals (net liquidity, cash,
// bank). Accounts are added, edited and deleted through the account dialog; a tap on a card
// opens its statement. The list is read once and again on every refresh, which rebuilds the
// accounting service.
class CashAndBankDashboardScreen : public QWidget {
  Q_OBJECT

 public:
  explicit CashAndBankDashboardScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~CashAndBankDashboardScreen() override;

  // Discards and rebuilds the accounting service; the accounts are read again.
  void refresh();

  const std::vector<Ledger>& accounts() const { return accounts_; }
  QLabel* stateLabel() const { return stateText_; }
  QLabel* totalLabel(int index) const { return totals_.at(static_cast<size_t>(index)); }
  QWidget* summary() const { return summary_; }
  QWidget* emptyState() const { return empty_; }
  TappableListView* grid() const { return grid_; }
  QPushButton* addButton() const { return add_; }
  QToolButton* refreshButton() const { return refreshButton_; }

  void openAddDialog();
  void openEditDialog(int row);
  void openStatement(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followOrganization();
  void loadAccounts();
  void layoutSummary();
  void layoutGrid();

  ScreenContext context_;
  std::optional<std::string> orgId_;
  std::vector<Ledger> accounts_;
  std::vector<Subscription> watches_;
  QStackedWidget* body_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* stateText_ = nullptr;
  QScrollArea* page_ = nullptr;
  QWidget* summary_ = nullptr;
  QHBoxLayout* summaryRow_ = nullptr;
  QScrollArea* summaryScroller_ = nullptr;
  std::vector<QWidget*> summaryCards_;
  std::vector<QLabel*> totals_;
  QToolButton* refreshButton_ = nullptr;
  QWidget* empty_ = nullptr;
  TappableListView* grid_ = nullptr;
  AccountCardModel* model_ = nullptr;
  AccountCardDelegate* delegate_ = nullptr;
  QPushButton* add_ = nullptr;
};

}  // namespace quellix::app
