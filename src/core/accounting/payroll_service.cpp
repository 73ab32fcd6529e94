#include "core/accounting/payroll_service.h"

#include <cmath>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/well_known_accounts.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/money.h"

namespace quellix {

namespace {

JournalLine line(int64_t ledgerId, double debit, double credit, std::string description) {
  JournalLine l;
  l.ledgerId = ledgerId;
  l.debit = debit;
  l.credit = credit;
  l.description = std::move(description);
  return l;
}

}  // namespace

PayrollService::PayrollService(std::shared_ptr<LocalStorageService> storage,
                               std::shared_ptr<AccountingService> accounting, std::shared_ptr<const AuthService> auth,
                               const Clock& clock)
    : storage_(std::move(storage)), accounting_(std::move(accounting)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_ || !accounting_) throw Error("The payroll service needs the database and accounting services.");
}

PayrollEntry PayrollService::processPayroll(const PayrollRun& run) {
  db::Database& db = storage_->database();
  const auto employee = db.collection<Employee>().get(run.employeeId);
  if (!employee) throw Error("Employee not found");
  for (const double amount : {run.grossSalary, run.deductedTax, run.otherDeductions, run.netAmount}) {
    if (!std::isfinite(amount) || amount < 0) throw Error("Salary amounts must be numbers that are not negative.");
  }
  // A cent or more apart is a different net; less is only the order the screen subtracted in.
  const double expectedNet = run.grossSalary - run.deductedTax - run.otherDeductions;
  if (!(std::fabs(run.netAmount - expectedNet) < kNetTolerance - 1e-9)) {
    throw Error("Net amount does not equal Gross - Deductions");
  }
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());
  const auto salaryLedger = accounting_->findLedgerByName(run.orgId, accounts::kSalaryExpense);
  const auto tdsLedger = accounting_->findLedgerByName(run.orgId, accounts::kTdsPayable);
  if (!salaryLedger) throw Error("System Ledger 'Salary Expense' is missing. Please contact setup.");
  if (run.deductedTax > 0 && !tdsLedger) throw Error("System Ledger 'TDS Payable' is missing.");

  const DateTime now = clock_.now();
  PayrollEntry payroll;
  payroll.orgId = run.orgId;
  payroll.employeeId = run.employeeId;
  payroll.date = run.date;
  payroll.salaryMonth = run.salaryMonth;
  payroll.grossSalary = run.grossSalary;
  payroll.deductedTax = run.deductedTax;
  payroll.otherDeductions = run.otherDeductions;
  payroll.netAmount = run.netAmount;
  payroll.paymentLedgerId = run.paymentLedgerId;
  payroll.notes = run.notes;
  payroll.createdAt = now;
  payroll.updatedAt = now;

  db.write([&] {
    db.collection<PayrollEntry>().put(payroll);
    const std::string& name = employee->name;
    JournalEntry entry;
    entry.orgId = run.orgId;
    entry.date = run.date;
    entry.voucherNumber = "PAYROLL-" + std::to_string(payroll.id);
    entry.narration = "Payroll Run: " + name + " for " + run.salaryMonth + " " +
                      (run.notes && !run.notes->empty() ? "- " + *run.notes : std::string());
    entry.lines.push_back(line(salaryLedger->id, run.grossSalary, 0, "Salary for " + name + " (" + run.salaryMonth + ")"));
    // Paid in whole cents: what the gross salary leaves after the deductions, as posted.
    const int64_t paidCents = money::toCents(run.grossSalary) -
                              (run.deductedTax > 0 ? money::toCents(run.deductedTax) : 0) -
                              (run.otherDeductions > 0 ? money::toCents(run.otherDeductions) : 0);
    entry.lines.push_back(line(run.paymentLedgerId, 0, money::fromCents(paidCents), "Payment to " + name));
    if (run.deductedTax > 0) entry.lines.push_back(line(tdsLedger->id, 0, run.deductedTax, "TDS Withheld for " + name));
    if (run.otherDeductions > 0) {
      const Ledger other = accounting_->getOrCreateLedgerInTransaction(
          run.orgId, accounts::kOtherDeductionsPayable, accounts::kCurrentLiabilities, "Current Liabilities group missing");
      entry.lines.push_back(line(other.id, 0, run.otherDeductions, "Other Deductions for " + name));
    }
    entry.createdAt = now;
    entry.updatedAt = now;
    creator.stamp(entry);
    accounting_->recordJournalEntry(entry);

    payroll.journalEntryId = entry.id;
    db.collection<PayrollEntry>().put(payroll);
  });
  return payroll;
}

void PayrollService::saveEmployee(Employee& employee) {
  db::Database& db = storage_->database();
  Employee saved = employee;
  saved.updatedAt = clock_.now();
  db.write([&] { db.collection<Employee>().put(saved); });
  employee = std::move(saved);
}

std::vector<Employee> PayrollService::getEmployees(const std::string& orgId) const {
  return storage_->database().collection<Employee>().filter().orgIdEqualTo(orgId).findAll();
}

std::vector<PayrollEntry> PayrollService::getPayrollEntries(const std::string& orgId) const {
  return storage_->database().collection<PayrollEntry>().filter().orgIdEqualTo(orgId).sortByDateDesc().findAll();
}

Subscription PayrollService::watchEmployees(const std::string& orgId,
                                            std::function<void(std::vector<Employee>)> onList) const {
  onList(getEmployees(orgId));
  return storage_->database().collection<Employee>().filter().orgIdEqualTo(orgId).watch(std::move(onList));
}

Subscription PayrollService::watchPayrollEntries(const std::string& orgId,
                                                 std::function<void(std::vector<PayrollEntry>)> onList) const {
  onList(getPayrollEntries(orgId));
  return storage_->database().collection<PayrollEntry>().filter().orgIdEqualTo(orgId).sortByDateDesc().watch(
      std::move(onList));
}

}  // namespace quellix
