#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/vouchers/ledger_statement_rules.h"

namespace quellix {
namespace {

TEST(LedgerStatementRulesTest, KindFromTheNumber) {
  using T = LedgerStatementRules::Tint;
  struct Case {
    std::string number, label;
    T tint;
  };
  for (const Case& c : std::vector<Case>{{"PUR-12", "Purchase", T::orange},
                                         {"PAY-00001", "Payment", T::primary},
                                         {"SALE-3", "Sale", T::primary},
                                         {"EXP-00002", "Expense", T::error},
                                         {"JV-9", "Journal", T::purple},
                                         {"VOID-OB-7", "Void", T::hint},
                                         {"VOID-PAY-00001", "Void", T::hint},
                                         {"OP-BAL-V-4", "Opening Balance", T::teal},
                                         {"OB-7", "Opening Balance", T::teal},
                                         {"YEC-2024", "Year-End Close", T::grey},
                                         {"RCPT-00003", "Receipt", T::green},
                                         {"CONTRA-1", "Contra", T::blueGrey},
                                         {"CON-00001", "Transaction", T::disabled},
                                         {"INV-1700000000000", "Transaction", T::disabled},
                                         {"COGS-1", "Transaction", T::disabled},
                                         {"JE-1", "Transaction", T::disabled},
                                         {"PAYROLL-2", "Transaction", T::disabled},
                                         {"OP-5", "Transaction", T::disabled},
                                         {"ADJ-1", "Transaction", T::disabled},
                                         {"pay-1", "Transaction", T::disabled}}) {
    const auto kind = LedgerStatementRules::kindOf(c.number);
    EXPECT_EQ(kind.label, c.label) << c.number;
    EXPECT_EQ(kind.tint, c.tint) << c.number;
  }
}

JournalLine statementLine(std::optional<int64_t> ledgerId, double debit, double credit) {
  JournalLine line;
  line.ledgerId = ledgerId;
  line.debit = debit;
  line.credit = credit;
  return line;
}

TEST(LedgerStatementRulesTest, PostingOfTheFirstLineOnTheLedger) {
  JournalEntry entry;
  entry.lines = {statementLine(2, 80, 0), statementLine(5, 0, 30), statementLine(5, 50, 0)};
  auto posting = LedgerStatementRules::postingOf(entry, 5);
  EXPECT_FALSE(posting.isDebit);
  EXPECT_DOUBLE_EQ(posting.amount, 30);
  posting = LedgerStatementRules::postingOf(entry, 9);  // none on it: the first line
  EXPECT_TRUE(posting.isDebit);
  EXPECT_DOUBLE_EQ(posting.amount, 80);
  entry.lines = {statementLine(5, 0, 0)};
  posting = LedgerStatementRules::postingOf(entry, 5);
  EXPECT_FALSE(posting.isDebit);
  EXPECT_DOUBLE_EQ(posting.amount, 0);

  EXPECT_EQ(LedgerStatementRules::pageCount(0), 1);
  EXPECT_EQ(LedgerStatementRules::pageCount(41), 3);
}

}  // namespace
}  // namespace quellix
