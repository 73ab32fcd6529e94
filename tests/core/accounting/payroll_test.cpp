#include "accounting_fixture.h"
#include "core/accounting/payroll_providers.h"
#include "core/accounting/payroll_service.h"
#include "core/model/account_group.h"
#include "core/model/payroll_entry.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix::testing {
namespace {

class PayrollTest : public AccountingTest {
 protected:
  PayrollTest() : payroll_(storage_.servicePtr(), accounting_, auth_, storage_.clock()) {}
  void SetUp() override {
    seed();
    employee = addEmployee("Asha Rai");
  }

  Employee addEmployee(const std::string& name, bool active = true) {
    Employee e;
    e.orgId = orgId();
    e.name = name;
    e.baseSalary = 800;
    e.isActive = active;
    payroll_.saveEmployee(e);
    return e;
  }
  PayrollRun run(double gross, double tax, double other, double net) {
    PayrollRun r;
    r.orgId = orgId();
    r.employeeId = employee.id;
    r.date = DateTime::local(2024, 6, 30, 17);
    r.salaryMonth = "2024-06";
    r.grossSalary = gross;
    r.deductedTax = tax;
    r.otherDeductions = other;
    r.netAmount = net;
    r.paymentLedgerId = ledger("Cash").id;
    return r;
  }
  std::string failure(const PayrollRun& r) {
    try {
      payroll_.processPayroll(r);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
  void rename(const std::string& from, const std::string& to) {
    Ledger l = ledger(from);
    l.name = to;
    db().write([&] { db().collection<Ledger>().put(l); });
  }

  struct Line {
    std::string ledger;
    double debit, credit;
    std::string description;
  };
  void expectLines(const JournalEntry& e, const std::vector<Line>& expected) {
    ASSERT_EQ(e.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(db().collection<Ledger>().get(*e.lines[i].ledgerId)->name, expected[i].ledger);
      EXPECT_DOUBLE_EQ(e.lines[i].debit, expected[i].debit);
      EXPECT_DOUBLE_EQ(e.lines[i].credit, expected[i].credit);
      EXPECT_EQ(e.lines[i].description, expected[i].description);
    }
  }

  PayrollService payroll_;
  Employee employee;
};

TEST_F(PayrollTest, OtherDeductionsAreOwedOnThroughTheirOwnLedger) {
  const PayrollEntry stored = payroll_.processPayroll(run(800, 80, 50, 670));
  const auto posted = entryNumbered("PAYROLL-" + std::to_string(stored.id));
  ASSERT_TRUE(posted);
  EXPECT_EQ(stored.journalEntryId, posted->id);
  EXPECT_EQ(db().collection<PayrollEntry>().get(stored.id)->journalEntryId, posted->id);
  EXPECT_EQ(posted->narration, "Payroll Run: Asha Rai for 2024-06 ");
  EXPECT_EQ(posted->date, DateTime::local(2024, 6, 30, 17));
  expectLines(*posted, {{"Salary Expense", 800, 0, "Salary for Asha Rai (2024-06)"},
                        {"Cash", 0, 670, "Payment to Asha Rai"},
                        {"TDS Payable", 0, 80, "TDS Withheld for Asha Rai"},
                        {"Other Deductions Payable", 0, 50, "Other Deductions for Asha Rai"}});
  const Ledger other = ledger("Other Deductions Payable");
  EXPECT_TRUE(other.isSystemLedger);
  EXPECT_EQ(other.groupId, accounting_->findGroupByName(orgId(), "Current Liabilities")->id);
  EXPECT_DOUBLE_EQ(other.currentBalance, -50);
  EXPECT_DOUBLE_EQ(balance("Salary Expense"), 800);
  EXPECT_DOUBLE_EQ(balance("Cash"), -670);

  // A second run reuses the ledger.
  payroll_.processPayroll(run(100, 0, 10, 90));
  EXPECT_DOUBLE_EQ(balance("Other Deductions Payable"), -60);
}

TEST_F(PayrollTest, TaxAloneAndNoDeductionsPostThreeAndTwoLines) {
  PayrollRun withNotes = run(500, 50, 0, 450);
  withNotes.notes = "Bonus included";
  const PayrollEntry taxed = payroll_.processPayroll(withNotes);
  const auto taxedEntry = db().collection<JournalEntry>().get(*taxed.journalEntryId);
  EXPECT_EQ(taxedEntry->narration, "Payroll Run: Asha Rai for 2024-06 - Bonus included");
  expectLines(*taxedEntry, {{"Salary Expense", 500, 0, "Salary for Asha Rai (2024-06)"},
                            {"Cash", 0, 450, "Payment to Asha Rai"},
                            {"TDS Payable", 0, 50, "TDS Withheld for Asha Rai"}});
  EXPECT_FALSE(accounting_->findLedgerByName(orgId(), "Other Deductions Payable"));

  rename("TDS Payable", "Old TDS");  // not needed without tax
  PayrollRun empty = run(500, 0, 0, 500);
  empty.notes = "";
  const PayrollEntry plain = payroll_.processPayroll(empty);
  const auto plainEntry = db().collection<JournalEntry>().get(*plain.journalEntryId);
  EXPECT_EQ(plainEntry->narration, "Payroll Run: Asha Rai for 2024-06 ");
  EXPECT_EQ(plainEntry->lines.size(), 2u);
}

TEST_F(PayrollTest, ANetWithinACentOfGrossLessDeductionsIsAccepted) {
  // 800.70 − 80.07 − 0.30 is not exactly 720.33 in doubles.
  EXPECT_NE(800.70 - 80.07 - 0.30, 720.33);
  EXPECT_EQ(failure(run(800.70, 80.07, 0.30, 720.33)), "");
}

TEST_F(PayrollTest, RefusalsStoreNothing) {
  struct Case {
    const char* name;
    std::function<void(PayrollRun&)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"unknown employee", [](PayrollRun& r) { r.employeeId = 4242; }, "Employee not found"},
      {"net a cent off", [](PayrollRun& r) { r.netAmount = 450.01; },
       "Net amount does not equal Gross - Deductions"},
      {"net ignores other deductions", [](PayrollRun& r) { r.otherDeductions = 20; },
       "Net amount does not equal Gross - Deductions"},
      {"negative deduction",
       [](PayrollRun& r) {
         r.otherDeductions = -10;
         r.netAmount = 460;
       },
       "Salary amounts must be numbers that are not negative."},
      {"no salary ledger", [this](PayrollRun&) { rename("Salary Expense", "Wages"); },
       "System Ledger 'Salary Expense' is missing. Please contact setup."},
      {"no TDS ledger", [this](PayrollRun&) { rename("TDS Payable", "Old TDS"); },
       "System Ledger 'TDS Payable' is missing."},
      {"no group for other deductions",
       [this](PayrollRun& r) {
         AccountGroup group = *accounting_->findGroupByName(orgId(), "Current Liabilities");
         group.name = "Short-term Liabilities";
         db().write([&] { db().collection<AccountGroup>().put(group); });
         r.otherDeductions = 10;
         r.netAmount = 440;
       },
       "Current Liabilities group missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PayrollRun r = run(500, 50, 0, 450);
    c.arrange(r);
    EXPECT_EQ(failure(r), c.message);
    EXPECT_EQ(db().collection<PayrollEntry>().count(), 0);
    EXPECT_EQ(entryCount(), 0);
    EXPECT_FALSE(accounting_->findLedgerByName(orgId(), "Other Deductions Payable"));
    // Undo the arrangement for the next case.
    for (const auto& [now, was] : {std::pair<const char*, const char*>{"Wages", "Salary Expense"},
                                   {"Old TDS", "TDS Payable"}}) {
      if (accounting_->findLedgerByName(orgId(), now)) rename(now, was);
    }
    if (auto group = accounting_->findGroupByName(orgId(), "Short-term Liabilities")) {
      group->name = "Current Liabilities";
      db().write([&] { db().collection<AccountGroup>().put(*group); });
    }
  }
}

TEST_F(PayrollTest, ProvidersFollowEmployeesAndRuns) {
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                               authServiceProvider.overrideWithValue(auth_)});
  const auto names = [](const std::vector<Employee>& list) {
    std::vector<std::string> out;
    for (const Employee& e : list) out.push_back(e.name);
    return out;
  };
  std::vector<std::vector<std::string>> active;
  Subscription s = container.listen(
      activeEmployeesProvider, [&](const std::vector<Employee>& v) { active.push_back(names(v)); }, true);
  Employee bikash = addEmployee("Bikash");
  storage_.scheduler().runPending();
  EXPECT_EQ(active.back(), (std::vector<std::string>{"Asha Rai", "Bikash"}));

  employee.isActive = false;
  container.read(payrollServiceProvider)->saveEmployee(employee);
  storage_.scheduler().runPending();
  EXPECT_EQ(active.back(), (std::vector<std::string>{"Bikash"}));
  EXPECT_EQ(names(container.read(employeesStreamProvider).value()), (std::vector<std::string>{"Asha Rai", "Bikash"}));

  PayrollRun june = run(500, 0, 0, 500);
  PayrollRun may = run(400, 0, 0, 400);
  may.date = DateTime::local(2024, 5, 31);
  may.employeeId = bikash.id;
  std::vector<size_t> sizes;
  Subscription runs = container.listen(
      payrollEntriesStreamProvider, [&](const AsyncValue<std::vector<PayrollEntry>>& v) {
        if (v.hasValue()) sizes.push_back(v.value().size());
      }, true);
  payroll_.processPayroll(may);
  payroll_.processPayroll(june);
  storage_.scheduler().runPending();
  EXPECT_EQ(sizes.back(), 2u);
  const auto entries = container.read(payrollEntriesStreamProvider).value();
  EXPECT_EQ(entries.front().date, june.date) << "newest first";
}

TEST(PayrollWithoutOrganisationTest, ListsProduceNoValue) {
  StorageFixture storage(false);
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(storage.servicePtr()),
                               authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>())});
  EXPECT_FALSE(container.read(employeesStreamProvider).hasValue());
  EXPECT_FALSE(container.read(payrollEntriesStreamProvider).hasValue());
  EXPECT_TRUE(container.read(activeEmployeesProvider).empty());
}

}  // namespace
}  // namespace quellix::testing
