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

JournalEntry voidReversal(const JournalEntry& posted, const std::string& voucherNumber, const std::string& narration,
                          DateTime now) {
  JournalEntry reversal;
  reversal.orgId = posted.orgId;
  reversal.date = now;
  reversal.voucherNumber = voucherNumber;
  reversal.narration = narration;
  reversal.totalAmount = posted.totalAmount;
  reversal.createdAt = now;
  reversal.updatedAt = now;
  reversal.lines = reversedLines(posted.lines, "Void: ");
  return reversal;
}

}  // namespace quellix
