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
  // What the entry posts to the ledger: the net of all its lines on it, in whole cents (the
  // entry's first line when none is on it), so the rows add up to the ledger's movement. A net of
  // 0 or more is a debit, a net below 0 a credit of its size.
  static Posting postingOf(const JournalEntry& entry, int64_t ledgerId);

  // The count over 20 a page, rounded up, at least 1.
  static int64_t pageCount(int64_t count);
};

}  // namespace quellix
