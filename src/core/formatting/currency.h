#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quellix {

// One currency the organisation can keep its books in.
struct Currency {
  std::string_view code;    // ISO 4217
  std::string_view symbol;  // may end in a blank
  std::string_view name;    // English
};

// In the order the financial settings offer them.
inline constexpr std::array<Currency, 10> currencies = {{
    {"NPR", "\u0930\u0941 ", "Nepalese Rupee"},
    {"USD", "$", "US Dollar"},
    {"AUD", "A$", "Australian Dollar"},
    {"INR", "\u20B9", "Indian Rupee"},
    {"PKR", "Rs. ", "Pakistani Rupee"},
    {"BDT", "\u09F3", "Bangladeshi Taka"},
    {"EUR", "\u20AC", "Euro"},
    {"GBP", "\u00A3", "British Pound"},
    {"CAD", "C$", "Canadian Dollar"},
    {"JPY", "\u00A5", "Japanese Yen"},
}};

// What look-ups give for a code the table lacks.
inline constexpr Currency kUnknownCurrency = {"UNK", "", "Unknown"};

enum class CurrencyIcon { rupee, dollar, euro, pound, yen, banknote };

// Exact, case-sensitive look-ups: "npr" is not NPR.
const Currency& findCurrency(std::string_view code);
std::string getCurrencySymbol(std::string_view code);
std::string getCurrencyName(std::string_view code);
CurrencyIcon getCurrencyIcon(std::string_view code);

// These normalise first: blanks trimmed, letters upper-cased.
std::string normalizeCurrencyCode(std::string_view code);
std::string formatLocaleForCurrency(std::string_view code);
int decimalDigitsForCurrency(std::string_view code);

}  // namespace quellix
