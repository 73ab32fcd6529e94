/*
 * Checks the sums and texts behind payroll, from typed strings to the rows a list shows. Gross,
 * rate and deductions go in as text, are read as decimals and come out as figures in whole cents,
 * from which the net check and the amount texts work. The validators look at the same kind of text
 * separately and answer with a problem or with nothing. The list tests build employees and entries
 * in memory and run them through the search and filter functions, so no storage is needed.
 */
#include <gtest/gtest.h>

#include "core/screens/payroll/payroll_lists.h"
#include "core/screens/payroll/payroll_run_figures.h"
#include "core/util/money.h"

namespace quellix {
namespace {

// 10 % of 800 is 80 of tax, and 800 - 80 - 50 leaves 670. The other deductions come off after the
// tax and do not lower the amount it is worked out on.
TEST(PayrollRunFigures, WithholdsTaxAndSubtractsDeductions) {
  const PayrollRunFigures figures = PayrollRunFigures::of("800", "10", "50");
  EXPECT_EQ(payrollPlainAmount(figures.tdsWithheld), "80.00");
  EXPECT_EQ(payrollPlainAmount(figures.netAmount), "670.00");
  EXPECT_DOUBLE_EQ(figures.netAmount, figures.gross - figures.tdsWithheld - figures.otherDeductions);
}

// The payroll pays the gross less the tax and the other deductions, each in whole cents: the net
// the form shows is that payment, and the three shown figures add up to the gross.
TEST(PayrollRunFigures, FiguresAreTheCentsThePayrollPosts) {
  // Expected tax and net are integer cents, so the comparison is exact and no binary fraction can
  // blur a one-cent difference.
  struct Case {
    const char* gross;
    const char* rate;
    const char* other;
    int64_t tds;
    int64_t net;
  };
  // The net has to come from subtracting rounded figures, not from rounding by itself. Half of
  // 1.01 is 0.505: the tax becomes 0.51 and 0.50 is left, while rounding both halves up would pay
  // out 1.02.
  const Case cases[] = {
      // 123.455 of tax and 12,222.045 left: 123.46 is withheld and 12,222.04 paid, not 12,222.05.
      {"12345.50", "1", "0", 12346, 1222204},
      {"1.01", "50", "0", 51, 50},                // 0.505 each way
      {"33333.33", "1.5", "0", 50000, 3283333},   // 499.99995 withheld
      {"1000.005", "0", "0.005", 0, 100000},      // typed past the cent: 1,000.01 less 0.01
      {"800", "10", "50", 8000, 67000},
  };
  for (const Case& c : cases) {
    const PayrollRunFigures figures = PayrollRunFigures::of(c.gross, c.rate, c.other);
    EXPECT_EQ(money::toCents(figures.tdsWithheld), c.tds) << c.gross;
    EXPECT_EQ(money::toCents(figures.netAmount), c.net) << c.gross;
    EXPECT_EQ(money::toCents(figures.netAmount), money::toCents(figures.gross) - money::toCents(figures.tdsWithheld) -
                                                     money::toCents(figures.otherDeductions))
        << c.gross;
    // The cent comparisons above would hide a leftover fraction, since converting to cents drops
    // it. Here each figure must equal its own rounding.
    for (double shown : {figures.gross, figures.tdsWithheld, figures.otherDeductions, figures.netAmount}) {
      EXPECT_EQ(shown, money::roundToCents(shown)) << c.gross;
    }
  }
}

// Blanks around a number are ignored. The empty rate and the unreadable deduction both count as 0,
// so the net equals the gross of 1200.50 and no error is raised.
TEST(PayrollRunFigures, UnreadableInputsCountAsZero) {
  const PayrollRunFigures figures = PayrollRunFigures::of(" 1200.50 ", "", "abc");
  EXPECT_DOUBLE_EQ(figures.gross, 1200.5);
  EXPECT_DOUBLE_EQ(figures.tdsWithheld, 0);
  EXPECT_DOUBLE_EQ(figures.netAmount, 1200.5);
}

// 900 - 950 is -50 and gives the message. A net of exactly 0 gives an empty result, whether
// deductions of 900 or a rate of 100 % use up the gross.
TEST(PayrollRunFigures, NegativeNetIsRefusedButZeroPasses) {
  EXPECT_EQ(payrollNetProblem(PayrollRunFigures::of("900", "0", "950")), "Net amount cannot be negative");
  EXPECT_FALSE(payrollNetProblem(PayrollRunFigures::of("900", "0", "900")));
  EXPECT_FALSE(payrollNetProblem(PayrollRunFigures::of("900", "100", "0")));
}

// The whole text has to be a finite decimal number: "12abc" is not read as 12, and "1e999" is
// refused because it overflows a double. "nan", "inf" and "0x10" are refused too, although strtod
// would take them.
TEST(PayrollRunFigures, ReadsOnlyWholeDecimalNumbers) {
  struct Case {
    const char* text;
    // Empty stands for text that is not a number, which keeps it apart from a real 0.
    std::optional<double> value;
  };
  const Case cases[] = {{"12", 12},     {"-3.5", -3.5}, {".5", 0.5},          {"1e3", 1000},
                        {"", {}},       {"  ", {}},     {"12abc", {}},        {"nan", {}},
                        {"inf", {}},    {"0x10", {}},   {"1,000", {}},        {"1e999", {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(readPayrollDecimal(c.text), c.value) << c.text;
  }
}

TEST(PayrollRunFigures, PlainAmountsHaveTwoDecimalsAndNoSeparators) {
  EXPECT_EQ(payrollPlainAmount(1234567.891), "1234567.89");
  // Rounding a tiny negative to cents must also lose its sign, or the text would read "-0.00".
  EXPECT_EQ(payrollPlainAmount(-0.001), "0.00");
  // 0.125 is exact in binary, so this is a true tie: it goes up to 0.13, not to the even 0.12.
  EXPECT_EQ(payrollPlainAmount(0.125), "0.13");
  EXPECT_EQ(payrollPlainAmount(0.285), "0.29");  // as it reads, though 0.285 × 100 is 28.499...
  EXPECT_EQ(payrollMonthOf(2026, 3), "2026-03");
  EXPECT_EQ(payrollGroupedAmount(1234567.891), "1,234,567.89");
  EXPECT_EQ(payrollGroupedAmount(-1234.5), "-1,234.50");
  EXPECT_EQ(payrollGroupedAmount(999), "999.00");
}

// An empty result means the text is accepted, and both ends of the rate's range are. A blank rate
// gets the same message as an unreadable one, while a blank gross or base salary is reported as a
// missing field.
TEST(PayrollFormValidation, FieldMessages) {
  EXPECT_EQ(payrollProblemText(validateTdsRate("101").value()), "Must be 0\u2013100");
  EXPECT_EQ(payrollProblemText(validateTdsRate("-0.5").value()), "Must be 0\u2013100");
  EXPECT_FALSE(validateTdsRate("0"));
  EXPECT_FALSE(validateTdsRate("100"));
  EXPECT_EQ(payrollProblemText(validateTdsRate("").value()), "Enter a valid number");
  EXPECT_EQ(payrollProblemText(validateTdsRate("ten").value()), "Enter a valid number");

  EXPECT_EQ(payrollProblemText(validatePayrollGross(" ").value()), "This field is required");
  EXPECT_EQ(payrollProblemText(validatePayrollGross("9x").value()), "Enter valid amount");
  EXPECT_FALSE(validatePayrollGross("0"));

  EXPECT_EQ(payrollProblemText(validateSalaryMonth("  ").value()), "This field is required");
  // The month is free text and only blanks are refused, so history entries may hold "March 2026"
  // as well as "2026-01".
  EXPECT_FALSE(validateSalaryMonth("March"));

  EXPECT_EQ(payrollProblemText(validateEmployeeName(" \t").value()), "This field is required");
  EXPECT_EQ(payrollProblemText(validateBaseSalary("").value()), "This field is required");
  EXPECT_EQ(payrollProblemText(validateBaseSalary("12k").value()), "Enter a valid number");
  // Only presence and readability are checked for a base salary; a negative one passes.
  EXPECT_FALSE(validateBaseSalary("-100"));
}

Employee payrollTestEmployee(int64_t id, const std::string& name, std::optional<std::string> job) {
  Employee employee;
  employee.id = id;
  employee.name = name;
  employee.jobTitle = std::move(job);
  return employee;
}

PayrollEntry payrollTestEntry(int64_t employeeId, const std::string& month) {
  PayrollEntry entry;
  entry.employeeId = employeeId;
  entry.salaryMonth = month;
  return entry;
}

// Blank text becomes no search at all, which the filters take as "keep everything". Other text is
// trimmed first.
TEST(PayrollLists, SearchOfBlanksIsNone) {
  EXPECT_FALSE(payrollSearchOf("   "));
  EXPECT_EQ(payrollSearchOf("  Ram "), "Ram");
}

TEST(PayrollLists, EmployeesMatchNameOrJobTitleInAnyCase) {
  // Hari has no job title, so the job search must cope with a missing one.
  const std::vector<Employee> all = {payrollTestEmployee(1, "Sita Sharma", "Cashier"),
                                     payrollTestEmployee(2, "Hari", std::nullopt),
                                     payrollTestEmployee(3, "Gita", "Store MANAGER")};
  EXPECT_EQ(filterPayrollEmployees(all, std::nullopt).size(), 3u);
  const auto byName = filterPayrollEmployees(all, std::string("sita"));
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0].id, 1);
  const auto byJob = filterPayrollEmployees(all, std::string("manager"));
  ASSERT_EQ(byJob.size(), 1u);
  EXPECT_EQ(byJob[0].id, 3);
}

TEST(PayrollLists, HistoryMatchesNameInAnyCaseAndMonthAsTyped) {
  const std::vector<Employee> employees = {payrollTestEmployee(1, "Sita", std::nullopt)};
  // Employee 9 is not among the employees, so that row has no name and can be found by its month
  // alone.
  const std::vector<PayrollEntry> entries = {payrollTestEntry(1, "2026-01"), payrollTestEntry(9, "March 2026"),
                                             payrollTestEntry(1, "march")};
  const auto all = payrollHistoryRows(entries, employees, std::nullopt);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].employeeName, "Sita");
  EXPECT_FALSE(all[1].employeeName);  // shown as unknown

  EXPECT_EQ(payrollHistoryRows(entries, employees, std::string("SITA")).size(), 2u);
  // The month is matched with its case: "March" finds "March 2026" but not "march".
  const auto month = payrollHistoryRows(entries, employees, std::string("March"));
  ASSERT_EQ(month.size(), 1u);
  EXPECT_EQ(month[0].entry.employeeId, 9);
  // While the employees load every name is unknown; the month still matches.
  EXPECT_EQ(payrollHistoryRows(entries, {}, std::string("2026")).size(), 2u);
}

}  // namespace
}  // namespace quellix
