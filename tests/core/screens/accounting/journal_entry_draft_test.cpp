#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/accounting/journal_posting.h"
#include "core/screens/accounting/amount_text.h"
#include "core/screens/accounting/journal_entry_draft.h"
#include "core/util/error.h"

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

// The editor lets an entry be saved exactly when the posting takes it: each line in whole cents,
// the sides summed in cents and equal.
TEST(JournalEntryDraftTest, BalanceIsDecidedInWholeCentsAsThePostingDecidesIt) {
  struct Row {
    std::vector<std::string> debits, credits;
    bool balanced;
    double difference;
  };
  const Row rows[] = {
      {{"100.00"}, {"99.995"}, true, 0},      // 99.995 is 100.00 in cents
      {{"100.00"}, {"99.991"}, false, 0.01},  // less than a cent apart, yet a cent apart in cents
      {{"100.00"}, {"99.99"}, false, 0.01},
      {{"100"}, {"100.004"}, true, 0},
      {{"0.005", "0.005"}, {"0.01"}, false, 0.01},  // each line rounds on its own: 0.02 against 0.01
      {{"0.1", "0.2"}, {"0.3"}, true, 0},           // no drift of the doubles' sum
      {{"1000", "1242.82"}, {"2242.82"}, true, 0},
      {{"", ""}, {""}, true, 0},  // a new editor: 0 against 0
      {{"1e20"}, {""}, true, 0},  // too large to count: read as no amount
  };
  for (const Row& row : rows) {
    JournalEntryDraft draft(DateTime::local(2025, 3, 5));
    draft.setNarration("Adjustment");
    while (draft.lines().size() < row.debits.size() + row.credits.size()) draft.addLine();
    size_t line = 0;
    for (const std::string& debit : row.debits) draft.setDebitText(line++, debit);
    for (const std::string& credit : row.credits) draft.setCreditText(line++, credit);
    for (size_t i = 0; i < draft.lines().size(); ++i) draft.setLedger(i, draftLedger(static_cast<int64_t>(i + 1), "L"));
    const std::string shown = row.debits.front() + " / " + row.credits.front();

    EXPECT_EQ(draft.isBalanced(), row.balanced) << shown;
    EXPECT_EQ(draft.difference(), row.difference) << shown;
    EXPECT_EQ(draft.totalDebits() - draft.totalCredits() == 0, row.balanced) << shown;
    if (!row.balanced) {
      EXPECT_EQ(draft.saveProblem(), JournalEntryDraft::SaveProblem::outOfBalance) << shown;
    }

    JournalEntry entry = draft.toEntry("org-1", DateTime::fromMillisecondsSinceEpoch(0));
    bool posted = true;
    try {
      journal_posting::roundToCentsAndCheck(entry);
    } catch (const Error&) {
      posted = false;
    }
    EXPECT_EQ(posted, row.balanced) << shown;
  }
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
  EXPECT_EQ(draft.saveProblem(), P::outOfBalance);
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
  const Row rows[] = {{"12.5", 12.5}, {" 7 ", 7}, {"-250", -250}, {"", 0},     {"abc", 0},  {"12abc", 0},
                      {"inf", 0},     {"nan", 0}, {"1e400", 0},   {"0x10", 0}, {".5", 0.5}, {"1e2", 100}};
  for (const Row& row : rows) EXPECT_EQ(AmountText::parse(row.text), row.value) << row.text;
  EXPECT_EQ(AmountText::inputText(0), "");
  EXPECT_EQ(AmountText::inputText(12.5), "12.50");
}

}  // namespace
}  // namespace quellix
