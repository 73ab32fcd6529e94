#include <cmath>
#include <limits>

#include "accounting_fixture.h"
#include "core/accounting/creator_attribution.h"
#include "core/util/number_text.h"

namespace quellix::testing {
namespace {

class PostingTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    cash = ledger("Cash").id;
    sales = ledger("Sales").id;
  }
  int64_t cash = 0;
  int64_t sales = 0;
};

TEST_F(PostingTest, UnbalancedEntriesFailWithBothSumsAndStoreNothing) {
  struct Case {
    double debit;
    double credit;
    const char* message;  // empty: posts
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {150, 100, "Transaction is not balanced! Debit: 150.0, Credit: 100.0"},
      {100, 99.99, "Transaction is not balanced! Debit: 100.0, Credit: 99.99"},
      {0.02, 0, "Transaction is not balanced! Debit: 0.02, Credit: 0.0"},
      {nan, nan, "Transaction is not balanced! Debit: NaN, Credit: NaN"},
      // Every line is posted in whole cents, and the entry must balance exactly in them.
      {0.01, 0, "Transaction is not balanced! Debit: 0.01, Credit: 0.0"},
      {0.005, 0, "Transaction is not balanced! Debit: 0.01, Credit: 0.0"},
      {0.01, 0.01, ""},
      {100.004, 100, ""},
      {10.005, 10.01, ""},
      {0.004, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.debit << " / " << c.credit);
    const int64_t before = entryCount();
    const double cashBefore = balance(cash);
    JournalEntry e = entry("JE-1", {line(cash, c.debit, 0)});
    if (c.credit != 0 || std::isnan(c.credit)) e.lines.push_back(line(sales, 0, c.credit));
    if (*c.message == '\0') {
      accounting_->recordTransaction(e);
      EXPECT_EQ(entryCount(), before + 1);
      const JournalEntry stored = *db().collection<JournalEntry>().get(e.id);
      EXPECT_EQ(stored.lines[0].debit, roundHalfAwayFromZero(c.debit, 2));
      EXPECT_EQ(stored.totalAmount, stored.lines[0].debit);
      EXPECT_EQ(balance(cash), cashBefore + stored.lines[0].debit);
      continue;
    }
    try {
      accounting_->recordTransaction(e);
      ADD_FAILURE() << "posted";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(entryCount(), before);
    EXPECT_EQ(balance(cash), cashBefore);
    EXPECT_EQ(e.id, db::kAutoIncrement) << "the caller's entry is left as given";
  }
}

TEST_F(PostingTest, PostsTotalAndMovesEveryLedgerDebitMinusCredit) {
  JournalEntry e = entry("JE-2", {line(cash, 120, 0), line(sales, 0, 100), line(sales, 0, 20), line(999999, 5, 0),
                                  line(std::nullopt, 0, 5)});
  e.totalAmount = 42;
  accounting_->recordTransaction(e);
  EXPECT_NE(e.id, db::kAutoIncrement);
  EXPECT_DOUBLE_EQ(e.totalAmount, 125);
  EXPECT_DOUBLE_EQ(balance(cash), 120);
  EXPECT_DOUBLE_EQ(balance(sales), -120) << "two lines on one ledger both count";
  const auto stored = db().collection<JournalEntry>().get(e.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->lines.size(), 5u) << "lines without a (live) ledger are kept";
  EXPECT_DOUBLE_EQ(stored->totalAmount, 125);
}

TEST_F(PostingTest, EmptyAndSelfCancellingEntriesPost) {
  JournalEntry empty = entry("JE-3", {});
  accounting_->recordTransaction(empty);
  EXPECT_DOUBLE_EQ(db().collection<JournalEntry>().get(empty.id)->totalAmount, 0);

  JournalEntry same = entry("JE-4", {line(cash, 50, 0), line(cash, 0, 50)});
  accounting_->recordTransaction(same);
  EXPECT_DOUBLE_EQ(balance(cash), 0);
}

TEST_F(PostingTest, RecordJournalEntryNeedsTheCallersTransaction) {
  JournalEntry e = entry("JE-5", {line(cash, 10, 0), line(sales, 0, 10)});
  EXPECT_THROW(accounting_->recordJournalEntry(e), Error);
  EXPECT_EQ(entryCount(), 0);
  EXPECT_DOUBLE_EQ(balance(cash), 0);

  db().write([&] { accounting_->recordJournalEntry(e); });
  EXPECT_EQ(entryCount(), 1);
  EXPECT_DOUBLE_EQ(balance(cash), 10);
}

TEST_F(PostingTest, AFailedPostingAbandonsTheCallersWholeTransaction) {
  JournalEntry good = entry("JE-6", {line(cash, 10, 0), line(sales, 0, 10)});
  JournalEntry bad = entry("JE-7", {line(cash, 10, 0)});
  EXPECT_THROW(db().write([&] {
    accounting_->recordJournalEntry(good);
    try {
      accounting_->recordJournalEntry(bad);
    } catch (const Error&) {
      // A caller that swallows the failure still cannot commit half of its work.
    }
  }),
               std::exception);
  EXPECT_EQ(entryCount(), 0);
  EXPECT_DOUBLE_EQ(balance(cash), 0);
}

TEST(CreatorAttributionTest, NamesTheAccountByMetadataThenEmail) {
  struct Case {
    const char* label;
    std::optional<AuthUser> user;
    std::optional<std::string> id;
    std::string name;
  };
  const auto user = [](Json metadata, std::optional<std::string> email) {
    AuthUser u;
    u.id = "u-1";
    u.userMetadata = std::move(metadata);
    u.email = std::move(email);
    return u;
  };
  const Case cases[] = {
      {"no session", std::nullopt, std::nullopt, "System"},
      {"full name first", user({{"full_name", "Sita Rai"}, {"name", "sita"}}, "s@x.np"), "u-1", "Sita Rai"},
      {"then name", user({{"name", "sita"}}, "s@x.np"), "u-1", "sita"},
      {"then e-mail before @", user(Json::object(), "owner@example.com"), "u-1", "owner"},
      {"empty full name kept", user({{"full_name", ""}}, "owner@example.com"), "u-1", ""},
      {"null counts as absent", user({{"full_name", nullptr}}, "a@b@c"), "u-1", "a"},
      {"nothing at all", user(Json::object(), std::nullopt), "u-1", "System"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CreatorAttribution a = CreatorAttribution::of(c.user);
    EXPECT_EQ(a.id, c.id);
    EXPECT_EQ(a.name, c.name);
  }
}

}  // namespace
}  // namespace quellix::testing
