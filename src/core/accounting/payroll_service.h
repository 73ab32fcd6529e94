#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/payroll_run.h"
#include "core/model/employee.h"
#include "core/model/payroll_entry.h"
#include "core/util/clock.h"
#include "core/util/subscription.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;

// Employees and payroll runs: each run is one salary payment of one employee for one month,
// stored as a `PayrollEntry` together with its journal entry "PAYROLL-" + the entry's id.
class PayrollService {
 public:
  // The net may differ from gross less deductions by less than this (the order of subtraction).
  static constexpr double kNetTolerance = 0.01;

  PayrollService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                 std::shared_ptr<const AuthService> auth, const Clock& clock);

  // Checks the run, then stores the payroll entry and posts Dr "Salary Expense" gross, Cr the
  // paying ledger net, Cr "TDS Payable" the tax and Cr "Other Deductions Payable" the other
  // deductions, in one write transaction. Returns the stored entry with its journal entry id.
  PayrollEntry processPayroll(const PayrollRun& run);

  // Stores the employee (new or changed) with `updatedAt` now.
  void saveEmployee(Employee& employee);
  // Every employee of the organisation, active or not, in storage order.
  std::vector<Employee> getEmployees(const std::string& orgId) const;
  // The organisation's payroll entries, newest payment date first.
  std::vector<PayrollEntry> getPayrollEntries(const std::string& orgId) const;

  // Tells `onList` the list at once, then again after every change of the organisation's rows.
  Subscription watchEmployees(const std::string& orgId, std::function<void(std::vector<Employee>)> onList) const;
  Subscription watchPayrollEntries(const std::string& orgId,
                                   std::function<void(std::vector<PayrollEntry>)> onList) const;

 private:
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
