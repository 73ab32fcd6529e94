#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// An expense charged to an expense ledger and paid from a payment ledger; its number is unique
// within the organisation.
struct Expense {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string expenseNumber;
  DateTime date;
  double amount = 0;  // before tax
  int64_t expenseLedgerId = 0;
  int64_t paymentLedgerId = 0;  // credited with amount plus tax
  double taxAmount = 0;
  std::optional<std::string> payeeName;
  std::optional<std::string> referenceNumber;
  std::optional<std::string> notes;
  std::optional<int64_t> journalEntryId;
  bool isCancelled = false;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static Expense fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Expense>> schema();
};

class ExpenseQuery : public db::QueryBuilder<Expense, ExpenseQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  ExpenseQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  // Expenses not voided.
  ExpenseQuery& isCancelledEqualTo() { return equalTo("isCancelled", false); }
  ExpenseQuery& expenseNumberContains(const std::string& text) { return contains("expenseNumber", text, false); }
  ExpenseQuery& payeeNameContains(const std::string& text) { return contains("payeeName", text, false); }
  ExpenseQuery& notesContains(const std::string& text) { return contains("notes", text, false); }
  // Expenses carrying tax: strictly above 0.
  ExpenseQuery& taxAmountGreaterThan() { return greaterThan("taxAmount", 0.0); }
  ExpenseQuery& dateGreaterThan(const DateTime& date) { return greaterThan("date", date); }
  ExpenseQuery& dateLessThan(const DateTime& date) { return lessThan("date", date); }
  ExpenseQuery& sortByDateDesc() { return sortByDesc("date"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Expense> {
  using type = quellix::ExpenseQuery;
};
