#include "core/screens/parties/vendor_payment_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/l10n/app_localizations.h"
#include "core/screens/parties/party_form.h"
#include "core/util/money.h"

namespace quellix {

std::optional<std::string> VendorPaymentForm::amountError(const std::string& text, const AppLocalizations& l10n) {
  if (text.empty()) return std::string(l10n.required());
  const std::optional<double> value = PartyForm::decimal(text);
  if (!value) return std::string(l10n.invalid());
  // Paid in whole cents: an amount that rounds to none pays nothing.
  if (!money::countable(*value) || money::roundToCents(*value) <= 0) return std::string(l10n.enterValidAmount());
  return std::nullopt;
}

std::optional<double> VendorPaymentForm::amount(const std::string& text) {
  const std::optional<double> value = PartyForm::decimal(text);
  if (!value || !money::countable(*value) || money::roundToCents(*value) <= 0) return std::nullopt;
  return money::roundToCents(*value);
}

std::optional<size_t> VendorPaymentForm::defaultLedgerIndex(const std::vector<Ledger>& ledgers) {
  if (ledgers.empty()) return std::nullopt;
  for (size_t i = 0; i < ledgers.size(); ++i) {
    std::string name = ledgers[i].name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("cash") != std::string::npos) return i;
  }
  return size_t{0};
}

std::string VendorPaymentForm::dateText(const DateTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
  return text;
}

std::optional<std::string> VendorPaymentForm::notes(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace quellix
