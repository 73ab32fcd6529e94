#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quellix {

// A currency number format: the locale's currency pattern, grouping, separators and digits with
// a symbol of our own and a fixed number of fraction digits, rounded half away from zero.
// Immutable; copies share one formatter, and formatting is safe from any thread.
class MoneyFormat {
 public:
  // `locale` is an ICU locale name such as "en_IN"; a locale without data of its own uses its
  // language's. `compact` gives the short compact form (1.23M, 1.23L).
  static MoneyFormat create(const std::string& locale, const std::string& symbol, int decimalDigits,
                            bool compact = false);

  std::string format(double amount) const;

  const std::string& locale() const;
  const std::string& symbol() const;
  int decimalDigits() const;
  bool compact() const;

 private:
  struct Impl;
  explicit MoneyFormat(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// The builders normalise the code (trim, upper case) before looking up its locale, symbol and
// digits, so " npr" formats like "NPR"; a code the table lacks gets no symbol, en_US and 2 digits.
MoneyFormat moneyNumberFormat(std::string_view currencyCode);
MoneyFormat compactMoneyNumberFormat(std::string_view currencyCode);
// As moneyNumberFormat with an empty symbol (receipts print amounts this way).
MoneyFormat moneyNumberFormatNoSymbol(std::string_view currencyCode);

}  // namespace quellix
