/*
 * Holds the payment rows of a sale and works out what is paid, still due or given back.
 * loadAccounts creates the first row, the setters then edit rows by index, and plan turns them
 * into the allocations to record. Amounts are added and compared in whole cents, and become
 * doubles only at the edges. plan looks at neither refusals nor missing accounts, so call
 * amountRefusal and needsAccount before relying on it.
 */
#include "core/screens/pos/payment_dialog_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/accounting/well_known_accounts.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/decimal_entry.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

std::string_view trimmedPaymentText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

struct PaymentAmountReading {
  int64_t cents = 0;
  std::string refusal;
};

// A plain decimal is the amount, in cents rounded half away from zero on its digits as typed. A
// text that is no number at all counts as 0, as a blank field does. A number that cannot be paid
// (negative, NaN, Infinity, too large, or written with an exponent) is refused with the reason:
// taken as 0 it would record a sale the cashier did not mean.
PaymentAmountReading readPaymentAmount(std::string_view text, const AppLocalizations& l10n) {
  std::string_view body = trimmedPaymentText(text);
  // DecimalEntry takes "+" for a non-number, so one leading plus is dropped to let "+5" count as
  // 5. A lone "+" then reads as blank.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  if (body.empty()) return {};
  const DecimalEntry entry = DecimalEntry::parse(body, /*allowNegative=*/false, &l10n);
  if (entry.value) {
    // Converts the typed digits rather than entry.value, so binary rounding cannot shift a half
    // cent. A number with no cents value is refused.
    if (const std::optional<int64_t> cents = money::centsFromDecimalText(body)) return {*cents, {}};
    return {0, std::string(l10n.enterFiniteAmount())};
  }
  // DecimalEntry gave no value, so from_chars now separates numbers that cannot be paid from plain
  // words. It must consume the whole text: "12abc" and "-" count as 0, "1e5" and "-5" get
  // DecimalEntry's reason, and "inf" and "1e999" the finite-amount one.
  double number = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), number);
  const bool isNumber = end == body.data() + body.size() &&
                        (error == std::errc() || error == std::errc::result_out_of_range);
  if (!isNumber) return {};
  if (error != std::errc() || !std::isfinite(number)) return {0, std::string(l10n.enterFiniteAmount())};
  return {0, entry.refusal};
}

bool takesAccount(PaymentMethod method) { return method == PaymentMethod::bank || method == PaymentMethod::cheque; }

}  // namespace

// Only the address of l10n is kept, so the localizations must outlive this object.
PaymentDialogState::PaymentDialogState(double amountToCollect, const AppLocalizations& l10n)
    : collectCents_(money::toCents(amountToCollect)), l10n_(&l10n) {}

void PaymentDialogState::addRow(int64_t cents) {
  Row row;
  row.allocation.method = PaymentMethod::cash;
  row.allocation.amount = money::fromCents(cents);
  row.amountText = amountFieldText(row.allocation.amount);
  rows_.push_back(std::move(row));
}

void PaymentDialogState::loadAccounts(std::vector<Ledger> ledgers) {
  accounts_ = std::move(ledgers);
  // Loading the accounts again keeps the rows already entered. The first row proposes the full
  // amount in cash.
  if (rows_.empty()) addRow(collectCents_);
}

// The new row proposes what is still open: with 100 to collect and 60 entered it starts at 40, and
// at 0 when nothing is due.
void PaymentDialogState::addSplitPayment() { addRow(std::max<int64_t>(0, dueCents())); }

void PaymentDialogState::removeRow(size_t index) {
  // The last row cannot be removed, and an index out of range is ignored.
  if (rows_.size() < 2 || index >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PaymentDialogState::setMethod(size_t index, PaymentMethod method) {
  if (index >= rows_.size()) return;
  PaymentAllocation& allocation = rows_[index].allocation;
  allocation.method = method;
  // An account already chosen is kept, so going from bank to cheque does not lose it. Otherwise
  // the first ledger not named as cash is proposed, and with none the row waits for addAccount or
  // setAccount.
  if (!takesAccount(method) || allocation.ledgerId) return;
  const auto bank = std::find_if(accounts_.begin(), accounts_.end(),
                                 [](const Ledger& ledger) { return ledger.name != accounts::kCash; });
  if (bank != accounts_.end()) allocation.ledgerId = bank->id;
}

bool PaymentDialogState::rowNeedsAccount(size_t index) const {
  if (index >= rows_.size()) return false;
  const PaymentAllocation& allocation = rows_[index].allocation;
  return takesAccount(allocation.method) && allocation.amount > 0 && !allocation.ledgerId;
}

bool PaymentDialogState::needsAccount() const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rowNeedsAccount(i)) return true;
  }
  return false;
}

void PaymentDialogState::addAccount(const Ledger& ledger) {
  accounts_.push_back(ledger);
  // Rows still waiting for an account take the new one at once; rows with an account keep theirs.
  for (Row& row : rows_) {
    if (takesAccount(row.allocation.method) && !row.allocation.ledgerId) row.allocation.ledgerId = ledger.id;
  }
}

void PaymentDialogState::setAccount(size_t index, int64_t ledgerId) {
  if (index < rows_.size()) rows_[index].allocation.ledgerId = ledgerId;
}

void PaymentDialogState::setAmountText(size_t index, std::string_view text) {
  if (index >= rows_.size()) return;
  const PaymentAmountReading reading = readPaymentAmount(text, *l10n_);
  // The text is stored as typed even when refused, so the field does not change under the cashier.
  // The refused amount counts as 0, and a later valid text clears the refusal.
  rows_[index].amountText = std::string(text);
  rows_[index].allocation.amount = money::fromCents(reading.cents);
  rows_[index].refusal = reading.refusal;
}

int64_t PaymentDialogState::paidCents() const {
  int64_t total = 0;
  // Adding cents keeps the total exact, where 0.1 + 0.2 in doubles would not equal 0.3.
  for (const Row& row : rows_) total += money::toCents(row.allocation.amount);
  return total;
}

double PaymentDialogState::totalPaid() const { return money::fromCents(paidCents()); }

double PaymentDialogState::balanceDue() const { return money::fromCents(std::max<int64_t>(0, dueCents())); }

double PaymentDialogState::changeReturn() const { return money::fromCents(std::max<int64_t>(0, -dueCents())); }

std::string PaymentDialogState::amountRefusal() const {
  for (const Row& row : rows_) {
    if (!row.refusal.empty()) return row.refusal;
  }
  return {};
}

// Change is not recorded as payment, so on overpayment the rows are used in order until the amount
// to collect is covered. With 100 to collect and rows of 70 and 50, they become 70 and 30.
// Otherwise the rows go in unchanged, even those of 0.
PaymentPlan PaymentDialogState::plan() const {
  PaymentPlan plan;
  if (dueCents() < 0) {
    plan.amountPaid = money::fromCents(collectCents_);
    int64_t remaining = collectCents_;
    for (const Row& row : rows_) {
      if (remaining <= 0) break;
      const int64_t taken = std::min(money::toCents(row.allocation.amount), remaining);
      plan.allocations.push_back(row.allocation.copyWith(std::nullopt, money::fromCents(taken)));
      remaining -= taken;
    }
  } else {
    plan.amountPaid = totalPaid();
    for (const Row& row : rows_) plan.allocations.push_back(row.allocation);
  }
  // Counts the allocations, not the rows: with 50 to collect, rows of 70 and 50 leave one
  // allocation of 50, and its method is the plan's.
  plan.method = plan.allocations.size() == 1 ? plan.allocations.front().method : PaymentMethod::split;
  return plan;
}

std::string PaymentDialogState::amountFieldText(double amount) { return fixedDoubleText(amount, 2); }

}  // namespace quellix
