#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/model/payment_allocation.h"
#include "core/util/money.h"

namespace quellix {

class AppLocalizations;

// What the payment dialog hands to the cart: the amount paid now, the allocations that make it up
// and the cart's payment method.
struct PaymentPlan {
  double amountPaid = 0;
  std::vector<PaymentAllocation> allocations;
  PaymentMethod method = PaymentMethod::cash;
};

// The payment dialog's rows and figures for one amount to collect, without any widget. The rows
// are what the cashier typed; the totals, the change, the credit rule and the plan handed to the
// cart are derived from them on every read. Every figure is whole cents: a typed amount with more
// than two decimals is rounded half away from zero as typed (999.995 pays 1000.00), and paid,
// remaining, change and the capping are counted in cents, as the cart checks them.
class PaymentDialogState {
 public:
  // The methods a row offers, in order (credit and split are the dialog's own results).
  static constexpr std::array<PaymentMethod, 5> kOfferedMethods = {PaymentMethod::cash, PaymentMethod::bank,
                                                                   PaymentMethod::cheque, PaymentMethod::upi,
                                                                   PaymentMethod::other};

  struct Row {
    PaymentAllocation allocation;
    std::string amountText;  // as the field shows it
    std::string refusal;     // why the text cannot be paid, empty when it can
  };

  // `l10n` gives the texts of the refusals and must outlive the state.
  PaymentDialogState(double amountToCollect, const AppLocalizations& l10n);

  // The accounts bank and cheque rows offer, once loaded; the first row (cash, the whole amount)
  // comes with them, unless rows were added meanwhile.
  void loadAccounts(std::vector<Ledger> ledgers);

  // Appends a cash row for what is still due (0 when nothing is).
  void addSplitPayment();
  // Removes a row while at least two are left.
  void removeRow(size_t index);
  // A bank or cheque row without an account takes the first account other than the cash ledger
  // (money into a bank is not cash); leaving bank or cheque keeps the row's account for a later
  // switch back.
  void setMethod(size_t index, PaymentMethod method);
  void setAccount(size_t index, int64_t ledgerId);
  // The text typed into a row's amount field, paid in whole cents. A text that is not a number
  // counts as 0; a negative or non-finite amount, or one in exponent form, is refused and blocks
  // confirmation.
  void setAmountText(size_t index, std::string_view text);

  double amountToCollect() const { return money::fromCents(collectCents_); }
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Ledger>& accounts() const { return accounts_; }
  bool isProcessing() const { return processing_; }
  void setProcessing(bool processing) { processing_ = processing; }

  double totalPaid() const;
  // What stays unpaid (credit), else 0.
  double balanceDue() const;
  // What the cashier hands back, else 0.
  double changeReturn() const;
  // Something is left on credit and nobody is named to owe it.
  bool isCreditBlocked(bool hasCustomer) const { return dueCents() > 0 && !hasCustomer; }
  // The first row's refusal, empty when every amount can be paid.
  std::string amountRefusal() const;
  // A bank or cheque row with an amount but no account: recorded, it would land in Cash, which
  // the cashier did not choose. The row asks for an account instead.
  bool rowNeedsAccount(size_t index) const;
  bool needsAccount() const;
  bool canConfirm(bool hasCustomer) const {
    return !processing_ && !isCreditBlocked(hasCustomer) && amountRefusal().empty() && !needsAccount();
  }
  // An account added from the dialog: offered from now on, and taken by the rows that lack one.
  void addAccount(const Ledger& ledger);

  // The rows as the cart takes them: with change due, capped in their order to the amount to
  // collect (rows past it dropped); one allocation keeps its method, none or several are a split.
  PaymentPlan plan() const;

  // A row's amount as its field first shows it: its cents, with two decimals ("150.00").
  static std::string amountFieldText(double amount);

 private:
  void addRow(int64_t cents);
  int64_t paidCents() const;
  int64_t dueCents() const { return collectCents_ - paidCents(); }

  int64_t collectCents_;
  const AppLocalizations* l10n_;
  std::vector<Row> rows_;
  std::vector<Ledger> accounts_;
  bool processing_ = false;
};

}  // namespace quellix
