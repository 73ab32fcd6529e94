#include "core/accounting/journal_reversal.h"

namespace quellix {

std::vector<JournalLine> reversedLines(const std::vector<JournalLine>& lines, const std::string& prefix) {
  std::vector<JournalLine> out;
  out.reserve(lines.size());
  for (const JournalLine& line : lines) {
    JournalLine reversed;
    reversed.ledgerId = line.ledgerId;
    reversed.debit = line.credit;
    reversed.credit = line.debit;
    reversed.description = prefix + line.description.value_or("");
    out.push_back(std::move(reversed));
  }
  return out;
}

}  // namespace quellix
