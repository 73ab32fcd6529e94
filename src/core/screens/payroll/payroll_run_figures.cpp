#include "core/screens/payroll/payroll_run_figures.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "core/util/money.h"

namespace quellix {

namespace {

}  // namespace

std::string_view trimmedPayrollText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> readPayrollDecimal(std::string_view text) {
  const std::string trimmed(trimmedPayrollText(text));
  if (trimmed.empty()) return std::nullopt;
  // Only digits, one sign, one point and an exponent: strtod alone would also take "inf", "nan"
  // and hexadecimal forms, which no one types as a salary.
  for (const char c : trimmed) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  // The "C" locale, whatever the process's: a point is always the decimal separator here.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  errno = 0;
  const double value = strtod_l(trimmed.c_str(), &end, cLocale);
  if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

PayrollRunFigures PayrollRunFigures::of(std::string_view grossText, std::string_view rateText,
                                        std::string_view otherText) {
  PayrollRunFigures figures;
  // In whole cents, as the payroll posts each of them: the payment is the gross less the posted
  // deductions, so the net shown is the net paid and the three add up on screen.
  figures.gross = money::roundToCents(readPayrollDecimal(grossText).value_or(0));
  figures.tdsRate = readPayrollDecimal(rateText).value_or(0);
  figures.otherDeductions = money::roundToCents(readPayrollDecimal(otherText).value_or(0));
  figures.tdsWithheld = money::roundToCents(figures.gross * figures.tdsRate / 100);
  figures.netAmount = money::roundToCents(figures.gross - figures.tdsWithheld - figures.otherDeductions);
  return figures;
}

std::string payrollPlainAmount(double amount) {
  // Rounded half away from zero on the amount as it reads, as the books round it (0.285 is 0.29,
  // though 0.285 × 100 falls just short of 28.5), and never "-0.00".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", money::roundToCents(amount));
  return buffer;
}

std::string payrollGroupedAmount(double amount) {
  std::string plain = payrollPlainAmount(amount);
  const std::size_t digitsStart = plain[0] == '-' ? 1 : 0;
  const std::size_t point = plain.find('.');
  for (std::size_t at = point; at > digitsStart + 3; at -= 3) plain.insert(at - 3, 1, ',');
  return plain;
}

std::string payrollProblemText(PayrollFieldProblem problem) {
  switch (problem) {
    case PayrollFieldProblem::required:
      return "This field is required";
    case PayrollFieldProblem::invalidAmount:
      return "Enter valid amount";
    case PayrollFieldProblem::invalidNumber:
      return "Enter a valid number";
    case PayrollFieldProblem::outOfRange:
      return "Must be 0\u2013100";
  }
  return {};
}

std::optional<PayrollFieldProblem> validatePayrollGross(std::string_view text) {
  if (trimmedPayrollText(text).empty()) return PayrollFieldProblem::required;
  if (!readPayrollDecimal(text)) return PayrollFieldProblem::invalidAmount;
  return std::nullopt;
}

std::optional<PayrollFieldProblem> validateTdsRate(std::string_view text) {
  const std::optional<double> rate = readPayrollDecimal(text);
  if (!rate) return PayrollFieldProblem::invalidNumber;
  if (*rate < 0 || *rate > 100) return PayrollFieldProblem::outOfRange;
  return std::nullopt;
}

std::optional<PayrollFieldProblem> validateSalaryMonth(std::string_view text) {
  if (trimmedPayrollText(text).empty()) return PayrollFieldProblem::required;
  return std::nullopt;
}

std::optional<PayrollFieldProblem> validateEmployeeName(std::string_view text) {
  if (trimmedPayrollText(text).empty()) return PayrollFieldProblem::required;
  return std::nullopt;
}

std::optional<PayrollFieldProblem> validateBaseSalary(std::string_view text) {
  if (trimmedPayrollText(text).empty()) return PayrollFieldProblem::required;
  if (!readPayrollDecimal(text)) return PayrollFieldProblem::invalidNumber;
  return std::nullopt;
}

std::optional<std::string> payrollNetProblem(const PayrollRunFigures& figures) {
  if (figures.netAmount < 0) return std::string("Net amount cannot be negative");
  return std::nullopt;
}

std::string payrollMonthOf(int year, int month) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d", year, month);
  return buffer;
}

}  // namespace quellix
