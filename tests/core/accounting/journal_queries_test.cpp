#include "accounting_fixture.h"

namespace quellix::testing {
namespace {

class JournalQueryTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    const int64_t cash = ledger("Cash").id;
    const int64_t sales = ledger("Sales").id;
    // 45 entries on 45 different days; every ninth an expense.
    for (int i = 1; i <= 45; ++i) {
      const bool expense = i % 9 == 0;
      JournalEntry e = entry((expense ? "EXP-" : "JE-") + std::to_string(i), {line(cash, i, 0), line(sales, 0, i)},
                             DateTime::local(2024, 1, 1).addDays(i));
      if (i == 10) e.narration = "Office Expense";
      accounting_->recordTransaction(e);
    }
  }
};

TEST_F(JournalQueryTest, PagesOfTwentyNewestFirstWithACount) {
  const auto page1 = accounting_->getJournalEntries(orgId(), 1, std::nullopt);
  ASSERT_EQ(page1.size(), 20u);
  EXPECT_EQ(page1.front().voucherNumber, "EXP-45");
  EXPECT_EQ(accounting_->getJournalEntries(orgId(), 2, std::nullopt).size(), 20u);
  const auto page3 = accounting_->getJournalEntries(orgId(), 3, std::string());
  ASSERT_EQ(page3.size(), 5u);
  EXPECT_EQ(page3.back().voucherNumber, "JE-1");
  EXPECT_TRUE(accounting_->getJournalEntries(orgId(), 4, std::nullopt).empty());
  EXPECT_EQ(accounting_->getTotalJournalEntriesCount(orgId(), std::nullopt), 45);
  EXPECT_EQ(accounting_->getTotalJournalEntriesCount(orgId(), std::string()), 45) << "empty search is no search";
  EXPECT_EQ(accounting_->getTotalJournalEntriesCount("other-org", std::nullopt), 0);
}

TEST_F(JournalQueryTest, SearchMatchesNumberOrNarrationIgnoringCase) {
  const auto found = accounting_->getJournalEntries(orgId(), 1, std::string("exp"));
  std::vector<std::string> numbers;
  for (const auto& e : found) numbers.push_back(e.voucherNumber);
  EXPECT_EQ(numbers, (std::vector<std::string>{"EXP-45", "EXP-36", "EXP-27", "EXP-18", "JE-10", "EXP-9"}));
  EXPECT_EQ(accounting_->getTotalJournalEntriesCount(orgId(), std::string("exp")), 6);
}

TEST_F(JournalQueryTest, RecentHoldsTheFiveLatest) {
  JournalEntry late = entry("JE-late", {}, DateTime::local(2030, 1, 1));
  JournalEntry twin = entry("JE-twin", {}, DateTime::local(2030, 1, 1));
  accounting_->recordTransaction(late);
  accounting_->recordTransaction(twin);
  const auto recent = accounting_->getRecentJournalEntries(orgId());
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent[2].voucherNumber, "EXP-45");
}

}  // namespace
}  // namespace quellix::testing
