#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/date_time.h"

namespace quellix {

// What the payroll-run screen passes for one salary payment.
struct PayrollRun {
  std::string orgId;
  int64_t employeeId = 0;
  DateTime date;             // the payment date, also the journal entry's
  std::string salaryMonth;   // free text naming the month paid
  double grossSalary = 0;
  double deductedTax = 0;      // credited to "TDS Payable"
  double otherDeductions = 0;  // credited to "Other Deductions Payable"
  double netAmount = 0;        // paid from `paymentLedgerId`
  int64_t paymentLedgerId = 0;
  std::optional<std::string> notes;
};

}  // namespace quellix
