#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/ledger.h"
#include "core/model/vendor.h"
#include "core/util/date_time.h"

class QLabel;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDialogOverlay;
class QuellDropdown;

// Records one payment to a vendor: from a cash or bank ledger (a cash one chosen at first), an
// amount above 0, on a date (now by default), with an optional note. The dialog's answer is true
// once a payment is stored; the opener then refreshes its lists.
class VendorPaymentDialog : public QWidget {
  Q_OBJECT

 public:
  VendorPaymentDialog(const ScreenContext& context, Vendor vendor, QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen, const Vendor& vendor,
                                  std::function<void(bool paid)> done);

  const std::vector<Ledger>& paymentLedgers() const { return ledgers_; }
  std::optional<Ledger> selectedLedger() const;
  void chooseLedger(int index);
  DateTime paymentDate() const { return date_; }
  void setPaymentDate(const DateTime& date);

  CustomTextField* amountField() const { return amount_; }
  CustomTextField* dateField() const { return dateField_; }
  CustomTextField* notesField() const { return notes_; }
  QuellDropdown* ledgerDropdown() const { return dropdown_; }
  QLabel* ledgerError() const { return ledgerError_; }
  QLabel* balanceLabel() const { return balance_; }
  CustomButton* payButton() const { return pay_; }
  QWidget* cancelButton() const { return cancel_; }

  // What "Pay" does: checks the form, then records the payment.
  void savePayment();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadPaymentLedgers();
  void buildDropdown();
  void makePayButton(bool busy);
  void pickDate();

  ScreenContext context_;
  Vendor vendor_;
  std::vector<Ledger> ledgers_;
  std::optional<size_t> selected_;
  DateTime date_;
  QLabel* balance_ = nullptr;
  QWidget* dropdownHolder_ = nullptr;
  QuellDropdown* dropdown_ = nullptr;
  QLabel* ledgerError_ = nullptr;
  CustomTextField* amount_ = nullptr;
  CustomTextField* dateField_ = nullptr;
  CustomTextField* notes_ = nullptr;
  QWidget* payHolder_ = nullptr;
  CustomButton* pay_ = nullptr;
  QWidget* cancel_ = nullptr;
};

}  // namespace quellix::app
