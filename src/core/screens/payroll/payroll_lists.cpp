/*
 * Turns the dashboard's search field into filtered lists of employees and payroll entries.
 * payrollSearchOf yields the optional text that the two list functions take, and none there means
 * no filtering. No state is kept: rows and employees are returned as copies, so they outlive the
 * input vectors.
 */
#include "core/screens/payroll/payroll_lists.h"

#include <unordered_map>
#include <utility>

#include "core/util/case_fold.h"
#include "core/screens/payroll/payroll_run_figures.h"

namespace quellix {

std::optional<std::string> payrollSearchOf(std::string_view fieldText) {
  // trimmedPayrollText returns a view into the field's text, so it is copied to let the result
  // outlive that text.
  std::string trimmed(trimmedPayrollText(fieldText));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::vector<Employee> filterPayrollEmployees(const std::vector<Employee>& employees,
                                             const std::optional<std::string>& search) {
  if (!search) return employees;
  std::vector<Employee> kept;
  for (const Employee& employee : employees) {
    if (containsIgnoringCase(employee.name, *search) ||
        (employee.jobTitle && containsIgnoringCase(*employee.jobTitle, *search))) {
      kept.push_back(employee);
    }
  }
  return kept;
}

std::vector<PayrollHistoryRow> payrollHistoryRows(const std::vector<PayrollEntry>& entries,
                                                  const std::vector<Employee>& employees,
                                                  const std::optional<std::string>& search) {
  std::unordered_map<int64_t, const Employee*> byId;
  // emplace keeps the first employee if an id occurs twice. The pointers stay valid because the
  // vector is not changed here.
  for (const Employee& employee : employees) byId.emplace(employee.id, &employee);
  std::vector<PayrollHistoryRow> rows;
  for (const PayrollEntry& entry : entries) {
    const auto found = byId.find(entry.employeeId);
    std::optional<std::string> name;
    if (found != byId.end()) name = found->second->name;
    // An entry whose employee is not found is matched as if its name were empty, so its salary
    // month can still keep it.
    if (search && !containsIgnoringCase(name.value_or(""), *search) &&
        entry.salaryMonth.find(*search) == std::string::npos) {
      continue;
    }
    rows.push_back({entry, std::move(name)});
  }
  return rows;
}

}  // namespace quellix
