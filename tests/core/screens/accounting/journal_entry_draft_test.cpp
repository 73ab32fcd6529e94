#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/screens/accounting/amount_text.h"
#include "core/screens/accounting/journal_entry_draft.h"

namespace quellix {
namespace {

Ledger draftLedger(int64_t id, const std::string& name) {
  Ledger ledger;
  ledger.id = id;
  ledger.name = name;
  return ledger;
}

// Two lines on ledgers 1 and 2 with the typed amounts, and a narration.
JournalEntryDraft twoLineDraft(const std::string& debit, const std::string& credit) {
  JournalEntryDraft draft(DateTime::local(2025, 3, 5, 10, 30));
  draft.setNarration("Rent for March");
  draft.setLedger(0, draftLedger(1, "Rent"));
  draft.setLedger(1, draftLedger(2, "Cash"));
  draft.setDebitText(0, debit);
  draft.setCreditText(1, credit);
  return draft;
}

TEST(JournalEntryDraftTest, BalanceFollowsTheHundredthTolerance) {
  struct Row {
    std::string debit, credit;
    bool balanced;
  };
  const Row rows[] = {
      {"100.00", "99.995", true},  // 0.005 apart
      {"100.00", "99.99", false},  // a whole cent apart
      {"100", "100", true},
      {"", "", true},  // a new editor: 0 against 0
      {"0.1", "0.2", false},
  };
  for (const Row& row : rows) {
    const JournalEntryDraft draft = twoLineDraft(row.debit, row.credit);
    EXPECT_EQ(draft.isBalanced(), row.balanced) << row.debit << " / " << row.credit;
  }
  EXPECT_NEAR(twoLineDraft("100.00", "99.99").difference(), 0.01, 1e-9);
}

TEST(JournalEntryDraftTest, APositiveAmountEmptiesTheOtherSideOfItsLine) {
  JournalEntryDraft draft(DateTime::local(2025, 1, 1));
  draft.setCreditText(0, "30");
  EXPECT_TRUE(draft.setDebitText(0, "50"));
  EXPECT_EQ(draft.lines()[0].debit, 50);
  EXPECT_EQ(draft.lines()[0].credit, 0);

  // Zero, negative and unreadable amounts leave the other side alone.
  for (const char* typed : {"0", "-5", "abc", ""}) {
    draft.setCreditText(1, "30");
    EXPECT_FALSE(draft.setDebitText(1, typed)) << typed;
    EXPECT_EQ(draft.lines()[1].credit, 30) << typed;
  }
  EXPECT_EQ(draft.lines()[1].debit, 0);  // "" read as 0
}

TEST(JournalEntryDraftTest, NegativeAmountsAreTakenAsTypedAndCanCancelOut) {
  JournalEntryDraft draft = twoLineDraft("100", "");
  draft.setDebitText(1, "-100");
  EXPECT_TRUE(draft.isBalanced());
  EXPECT_EQ(draft.saveProblem(), JournalEntryDraft::SaveProblem::zeroTotal);
}

TEST(JournalEntryDraftTest, KeepsAtLeastTwoLinesAndRemovesTheRightOne) {
  JournalEntryDraft draft(DateTime::local(2025, 1, 1));
  EXPECT_EQ(draft.lines().size(), 2U);
  EXPECT_FALSE(draft.removeLine(0));
  EXPECT_EQ(draft.lines().size(), 2U);

  draft.addLine();
  draft.setDebitText(0, "1");
  draft.setDebitText(1, "2");
  draft.setDebitText(2, "3");
  draft.setNote(2, "third");
  EXPECT_TRUE(draft.removeLine(1));
  ASSERT_EQ(draft.lines().size(), 2U);
  EXPECT_EQ(draft.lines()[0].debit, 1);
  EXPECT_EQ(draft.lines()[1].debit, 3);
  EXPECT_EQ(draft.lines()[1].note, "third");
}

TEST(JournalEntryDraftTest, SaveProblemsInTheirOrder) {
  using P = JournalEntryDraft::SaveProblem;
  JournalEntryDraft draft(DateTime::local(2025, 1, 1));
  EXPECT_EQ(draft.saveProblem(), P::narrationMissing);
  draft.setNarration("   ");  // blanks are a narration
  EXPECT_EQ(draft.saveProblem(), P::zeroTotal);
  draft.setDebitText(0, "10");
  draft.setCreditText(1, "10");
  EXPECT_EQ(draft.saveProblem(), P::ledgerMissing);
  draft.setLedger(0, draftLedger(1, "Rent"));
  draft.setLedger(1, draftLedger(2, "Cash"));
  EXPECT_EQ(draft.saveProblem(), P::none);

  // A line with a ledger and no amounts does not block; one without a ledger does.
  draft.addLine();
  EXPECT_EQ(draft.saveProblem(), P::ledgerMissing);
  draft.setLedger(2, draftLedger(3, "Bank"));
  EXPECT_EQ(draft.saveProblem(), P::none);
}

TEST(JournalEntryDraftTest, TheEntryCarriesTheLinesAsTyped) {
  JournalEntryDraft draft = twoLineDraft("100", "100");
  draft.setNarration("  Rent  ");
  draft.setNote(1, "");
  draft.addLine();
  draft.setLedger(2, draftLedger(3, "Bank"));
  const DateTime now = DateTime::fromMillisecondsSinceEpoch(1741150000123);

  const JournalEntry entry = draft.toEntry("org-1", now);
  EXPECT_EQ(entry.orgId, "org-1");
  EXPECT_EQ(entry.voucherNumber, "JE-1741150000123");
  EXPECT_TRUE(std::regex_match(entry.voucherNumber, std::regex(R"(^JE-\d{13}$)")));
  EXPECT_EQ(entry.narration, "  Rent  ");
  EXPECT_EQ(entry.date, DateTime::local(2025, 3, 5, 10, 30));
  EXPECT_EQ(entry.createdAt, now);
  EXPECT_EQ(entry.updatedAt, now);
  EXPECT_EQ(entry.totalAmount, 100);
  EXPECT_FALSE(entry.createdById.has_value());
  ASSERT_EQ(entry.lines.size(), 3U);
  EXPECT_EQ(entry.lines[0].ledgerId, 1);
  EXPECT_EQ(entry.lines[0].debit, 100);
  EXPECT_FALSE(entry.lines[0].description.has_value());  // never typed in
  EXPECT_EQ(entry.lines[1].credit, 100);
  EXPECT_EQ(entry.lines[1].description, "");  // typed, then emptied
  EXPECT_EQ(entry.lines[2].ledgerId, 3);      // a line of zeros is still a line
  EXPECT_EQ(entry.lines[2].debit, 0);
  EXPECT_EQ(entry.lines[2].credit, 0);
}

TEST(AmountTextTest, ReadsPlainDecimalsOnly) {
  struct Row {
    const char* text;
    double value;
  };
  const Row rows[] = {{"12.5", 12.5},  {" 7 ", 7},   {"-250", -250}, {"", 0},     {"abc", 0},
                      {"12abc", 0},    {"inf", 0},   {"nan", 0},     {"1e400", 0}, {"0x10", 0},
                      {".5", 0.5},     {"1e2", 100}};
  for (const Row& row : rows) EXPECT_EQ(AmountText::parse(row.text), row.value) << row.text;
  EXPECT_EQ(AmountText::inputText(0), "");
  EXPECT_EQ(AmountText::inputText(12.5), "12.50");
}

}  // namespace
}  // namespace quellix
