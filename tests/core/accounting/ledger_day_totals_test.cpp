#include <sqlite3.h>

#include <map>
#include <random>

#include "accounting_fixture.h"
#include "core/accounting/ledger_day_totals.h"

namespace quellix::testing {
namespace {

class LedgerDayTotalsTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    for (const Ledger& l : accounting_->getAllLedgers(orgId())) ledgers_.push_back(l.id);
  }

  using Sums = std::map<int64_t, std::pair<double, int64_t>>;  // ledger -> (net, lines)
  static Sums bySum(const std::vector<LedgerPeriodSum>& sums) {
    Sums out;
    for (const LedgerPeriodSum& s : sums) out[s.ledgerId] = {s.net(), s.lines};
    return out;
  }
  static void expectSame(const Sums& actual, const Sums& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [id, sum] : expected) {
      ASSERT_TRUE(actual.count(id)) << "ledger " << id;
      EXPECT_NEAR(actual.at(id).first, sum.first, 1e-6) << "ledger " << id;
      EXPECT_EQ(actual.at(id).second, sum.second) << "ledger " << id;
    }
  }

  // A date between 1969 and 2026, at any microsecond.
  DateTime randomDate() {
    return DateTime::fromMicrosecondsSinceEpoch(
        std::uniform_int_distribution<int64_t>(-400 * DateTime::kMicrosPerDay, 20'600 * DateTime::kMicrosPerDay)(rng_));
  }
  // A date on one of a few days, often right at midnight, so buckets and ragged ends collide.
  DateTime clusteredDate() {
    const int64_t day = std::uniform_int_distribution<int64_t>(19'870, 19'875)(rng_);
    const int64_t offsets[] = {0, 1, DateTime::kMicrosPerHour * 6 + 15 * DateTime::kMicrosPerMinute,
                               DateTime::kMicrosPerDay - 1};
    return DateTime::fromMicrosecondsSinceEpoch(day * DateTime::kMicrosPerDay +
                                                offsets[std::uniform_int_distribution<int>(0, 3)(rng_)]);
  }
  JournalEntry randomEntry() {
    JournalEntry e = entry("R-" + std::to_string(++made_), {}, rng_() % 2 ? randomDate() : clusteredDate());
    const int lines = std::uniform_int_distribution<int>(0, 4)(rng_);
    for (int i = 0; i < lines; ++i) {
      std::optional<int64_t> ledgerId;
      if (rng_() % 8 != 0) ledgerId = ledgers_[rng_() % ledgers_.size()];
      const double amount = std::uniform_int_distribution<int>(1, 100000)(rng_) / 100.0;
      e.lines.push_back(i % 2 ? line(ledgerId, 0, amount) : line(ledgerId, amount, 0));
    }
    return e;
  }

  int64_t emptyBuckets() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db().handle(), "SELECT count(*) FROM \"LedgerDayTotal\" WHERE lines <= 0", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int64_t n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
  }

  std::mt19937_64 rng_{20240615};
  std::vector<int64_t> ledgers_;
  int made_ = 0;
};

TEST_F(LedgerDayTotalsTest, TotalsEqualTheLineSumsAfterRandomWrites) {
  auto entries = db().collection<JournalEntry>();
  // Lines stored before the totals exist are taken in when they are made.
  db().write([&] {
    for (int i = 0; i < 40; ++i) {
      JournalEntry e = randomEntry();
      entries.put(e);
    }
  });
  LedgerDayTotals::ensure(db());
  ASSERT_TRUE(LedgerDayTotals::exists(db()));
  LedgerDayTotals::ensure(db());  // a second time changes nothing

  std::vector<int64_t> ids = entries.filter().findIds();
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    db().write([&] {
      for (int op = 0; op < 8; ++op) {
        const int kind = static_cast<int>(rng_() % 6);
        if (kind <= 1 || ids.empty()) {  // a new entry
          JournalEntry e = randomEntry();
          entries.put(e);
          ids.push_back(e.id);
        } else if (kind == 2) {  // moved to another day, lines kept
          JournalEntry e = *entries.get(ids[rng_() % ids.size()]);
          e.date = rng_() % 2 ? randomDate() : clusteredDate();
          entries.put(e);
        } else if (kind == 3) {  // lines rewritten
          JournalEntry e = *entries.get(ids[rng_() % ids.size()]);
          e.lines = randomEntry().lines;
          entries.put(e);
        } else if (kind == 4) {  // handed to another organisation and maybe back
          JournalEntry e = *entries.get(ids[rng_() % ids.size()]);
          e.orgId = e.orgId == orgId() ? "other-org" : orgId();
          entries.put(e);
        } else {
          const size_t at = rng_() % ids.size();
          entries.remove(ids[at]);
          ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
    });
    const Sums all = bySum(LedgerDayTotals::lineSumsByLedger(db(), orgId(), std::nullopt, std::nullopt));
    expectSame(bySum(LedgerDayTotals::storedTotalsByLedger(db(), orgId())), all);
    EXPECT_EQ(emptyBuckets(), 0) << "a day whose last line left keeps its bucket";
    expectSame(bySum(LedgerDayTotals::sumsByLedger(db(), orgId(), std::nullopt, std::nullopt)), all);
    for (int q = 0; q < 4; ++q) {
      DateTime a = q % 2 ? randomDate() : clusteredDate();
      DateTime b = q % 2 ? randomDate() : clusteredDate();
      if (b < a) std::swap(a, b);
      SCOPED_TRACE(a.toIso8601() + " .. " + b.toIso8601());
      expectSame(bySum(LedgerDayTotals::sumsByLedger(db(), orgId(), a, b)),
                 bySum(LedgerDayTotals::lineSumsByLedger(db(), orgId(), a, b)));
      expectSame(bySum(LedgerDayTotals::sumsByLedger(db(), orgId(), a, std::nullopt)),
                 bySum(LedgerDayTotals::lineSumsByLedger(db(), orgId(), a, std::nullopt)));
      expectSame(bySum(LedgerDayTotals::sumsByLedger(db(), orgId(), std::nullopt, b)),
                 bySum(LedgerDayTotals::lineSumsByLedger(db(), orgId(), std::nullopt, b)));
    }
  }

  // A rolled-back write leaves the totals as they were; a cleared journal leaves none.
  const Sums before = bySum(LedgerDayTotals::storedTotalsByLedger(db(), orgId()));
  EXPECT_THROW(db().write([&] {
    JournalEntry e = randomEntry();
    entries.put(e);
    throw Error("abandoned");
  }),
               Error);
  expectSame(bySum(LedgerDayTotals::storedTotalsByLedger(db(), orgId())), before);
  db().write([&] { entries.clear(); });
  EXPECT_TRUE(LedgerDayTotals::storedTotalsByLedger(db(), orgId()).empty());
  EXPECT_TRUE(LedgerDayTotals::storedTotalsByLedger(db(), "other-org").empty());
}

TEST_F(LedgerDayTotalsTest, PostingsAndVoidsOfEveryServiceAreCounted) {
  LedgerDayTotals::ensure(db());
  Voucher v;
  v.orgId = orgId();
  v.date = DateTime::local(2024, 6, 1, 12);
  v.amount = 250;
  v.type = VoucherType::receipt;
  v.mainLedgerId = ledgers_[0];
  v.oppositeLedgerId = ledgers_[1];
  vouchers_.createVoucher(v);
  vouchers_.voidVoucher(v.id);
  Expense x;
  x.orgId = orgId();
  x.date = DateTime::local(2024, 6, 2);
  x.amount = 100;
  x.taxAmount = 13;
  x.expenseLedgerId = ledger("Salary Expense").id;
  x.paymentLedgerId = ledgers_[0];
  expenses_.createExpense(x);
  expectSame(bySum(LedgerDayTotals::storedTotalsByLedger(db(), orgId())),
             bySum(LedgerDayTotals::lineSumsByLedger(db(), orgId(), std::nullopt, std::nullopt)));
  // Every ledger's stored balance agrees with the totals.
  for (const LedgerPeriodSum& sum : LedgerDayTotals::sumsByLedger(db(), orgId(), std::nullopt, std::nullopt)) {
    EXPECT_NEAR(balance(sum.ledgerId), sum.net(), 1e-9);
  }
}

}  // namespace
}  // namespace quellix::testing
