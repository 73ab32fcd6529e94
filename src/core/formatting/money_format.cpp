#include "core/formatting/money_format.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "core/formatting/currency.h"
#include "core/util/error.h"
#include "core/util/number_text.h"

namespace quellix {

struct MoneyFormat::Impl {
  std::string locale;
  std::string symbol;
  int decimalDigits = 2;
  bool compact = false;
  icu::number::LocalizedNumberFormatter formatter;
};

MoneyFormat MoneyFormat::create(const std::string& locale, const std::string& symbol, int decimalDigits,
                                bool compact) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale icuLocale(locale.c_str());
  icu::DecimalFormatSymbols symbols(icuLocale, status);
  // Our symbol replaces the locale's sign; "XXX" (no currency) only selects the locale's
  // currency patterns.
  symbols.setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol, icu::UnicodeString::fromUTF8(symbol));
  icu::CurrencyUnit noCurrency(u"XXX", status);
  if (U_FAILURE(status)) {
    throw Error("Amounts cannot be formatted for the locale " + locale + ": " + u_errorName(status) + ".");
  }
  auto unlocalized = icu::number::NumberFormatter::with()
                         .unit(noCurrency)
                         .symbols(symbols)
                         .precision(icu::number::Precision::fixedFraction(decimalDigits))
                         .roundingMode(UNUM_ROUND_HALFUP);
  if (compact) unlocalized = unlocalized.notation(icu::number::Notation::compactShort());
  auto impl = std::make_shared<Impl>(Impl{locale, symbol, decimalDigits, compact, unlocalized.locale(icuLocale)});
  return MoneyFormat(std::move(impl));
}

std::string MoneyFormat::format(double amount) const {
  // An amount that rounds to nothing is a zero, never "-0.00" (a ledger left at -0.001 by earlier
  // books, or a sum that cancels out in doubles).
  if (roundHalfAwayFromZero(amount, impl_->decimalDigits) == 0) amount = 0.0;
  UErrorCode status = U_ZERO_ERROR;
  const icu::number::FormattedNumber formatted = impl_->formatter.formatDouble(amount, status);
  const icu::UnicodeString text = formatted.toString(status);
  if (U_FAILURE(status)) throw Error(std::string("The amount could not be formatted: ") + u_errorName(status) + ".");
  std::string out;
  text.toUTF8String(out);
  return out;
}

const std::string& MoneyFormat::locale() const { return impl_->locale; }
const std::string& MoneyFormat::symbol() const { return impl_->symbol; }
int MoneyFormat::decimalDigits() const { return impl_->decimalDigits; }
bool MoneyFormat::compact() const { return impl_->compact; }

MoneyFormat moneyNumberFormat(std::string_view currencyCode) {
  const std::string code = normalizeCurrencyCode(currencyCode);
  return MoneyFormat::create(formatLocaleForCurrency(code), getCurrencySymbol(code), decimalDigitsForCurrency(code));
}

MoneyFormat compactMoneyNumberFormat(std::string_view currencyCode) {
  const std::string code = normalizeCurrencyCode(currencyCode);
  return MoneyFormat::create(formatLocaleForCurrency(code), getCurrencySymbol(code), decimalDigitsForCurrency(code),
                             true);
}

MoneyFormat moneyNumberFormatNoSymbol(std::string_view currencyCode) {
  const std::string code = normalizeCurrencyCode(currencyCode);
  return MoneyFormat::create(formatLocaleForCurrency(code), "", decimalDigitsForCurrency(code));
}

}  // namespace quellix
