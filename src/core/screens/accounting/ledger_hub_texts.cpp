#include "core/screens/accounting/ledger_hub_texts.h"

namespace quellix {

std::string LedgerHubTexts::recentTitle(const JournalEntry& entry) {
  if (!entry.narration.empty()) return entry.narration;
  return "Transaction #" + std::to_string(entry.id);
}

std::string LedgerHubTexts::recentSubtitle(const JournalEntry& entry) {
  const DateTime local = entry.date.toLocal();
  return std::to_string(local.year()) + "-" + std::to_string(local.month()) + "-" + std::to_string(local.day()) +
         " | " + entry.voucherNumber;
}

}  // namespace quellix
