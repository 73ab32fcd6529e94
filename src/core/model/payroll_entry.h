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

// One salary payment to one employee for one month. Never changed once posted.
struct PayrollEntry {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  int64_t employeeId = 0;
  DateTime date;
  std::string salaryMonth;  // free text, proposed as "yyyy-MM"
  double grossSalary = 0;
  double deductedTax = 0;
  double otherDeductions = 0;
  double netAmount = 0;  // gross less tax less other deductions
  int64_t paymentLedgerId = 0;
  std::optional<int64_t> journalEntryId;
  std::optional<std::string> notes;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static PayrollEntry fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<PayrollEntry>> schema();
};

class PayrollEntryQuery : public db::QueryBuilder<PayrollEntry, PayrollEntryQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  PayrollEntryQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  PayrollEntryQuery& sortByDateDesc() { return sortByDesc("date"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::PayrollEntry> {
  using type = quellix::PayrollEntryQuery;
};
