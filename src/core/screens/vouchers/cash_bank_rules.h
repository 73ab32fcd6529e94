#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/ledger.h"

namespace quellix {

// The cash and bank accounts screen's rules: which kind an account is, the totals, the card's
// badge and how the summary cards are laid out for a width.
class CashBankRules {
 public:
  // Kind colours (ARGB) and pictures, fixed for both themes.
  static constexpr uint32_t kCashColour = 0xFF37D075;
  static constexpr uint32_t kBankColour = 0xFF5170FF;

  // A ledger is a bank account when it has a bank name or an account number (an empty text
  // counts as one); otherwise it is a cash account. There is no stored kind.
  static bool isBank(const Ledger& ledger);

  struct Totals {
    double cash = 0;
    double bank = 0;
    double netLiquidity() const { return cash + bank; }
  };
  static Totals totals(const std::vector<Ledger>& ledgers);

  // "CASH"; for a bank account its bank name in capitals, "BANK" without one.
  static std::string badgeText(const Ledger& ledger);

  struct SummaryLayout {
    bool oneRow = true;   // the three cards share the width
    int cardWidth = 0;    // when they scroll sideways
    int cardHeight = 140;
    int spacing = 16;
  };
  static SummaryLayout summaryLayout(int availableWidth);
};

}  // namespace quellix
