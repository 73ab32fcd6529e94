#include "core/screens/vouchers/cash_bank_rules.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace quellix {

bool CashBankRules::isBank(const Ledger& ledger) { return ledger.bankName.has_value() || ledger.accountNumber.has_value(); }

CashBankRules::Totals CashBankRules::totals(const std::vector<Ledger>& ledgers) {
  Totals totals;
  for (const Ledger& ledger : ledgers) {
    (isBank(ledger) ? totals.bank : totals.cash) += ledger.currentBalance;
  }
  return totals;
}

std::string CashBankRules::badgeText(const Ledger& ledger) {
  if (!isBank(ledger)) return "CASH";
  if (!ledger.bankName) return "BANK";
  std::string upper;
  icu::UnicodeString::fromUTF8(*ledger.bankName).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  return upper;
}

CashBankRules::SummaryLayout CashBankRules::summaryLayout(int availableWidth) {
  SummaryLayout layout;
  if (availableWidth >= 600) return layout;
  layout.oneRow = false;
  layout.cardHeight = 130;
  layout.spacing = 12;
  layout.cardWidth = std::clamp(availableWidth - 24, 160, 200);
  return layout;
}

}  // namespace quellix
