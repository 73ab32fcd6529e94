#pragma once

#include <string>
#include <vector>

#include "core/model/journal_entry.h"
#include "core/model/journal_line.h"
#include "core/util/date_time.h"

namespace quellix {

// The lines that undo `lines`: the same ledgers with debit and credit exchanged, each described
// by `prefix` followed by the old description (nothing after the prefix when it had none).
std::vector<JournalLine> reversedLines(const std::vector<JournalLine>& lines, const std::string& prefix);

// The entry that voids `posted` at `now`: its lines reversed with "Void: ", the same total, and the
// number and narration the caller gives. The caller stamps the creator and posts it.
JournalEntry voidReversal(const JournalEntry& posted, const std::string& voucherNumber, const std::string& narration,
                          DateTime now);

}  // namespace quellix
