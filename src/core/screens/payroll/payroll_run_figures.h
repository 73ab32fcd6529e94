#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// The text without blanks at either end.
std::string_view trimmedPayrollText(std::string_view text);

// A typed amount read as a decimal number: surrounding blanks are ignored; none when the text is
// empty or is not a whole decimal number ("12", "-3.5", ".5", "1e3").
std::optional<double> readPayrollDecimal(std::string_view text);

// The figures of one payroll run as the form shows them while the user types: every unreadable
// input counts as 0, every amount is in whole cents as the payroll posts it, and the net is gross
// less the tax less the other deductions, which is what the payroll pays.
struct PayrollRunFigures {
  double gross = 0;
  double tdsRate = 0;
  double otherDeductions = 0;
  double tdsWithheld = 0;
  double netAmount = 0;

  static PayrollRunFigures of(std::string_view grossText, std::string_view rateText, std::string_view otherText);
};

// An amount with exactly two decimals and no thousands separators ("670.00").
std::string payrollPlainAmount(double amount);
// The same with a comma between thousands ("1,234,567.89"), as the lists show salaries.
std::string payrollGroupedAmount(double amount);

// Why a field's text is refused. The required and invalid-amount messages come from the
// message catalogue; the others are the same in every language.
enum class PayrollFieldProblem { required, invalidAmount, invalidNumber, outOfRange };
// The English message of a problem.
std::string payrollProblemText(PayrollFieldProblem problem);

// The checks of the form's fields; none when the text passes.
std::optional<PayrollFieldProblem> validatePayrollGross(std::string_view text);
std::optional<PayrollFieldProblem> validateTdsRate(std::string_view text);
std::optional<PayrollFieldProblem> validateSalaryMonth(std::string_view text);
std::optional<PayrollFieldProblem> validateEmployeeName(std::string_view text);
std::optional<PayrollFieldProblem> validateBaseSalary(std::string_view text);

// Why the run cannot be processed as typed (a negative net), or none.
std::optional<std::string> payrollNetProblem(const PayrollRunFigures& figures);

// The salary month a new run starts with: "yyyy-MM".
std::string payrollMonthOf(int year, int month);

}  // namespace quellix
