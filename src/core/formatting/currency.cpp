#include "core/formatting/currency.h"

namespace quellix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

const Currency& findCurrency(std::string_view code) {
  for (const Currency& currency : currencies) {
    if (currency.code == code) return currency;
  }
  return kUnknownCurrency;
}

std::string getCurrencySymbol(std::string_view code) { return std::string(findCurrency(code).symbol); }

std::string getCurrencyName(std::string_view code) { return std::string(findCurrency(code).name); }

CurrencyIcon getCurrencyIcon(std::string_view code) {
  if (code == "NPR" || code == "INR" || code == "PKR") return CurrencyIcon::rupee;
  if (code == "EUR") return CurrencyIcon::euro;
  if (code == "GBP") return CurrencyIcon::pound;
  if (code == "JPY") return CurrencyIcon::yen;
  if (code == "BDT") return CurrencyIcon::banknote;
  return CurrencyIcon::dollar;
}

std::string normalizeCurrencyCode(std::string_view code) {
  while (!code.empty() && isBlank(code.front())) code.remove_prefix(1);
  while (!code.empty() && isBlank(code.back())) code.remove_suffix(1);
  std::string result(code);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string formatLocaleForCurrency(std::string_view code) {
  const std::string normalized = normalizeCurrencyCode(code);
  if (normalized == "USD") return "en_US";
  if (normalized == "AUD") return "en_AU";
  if (normalized == "CAD") return "en_CA";
  if (normalized == "GBP") return "en_GB";
  if (normalized == "INR") return "en_IN";
  if (normalized == "PKR") return "en_PK";
  if (normalized == "BDT") return "bn_BD";
  if (normalized == "EUR") return "en_IE";
  if (normalized == "JPY") return "ja_JP";
  return "en_US";  // NPR and every code the table lacks
}

int decimalDigitsForCurrency(std::string_view code) { return normalizeCurrencyCode(code) == "JPY" ? 0 : 2; }

}  // namespace quellix
