#include "core/screens/vouchers/ledger_statement_rules.h"

#include <array>
#include <utility>

namespace quellix {

LedgerStatementRules::Kind LedgerStatementRules::kindOf(std::string_view voucherNumber) {
  struct Row {
    std::string_view prefix;
    std::string_view label;
    Tint tint;
  };
  static constexpr std::array<Row, 11> kRows = {{
      {"PUR-", "Purchase", Tint::orange},
      {"PAY-", "Payment", Tint::primary},
      {"SALE-", "Sale", Tint::primary},
      {"EXP-", "Expense", Tint::error},
      {"JV-", "Journal", Tint::purple},
      {"VOID-", "Void", Tint::hint},
      {"OP-BAL", "Opening Balance", Tint::teal},
      {"OB-", "Opening Balance", Tint::teal},
      {"YEC-", "Year-End Close", Tint::grey},
      {"RCPT-", "Receipt", Tint::green},
      {"CONTRA-", "Contra", Tint::blueGrey},
  }};
  for (const Row& row : kRows) {
    if (voucherNumber.starts_with(row.prefix)) return {std::string(row.label), row.tint};
  }
  return {"Transaction", Tint::disabled};
}

LedgerStatementRules::Posting LedgerStatementRules::postingOf(const JournalEntry& entry, int64_t ledgerId) {
  const JournalLine* line = nullptr;
  for (const JournalLine& candidate : entry.lines) {
    if (candidate.ledgerId == ledgerId) {
      line = &candidate;
      break;
    }
  }
  if (line == nullptr && !entry.lines.empty()) line = &entry.lines.front();
  if (line == nullptr) return {};
  if (line->debit > 0) return {true, line->debit};
  return {false, line->credit};
}

int64_t LedgerStatementRules::pageCount(int64_t count) {
  return count <= 0 ? 1 : (count + kPageSize - 1) / kPageSize;
}

}  // namespace quellix
