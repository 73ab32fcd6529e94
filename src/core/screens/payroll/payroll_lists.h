#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/employee.h"
#include "core/model/payroll_entry.h"

namespace quellix {

// The dashboard's search text: the trimmed text of the field, none when that is empty.
std::optional<std::string> payrollSearchOf(std::string_view fieldText);

// The employees whose name or job title contains the search in any letter case, in list order.
std::vector<Employee> filterPayrollEmployees(const std::vector<Employee>& employees,
                                             const std::optional<std::string>& search);

// One row of the payroll history: the entry and its employee's name (none when not found).
struct PayrollHistoryRow {
  PayrollEntry entry;
  std::optional<std::string> employeeName;
};

// The history rows in entry order, each matched to its employee by id; with a search, only those
// whose employee name contains it in any case, or whose salary month contains it exactly as typed.
std::vector<PayrollHistoryRow> payrollHistoryRows(const std::vector<PayrollEntry>& entries,
                                                  const std::vector<Employee>& employees,
                                                  const std::optional<std::string>& search);

}  // namespace quellix
