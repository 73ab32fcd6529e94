#include "core/accounting/document_numbers.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace quellix {

std::string sequenceText(int64_t value) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%05lld", static_cast<long long>(value));
  return std::string(buffer, static_cast<size_t>(n));
}

std::string_view voucherPrefix(VoucherType type) {
  switch (type) {
    case VoucherType::receipt:
      return "RCPT";
    case VoucherType::payment:
      return "PAY";
    case VoucherType::contra:
      return "CON";
  }
  return "RCPT";
}

std::string voucherNumberFor(VoucherType type, int64_t sequence) {
  return std::string(voucherPrefix(type)) + "-" + sequenceText(sequence);
}

std::string expenseNumberFor(int64_t sequence) { return "EXP-" + sequenceText(sequence); }

int64_t numericSuffix(std::string_view number) {
  std::string digits;
  for (char c : number)
    if (c >= '0' && c <= '9') digits.push_back(c);
  int64_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return 0;
  return value;
}

std::string inferTypeFromVoucher(std::string_view voucherNumber) {
  static const std::pair<std::string_view, const char*> kLabels[] = {
      {"PUR-", "Purchase"},       {"PAY-", "Payment"},           {"SALE-", "Sale"},     {"EXP-", "Expense"},
      {"JV-", "Journal Entry"},   {"RCPT-", "Receipt"},          {"CONTRA-", "Contra"}, {"VOID-", "Void"},
      {"OB-", "Opening Balance"}, {"OP-BAL", "Opening Balance"},
  };
  for (const auto& [prefix, label] : kLabels)
    if (voucherNumber.starts_with(prefix)) return label;
  return "Transaction";
}

}  // namespace quellix
