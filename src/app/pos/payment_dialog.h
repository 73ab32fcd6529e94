#pragma once

#include <QFrame>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/formatting/money_format.h"
#include "core/screens/pos/payment_dialog_state.h"
#include "core/state/state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quellix {
class AppLocalizations;
struct Invoice;
}  // namespace quellix

namespace quellix::app {

class QuellDialogOverlay;
class QuellDropdown;

// The last step of a sale: the cashier splits the amount over payment rows, sees what is paid,
// left on credit or handed back, and confirms. Confirming sells the cart; the dialog then closes,
// says so in a toast and offers the receipt (at once with "Confirm & Print").
class PaymentDialog : public QFrame {
  Q_OBJECT

 public:
  PaymentDialog(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                double amountToCollect, QWidget* parent = nullptr);

  // Opens the dialog over the window `context` sits in; closing it before confirming changes nothing.
  static QuellDialogOverlay* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n, double amountToCollect);

  const PaymentDialogState& state() const { return state_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* confirmAndPrintButton() const { return confirmAndPrint_; }
  QPushButton* addSplitPaymentButton() const { return addSplit_; }
  QToolButton* closeButton() const { return close_; }
  QLabel* totalPaidLabel() const { return totalPaid_; }
  QLabel* balanceDueLabel() const { return balanceDue_; }
  QLabel* changeReturnLabel() const { return change_; }
  QWidget* creditNotice() const { return creditNotice_; }
  QLabel* customerNameLabel() const { return customerName_; }
  // A row's widgets, in row order.
  struct RowWidgets {
    QuellDropdown* method = nullptr;
    QuellDropdown* account = nullptr;  // bank and cheque rows only
    QLineEdit* amount = nullptr;
    QLabel* refusal = nullptr;
    QToolButton* remove = nullptr;  // while there are two rows or more
    QWidget* accountPrompt = nullptr;  // bank and cheque rows: shown while the row lacks an account
  };
  const std::vector<RowWidgets>& rowWidgets() const { return rowWidgets_; }

 private:
  void loadInitialState();
  // Stores a bank account of the typed name among the cash and bank accounts and gives it to the
  // rows that lack one.
  void addBankAccount(const QString& name);
  void rebuildRows();
  QWidget* buildRow(size_t index);
  void refreshFigures();
  void fitRows();
  bool hasCustomer() const;
  void processPayment(bool print);
  // What follows a recorded sale, once the dialog has closed: the toasts and the receipt.
  static void offerReceipt(QWidget* window, ProviderContainer& container, const ThemeData& theme,
                           const AppLocalizations& l10n, const Invoice& invoice, bool print);

  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  PaymentDialogState state_;
  MoneyFormat money_;
  std::vector<Subscription> subscriptions_;

  QScrollArea* body_;
  QToolButton* close_;
  QLabel* customerBadge_;
  QLabel* customerName_;
  QLabel* totalPaid_;
  QWidget* balanceRow_;
  QLabel* balanceDue_;
  QWidget* changeRow_;
  QLabel* change_;
  QScrollArea* rowsScroll_;
  QWidget* rowsHost_;
  QVBoxLayout* rows_;
  std::vector<RowWidgets> rowWidgets_;
  QPushButton* addSplit_;
  QWidget* creditNotice_;
  QPushButton* confirm_;
  QPushButton* confirmAndPrint_;
};

}  // namespace quellix::app
