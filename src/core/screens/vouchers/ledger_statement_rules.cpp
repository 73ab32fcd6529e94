#include "core/screens/vouchers/ledger_statement_rules.h"

#include <array>
#include <utility>

#include "core/util/money.h"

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
  double net = 0;
  bool onLedger = false;
  for (const JournalLine& line : entry.lines) {
    if (line.ledgerId != ledgerId) continue;
    net += line.debit - line.credit;
    onLedger = true;
  }
  if (!onLedger) {
    if (entry.lines.empty()) return {true, 0};
    net = entry.lines.front().debit - entry.lines.front().credit;
  }
  net = money::roundToCents(net);
  if (net >= 0) return {true, net};
  return {false, -net};
}

int64_t LedgerStatementRules::pageCount(int64_t count) {
  return count <= 0 ? 1 : (count + kPageSize - 1) / kPageSize;
}

}  // namespace quellix
