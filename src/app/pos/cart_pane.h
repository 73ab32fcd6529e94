#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/model/customer.h"
#include "core/state/state.h"

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quellix {
class AppLocalizations;
class CartNotifier;
struct CartState;
}  // namespace quellix

namespace quellix::app {

class CustomerOptionModel;
class CustomerOptionPanel;
class DiscountControlsWidget;
class TaxControlsWidget;
class QuellDialogOverlay;

// The right-hand pane of the point of sale: the one cart of the program with its customer, lines,
// discount, tax, totals and held carts. It keeps no state of its own beyond the customer text.
class CartPane : public QFrame {
  Q_OBJECT

 public:
  CartPane(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
           QWidget* parent = nullptr);

  // The payment dialog connects here; while no handler is set "Process Payment" stays disabled.
  // The handler gets the amount due (the grand total).
  void setPaymentHandler(std::function<void(double amountDue)> handler);
  // The customer dialogs of the parties screens connect here; without them their buttons are hidden.
  void setAddCustomerHandler(std::function<void(std::function<void(const Customer&)> added)> handler);
  void setCustomerHistoryHandler(std::function<void(const Customer&)> handler);

  QuellDialogOverlay* showHeldOrders();

  QLineEdit* customerField() const { return customerField_; }
  QCompleter* customerCompleter() const { return completer_; }
  CustomerOptionPanel* customerOptionPanel() const { return customerPanel_; }
  QToolButton* holdButton() const { return hold_; }
  QToolButton* recallButton() const { return recall_; }
  QToolButton* clearButton() const { return clear_; }
  QToolButton* addCustomerButton() const { return addCustomer_; }
  QPushButton* historyButton() const { return history_; }
  QPushButton* payButton() const { return pay_; }
  DiscountControlsWidget* discountControls() const { return discount_; }
  TaxControlsWidget* taxControls() const { return tax_; }
  QWidget* linesHost() const { return linesHost_; }
  QLabel* totalLabel() const { return totalValue_; }

 private:
  void rebuild();
  void rebuildLines(const CartState& cart);
  void mirrorCustomer(const CartState& cart);
  void customerEdited(const QString& text);
  void openQuantityDialog(const std::string& lineId, double quantity);

  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  CartNotifier& cart_;
  std::vector<Subscription> subscriptions_;
  std::function<void(double)> onPay_;
  std::function<void(std::function<void(const Customer&)>)> onAddCustomer_;
  std::function<void(const Customer&)> onHistory_;

  QToolButton* recall_;
  QToolButton* hold_;
  QToolButton* clear_;
  QLineEdit* customerField_;
  QToolButton* addCustomer_;
  QCompleter* completer_;
  CustomerOptionModel* customerOptions_;
  CustomerOptionPanel* customerPanel_;
  QFrame* customerDetails_;
  QLabel* customerDetailText_;
  QPushButton* history_;
  QWidget* linesHost_;
  QVBoxLayout* lines_;
  QLabel* empty_;
  DiscountControlsWidget* discount_;
  TaxControlsWidget* tax_;
  QLabel* subtotalValue_;
  QWidget* discountRow_;
  QLabel* discountValue_;
  QWidget* taxRow_;
  QLabel* taxLabel_;
  QLabel* taxValue_;
  QLabel* totalValue_;
  QPushButton* pay_;
};

}  // namespace quellix::app
