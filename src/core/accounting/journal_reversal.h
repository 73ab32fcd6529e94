#pragma once

#include <string>
#include <vector>

#include "core/model/journal_line.h"

namespace quellix {

// The lines that undo `lines`: the same ledgers with debit and credit exchanged, each described
// by `prefix` followed by the old description (nothing after the prefix when it had none).
std::vector<JournalLine> reversedLines(const std::vector<JournalLine>& lines, const std::string& prefix);

}  // namespace quellix
