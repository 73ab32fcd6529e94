#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/journal_entry.h"

namespace quellix {

// How the ledger statement shows one journal entry: the kind its number tells, and the side and
// amount of its posting to the ledger.
class LedgerStatementRules {
 public:
  static constexpr int64_t kPageSize = 20;

  // The colour family of a kind; the screen maps each to the theme or a fixed shade.
  enum class Tint { orange, primary, error, purple, hint, teal, grey, green, blueGrey, disabled };
  struct Kind {
    std::string label;
    Tint tint = Tint::disabled;
  };
  // Tested on the start of the number in this order: "PUR-", "PAY-", "SALE-", "EXP-", "JV-",
  // "VOID-", "OP-BAL" or "OB-", "YEC-", "RCPT-", "CONTRA-"; anything else is a "Transaction".
  static Kind kindOf(std::string_view voucherNumber);

  struct Posting {
    bool isDebit = false;
    double amount = 0;
  };
  // The first line on the ledger (the entry's first line when none is): a debit when its debit
  // is above 0, else a credit of its credit (so a line of zeros is a credit of 0).
  static Posting postingOf(const JournalEntry& entry, int64_t ledgerId);

  // The count over 20 a page, rounded up, at least 1.
  static int64_t pageCount(int64_t count);
};

}  // namespace quellix
