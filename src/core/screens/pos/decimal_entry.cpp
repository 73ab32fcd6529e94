#include "core/screens/pos/decimal_entry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/l10n/app_localizations_en.h"

namespace quellix {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

DecimalEntry::Problem problemOf(std::string_view body, bool allowNegative) {
  size_t at = 0;
  const bool negative = body[0] == '-';
  if (negative) ++at;
  size_t digits = 0;
  bool point = false;
  for (; at < body.size(); ++at) {
    const char c = body[at];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == 'e' || c == 'E') {
      return DecimalEntry::Problem::exponent;
    } else {
      return DecimalEntry::Problem::notANumber;
    }
  }
  // A lone sign is the start of a negative number, not letters: where negatives are refused it is
  // refused as one, so a field that reads letters as 0 keeps its value while "-5" is typed.
  if (digits == 0) {
    return negative && !allowNegative ? DecimalEntry::Problem::negative : DecimalEntry::Problem::notANumber;
  }
  if (negative && !allowNegative) return DecimalEntry::Problem::negative;
  return DecimalEntry::Problem::none;
}

}  // namespace

std::string decimalRefusal(DecimalEntry::Problem problem, const AppLocalizations& l10n) {
  switch (problem) {
    case DecimalEntry::Problem::none:
      break;
    case DecimalEntry::Problem::notANumber:
      return std::string(l10n.enterANumber());
    case DecimalEntry::Problem::negative:
      return std::string(l10n.enterNonNegativeNumber());
    case DecimalEntry::Problem::exponent:
      return std::string(l10n.writePlainDigits());
    case DecimalEntry::Problem::tooLarge:
      return std::string(l10n.numberTooLarge());
  }
  return {};
}

DecimalEntry DecimalEntry::parse(std::string_view text, bool allowNegative, const AppLocalizations* l10n) {
  const std::string_view body = trimmed(text);
  DecimalEntry entry;
  if (body.empty()) {
    entry.empty = true;
    return entry;
  }
  entry.problem = problemOf(body, allowNegative);
  if (entry.problem == Problem::none) {
    // The text is plain digits by now, so strtod reads exactly it; only its size can still fail.
    const std::string plain(body);
    const double value = std::strtod(plain.c_str(), nullptr);
    if (std::isfinite(value)) {
      entry.value = value == 0 ? 0.0 : value;  // "-0" reads as 0
      return entry;
    }
    entry.problem = Problem::tooLarge;
  }
  if (l10n != nullptr) {
    entry.refusal = decimalRefusal(entry.problem, *l10n);
  } else {
    entry.refusal = decimalRefusal(entry.problem, AppLocalizationsEn());
  }
  return entry;
}

}  // namespace quellix
