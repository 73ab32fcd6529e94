/*
 * Prepares journal entries for display: their amount, their texts and their order.
 */
#include "core/screens/dashboard/journal_entry_rows.h"

#include <algorithm>

namespace quellix {

double entryDebitTotal(const JournalEntry& entry) {
  double total = 0;
  // Credits are left out: lines of debit 100 and credit 100 give 100.
  for (const JournalLine& line : entry.lines) total += line.debit;
  return total;
}

std::string withCreatorName(std::string when, const JournalEntry& entry) {
  // A missing or empty name leaves the text unchanged, without a dangling "by".
  if (entry.createdByName && !entry.createdByName->empty()) when += " \u2022 by " + *entry.createdByName;
  return when;
}

std::string daybookEntryTitle(const JournalEntry& entry) {
  return entry.narration.empty() ? std::string("Transaction") : entry.narration;
}

std::vector<JournalEntry> newestFirst(std::vector<JournalEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const JournalEntry& a, const JournalEntry& b) { return a.date > b.date; });
  return entries;
}

}  // namespace quellix
