#pragma once

#include <string>

#include "core/model/journal_entry.h"

namespace quellix {

// The ledger hub's layout rule and the texts of its recent-entry rows.
class LedgerHubTexts {
 public:
  // From this width on the four cards stand in one row; below it, two rows of two.
  static constexpr int kOneRowWidth = 720;
  static bool cardsInOneRow(int availableWidth) { return availableWidth >= kOneRowWidth; }

  // The narration, or "Transaction #" and the id when it is empty.
  static std::string recentTitle(const JournalEntry& entry);
  // The Gregorian day as year-month-day without leading zeros ("2025-3-5"), whatever calendar
  // the organisation shows elsewhere, then " | " and the voucher number.
  static std::string recentSubtitle(const JournalEntry& entry);
};

}  // namespace quellix
