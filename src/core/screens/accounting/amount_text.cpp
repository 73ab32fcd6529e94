#include "core/screens/accounting/amount_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quellix {

double AmountText::parse(const std::string& text) {
  // Blanks around the number are tolerated, as a number field would; anything else makes it 0.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  const auto last = text.find_last_not_of(" \t");
  const std::string trimmed = text.substr(first, last - first + 1);
  const char* begin = trimmed.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(begin, &end);
  if (end == begin || *end != '\0' || !std::isfinite(value)) return 0;
  // strtod also reads hexadecimal and "inf"; only plain decimals count as amounts.
  for (const char c : trimmed) {
    if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E' && (c < '0' || c > '9')) return 0;
  }
  return value;
}

std::string AmountText::inputText(double amount) {
  if (amount == 0) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  return buffer;
}

}  // namespace quellix
