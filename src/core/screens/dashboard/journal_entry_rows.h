#pragma once

#include <string>
#include <vector>

#include "core/model/journal_entry.h"

namespace quellix {

// How the dashboard, the day book and the recent activities show a journal entry.

// The entry's amount: the sum of its lines' debits.
double entryDebitTotal(const JournalEntry& entry);

// A time (or date) text followed by " • by " and the creator's name when the entry has one.
std::string withCreatorName(std::string when, const JournalEntry& entry);

// The day book's title of an entry: its narration, or "Transaction" when it has none.
std::string daybookEntryTitle(const JournalEntry& entry);

// The day book's order: newest date first (entries of one instant keep their order).
std::vector<JournalEntry> newestFirst(std::vector<JournalEntry> entries);

}  // namespace quellix
