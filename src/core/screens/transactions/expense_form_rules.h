#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/expense.h"
#include "core/util/date_time.h"

namespace quellix {

// How the expense form turns what was typed into the expense it hands to the service.
class ExpenseFormRules {
 public:
  struct Input {
    std::string orgId;
    DateTime date;
    std::string amount;
    std::string tax;
    std::string payeeName;
    std::string referenceNumber;
    std::string notes;
    int64_t expenseLedgerId = 0;
    int64_t paymentLedgerId = 0;
  };

  // The only check made while the form validates: an empty amount is required. Blanks and letters
  // pass here and fail when the expense is built.
  static bool amountMissing(std::string_view amount) { return amount.empty(); }

  // The expense as typed: no number (the service gives one), the amount read as a decimal number
  // (throws "Invalid number" when it is not a finite one), the tax 0 when empty or not a number,
  // payee, reference and notes exactly as typed and absent when empty.
  static Expense buildExpense(const Input& input);

  // The tax field as saved: 0 when empty or not a finite number.
  static double taxOf(std::string_view text);
};

}  // namespace quellix
