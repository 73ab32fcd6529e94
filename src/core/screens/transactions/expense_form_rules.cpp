/*
 * Builds an expense from the strings typed into the form. Amount and tax go through the same
 * decimal parser but part ways on bad input: an unreadable amount throws and no expense results,
 * while an unreadable tax counts as 0.
 */
#include "core/screens/transactions/expense_form_rules.h"

#include <cmath>

#include "core/util/error.h"
#include "core/screens/vouchers/voucher_amount.h"

namespace quellix {

namespace {

// Only a text of length zero becomes absent; a single blank is kept as typed.
std::optional<std::string> typedOrAbsent(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

double ExpenseFormRules::taxOf(std::string_view text) {
  const std::optional<double> tax = VoucherAmount::parseDecimal(text);
  // The presence test must come first, as it guards the dereference in the finite test.
  return tax && std::isfinite(*tax) ? *tax : 0.0;
}

Expense ExpenseFormRules::buildExpense(const Input& input) {
  const std::optional<double> amount = VoucherAmount::parseDecimal(input.amount);
  // NaN or Infinity would post an entry no balance check can hold.
  if (!amount || !std::isfinite(*amount)) throw Error("Invalid number");
  Expense expense;
  expense.orgId = input.orgId;
  expense.date = input.date;
  expense.amount = *amount;
  expense.expenseLedgerId = input.expenseLedgerId;
  expense.paymentLedgerId = input.paymentLedgerId;
  expense.taxAmount = taxOf(input.tax);
  expense.payeeName = typedOrAbsent(input.payeeName);
  expense.referenceNumber = typedOrAbsent(input.referenceNumber);
  expense.notes = typedOrAbsent(input.notes);
  expense.isCancelled = false;
  return expense;
}

}  // namespace quellix
