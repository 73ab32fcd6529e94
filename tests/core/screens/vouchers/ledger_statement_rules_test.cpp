/*
 * Checks how a ledger statement turns journal entries into rows. The voucher number alone decides
 * a row's label and tint, while the entry's lines, seen from the ledger on display, decide its
 * side and amount. The rules are static and work on plain values, so the cases are tables that
 * need no storage and can be extended one row at a time.
 */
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
  // Prefixes match with their case and as a whole, so "PAYROLL-2" is no payment, "OP-5" no opening
  // balance and "pay-1" nothing known. VOID wins over the number it wraps: "VOID-PAY-00001" is
  // void, not a payment. Numbers with no known prefix still get a label, "Transaction", in the
  // disabled tint.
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

// The ledger id is optional, as in JournalLine itself; the cases below always give one.
JournalLine statementLine(std::optional<int64_t> ledgerId, double debit, double credit) {
  JournalLine line;
  line.ledgerId = ledgerId;
  line.debit = debit;
  line.credit = credit;
  return line;
}

// A row shows what its entry posts to the ledger: the net of all its lines there, so the rows add
// up to the ledger's movement (a split sale's two Cash lines are one Cash debit).
TEST(LedgerStatementRulesTest, PostingIsTheNetOfTheEntrysLinesOnTheLedger) {
  struct Case {
    const char* name;
    std::vector<JournalLine> lines;
    int64_t ledgerId;
    bool isDebit;
    double amount;
  };
  // Debits minus credits on the chosen ledger give the row: 2242 + 0.82 is a debit of 2242.82, 50
  // - 30 a debit of 20, and 10 - 35.5 a credit of 25.5. The amount is never negative, as the side
  // carries the sign, and a net of zero counts as a debit. If no line is on the ledger, the
  // entry's first line is shown as it stands, here a credit of 80.
  const std::vector<Case> cases = {
      {"two debits of a split sale",
       {statementLine(4, 0, 2242.82), statementLine(5, 2242, 0), statementLine(5, 0.82, 0)},
       5,
       true,
       2242.82},
      {"a credit and a larger debit",
       {statementLine(2, 80, 0), statementLine(5, 0, 30), statementLine(5, 50, 0)},
       5,
       true,
       20},
      {"a debit and a larger credit",
       {statementLine(5, 10, 0), statementLine(5, 0, 35.5), statementLine(2, 25.5, 0)},
       5,
       false,
       25.5},
      {"lines that cancel show a debit of 0", {statementLine(5, 50, 0), statementLine(5, 0, 50)}, 5, true, 0},
      {"a line of zeros is a debit of 0", {statementLine(5, 0, 0)}, 5, true, 0},
      {"none on the ledger: the first line", {statementLine(2, 0, 80), statementLine(3, 80, 0)}, 9, false, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry entry;
    entry.lines = c.lines;
    const auto posting = LedgerStatementRules::postingOf(entry, c.ledgerId);
    EXPECT_EQ(posting.isDebit, c.isDebit);
    // Compared with a small tolerance, because the net is a sum of doubles such as 2242 + 0.82.
    EXPECT_DOUBLE_EQ(posting.amount, c.amount);
  }
}

TEST(LedgerStatementRulesTest, PageCount) {
  // An empty statement still has one page to show. 41 rows make three pages, so a last page that
  // is only partly filled counts too.
  EXPECT_EQ(LedgerStatementRules::pageCount(0), 1);
  EXPECT_EQ(LedgerStatementRules::pageCount(41), 3);
}

}  // namespace
}  // namespace quellix
