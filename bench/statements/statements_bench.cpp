// The three financial statements over generated books of 100,000, 1,000,000 and 3,000,000
// journal lines (QUELLIX_STATEMENT_SIZES="100000,1000000" picks others), next to a plain GROUP BY
// over the lines and to `hledger bal` and `ledger bal` on the same postings when installed (up to a
// million lines: hledger needs some 3.4 GB for a million). Also what keeping the day totals costs
// the writers: putting and clearing 100,000 lines with and without them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/accounting/reports_service.h"
#include "core/model/account_group.h"
#include "core/model/ledger_day_totals.h"
#include "core/storage/repositories.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 10'000;  // entries to a write transaction
constexpr int kDays = 3 * 365;  // 2022 to 2024

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An organisation with the default chart, forty ledgers of its own and `lines` journal lines
// over three years, put straight into the store in batches; the ledgers' balances are set from
// what was put, as the posting function would have left them.
class Books {
 public:
  explicit Books(int64_t lines, bool withTotals = true) : orgId_(bench_.orgId()) {
    AccountingService accounting(bench_.storage(), nullptr, bench_.clock());
    accounting.seedDefaultAccounts(orgId_);
    const auto add = [&](const char* group, const char* prefix, int count, std::vector<Ledger>& into) {
      const int64_t groupId = accounting.findGroupByName(orgId_, group)->id;
      for (int i = 0; i < count; ++i) {
        Ledger ledger;
        ledger.orgId = orgId_;
        ledger.name = std::string(prefix) + " " + std::to_string(i + 1);
        ledger.groupId = groupId;
        db().write([&] { db().collection<Ledger>().put(ledger); });
        into.push_back(ledger);
      }
    };
    add("Current Assets", "Bank", 8, assets_);
    add("Current Liabilities", "Supplier", 6, liabilities_);
    add("Sales Accounts", "Revenue", 6, income_);
    add("Indirect Expenses", "Cost", 20, expenses_);
    reports_ = std::make_unique<ReportsService>(bench_.storage(), std::make_shared<LocalJournalEntryRepository>(db()));
    if (withTotals) LedgerDayTotals::ensure(db());
    generate(lines);
  }
  ReportsService& reports() { return *reports_; }
  db::Database& db() { return bench_.db(); }
  const std::string& orgId() const { return orgId_; }
  const std::filesystem::path& journalFile() const { return journalFile_; }
  int64_t entries() const { return entries_; }
  double generateMillis() const { return generateMillis_; }

 private:
  // Entry i: a sale, an expense, a purchase or a payment of two to four lines, cents only, so
  // the text journal balances exactly too.
  JournalEntry entry(int64_t i, int64_t perDay) const {
    JournalEntry e;
    e.orgId = orgId_;
    const int64_t day = i / perDay;
    e.date = DateTime::local(2022, 1, 1 + static_cast<int>(day), 9 + static_cast<int>(i % 10), static_cast<int>(i % 60));
    e.voucherNumber = "JE-" + std::to_string(i);
    e.narration = "Generated " + std::to_string(i);
    e.createdAt = e.date;
    e.updatedAt = e.date;
    const int64_t cents = 1000 + (i * 7919) % 500'000;
    const double amount = static_cast<double>(cents) / 100;
    const double part = static_cast<double>(cents / 3) / 100;
    const auto pick = [&](const std::vector<Ledger>& from, int64_t salt) {
      return from[static_cast<size_t>((i * 31 + salt * 17) % static_cast<int64_t>(from.size()))].id;
    };
    switch (i % 4) {
      case 0:  // sale with tax: three lines
        e.lines = {{pick(assets_, 1), amount, 0, std::nullopt},
                   {pick(income_, 2), 0, amount - part, std::nullopt},
                   {pick(liabilities_, 3), 0, part, std::nullopt}};
        break;
      case 1:  // expense
        e.lines = {{pick(expenses_, 1), amount, 0, std::nullopt}, {pick(assets_, 2), 0, amount, std::nullopt}};
        break;
      case 2:  // purchase over two costs: four lines
        e.lines = {{pick(expenses_, 1), amount - part, 0, std::nullopt},
                   {pick(expenses_, 5), part, 0, std::nullopt},
                   {pick(assets_, 2), 0, part, std::nullopt},
                   {pick(liabilities_, 3), 0, amount - part, std::nullopt}};
        break;
      default:  // payment of a supplier: three lines
        e.lines = {{pick(liabilities_, 1), amount, 0, std::nullopt},
                   {pick(assets_, 2), 0, amount - part, std::nullopt},
                   {pick(assets_, 3), 0, part, std::nullopt}};
        break;
    }
    return e;
  }

  void generate(int64_t lines) {
    if (lines == 0) return;
    entries_ = lines / 3;  // three lines on average
    const int64_t perDay = std::max<int64_t>(1, entries_ / kDays + 1);
    std::map<int64_t, double> balances;
    std::map<int64_t, std::string> accountName;
    for (const auto* list : {&assets_, &liabilities_, &income_, &expenses_}) {
      const char* top = list == &assets_ ? "assets" : list == &liabilities_ ? "liabilities" : list == &income_ ? "income" : "expenses";
      for (const Ledger& l : *list) accountName[l.id] = std::string(top) + ":" + l.name;
    }
    journalFile_ = bench_.folder() / "books.journal";
    std::ofstream journal(journalFile_);
    auto collection = db().collection<JournalEntry>();
    const auto start = Clock::now();
    for (int64_t from = 0; from < entries_; from += kBatch) {
      db().write([&] {
        for (int64_t i = from; i < from + kBatch && i < entries_; ++i) {
          JournalEntry e = entry(i, perDay);
          collection.put(e);
          for (const JournalLine& l : e.lines) balances[*l.ledgerId] += l.debit - l.credit;
        }
      });
    }
    generateMillis_ = millisSince(start);
    db().write([&] {
      for (const auto& [id, balance] : balances) {
        Ledger ledger = *db().collection<Ledger>().get(id);
        ledger.currentBalance = balance;
        db().collection<Ledger>().put(ledger);
      }
    });
    // The same postings as a plain-text journal for hledger and ledger.
    char buffer[64];
    for (int64_t i = 0; i < entries_; ++i) {
      const JournalEntry e = entry(i, perDay);
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", e.date.year(), e.date.month(), e.date.day());
      journal << buffer << " " << e.voucherNumber << "\n";
      for (const JournalLine& l : e.lines) {
        std::snprintf(buffer, sizeof buffer, "%.2f", l.debit - l.credit);
        journal << "    " << accountName[*l.ledgerId] << "  " << buffer << "\n";
      }
      journal << "\n";
    }
  }

  // The program's clock, not a fake one: what the writers ask of it costs what it costs there.
  bench::BasicBenchStorage<SystemClock> bench_{"statements"};
  std::unique_ptr<ReportsService> reports_;
  std::string orgId_;
  std::vector<Ledger> assets_, liabilities_, income_, expenses_;
  std::filesystem::path journalFile_;
  int64_t entries_ = 0;
  double generateMillis_ = 0;
};

// One set of books per size, made on first use and kept for the run.
Books& books(int64_t lines) {
  static std::map<int64_t, std::unique_ptr<Books>> made;
  auto& slot = made[lines];
  if (!slot) {
    slot = std::make_unique<Books>(lines);
    std::fprintf(stderr, "%lld lines: %lld entries put in %.0f ms (%.0f entries/s with the day totals kept)\n",
                 static_cast<long long>(lines), static_cast<long long>(slot->entries()), slot->generateMillis(),
                 static_cast<double>(slot->entries()) / slot->generateMillis() * 1000);
  }
  return *slot;
}

void BM_TrialBalance(benchmark::State& state) {
  Books& b = books(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(b.reports().getTrialBalance(b.orgId()));
}

void BM_IncomeStatementOneYear(benchmark::State& state) {
  Books& b = books(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        b.reports().getIncomeStatement(b.orgId(), DateTime::local(2023, 7, 16), DateTime::local(2024, 7, 15)));
  }
}

void BM_BalanceSheet(benchmark::State& state) {
  Books& b = books(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(b.reports().getBalanceSheet(b.orgId(), DateTime::local(2024, 6, 15)));
}

// The same year's sums read from every line: what the statements would cost without the totals.
void BM_PlainGroupByOneYear(benchmark::State& state) {
  Books& b = books(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(LedgerDayTotals::lineSumsByLedger(b.db(), b.orgId(), DateTime::local(2023, 7, 16),
                                                               DateTime::local(2024, 7, 16)));
  }
}

// What keeping the day totals costs the writers: the same 100,000 lines put with and without the
// triggers, and the whole journal cleared (as a reset or a secure sign-out does).
void BM_PutLines(benchmark::State& state) {
  for (auto _ : state) {
    Books fresh(state.range(0), state.range(1) != 0);
    state.SetIterationTime(fresh.generateMillis() / 1000);
  }
}

void BM_ClearJournal(benchmark::State& state) {
  for (auto _ : state) {
    Books fresh(state.range(0), state.range(1) != 0);
    const auto start = Clock::now();
    fresh.db().write([&] { fresh.db().collection<JournalEntry>().clear(); });
    state.SetIterationTime(millisSince(start) / 1000);
  }
}

// `hledger bal` or `ledger bal` over the same postings, once, with the ratio to our balance sheet
// (both sum every posting up to a date per account).
void peer(benchmark::State& state, const char* tool) {
  Books& b = books(state.range(0));
  const std::string command = std::string(tool) + " -f '" + b.journalFile().string() + "' bal > /dev/null 2>&1";
  if (state.range(0) > 1'000'000) {
    state.SkipWithError("more lines than the peer parses in this machine's memory");
    return;
  }
  if (std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError("not installed");
    return;
  }
  auto start = Clock::now();
  for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(b.reports().getBalanceSheet(b.orgId(), DateTime::local(2024, 6, 15)));
  const double ours = millisSince(start) / 5;
  double theirs = 0;
  for (auto _ : state) {
    start = Clock::now();
    const int rc = std::system(command.c_str());
    theirs = millisSince(start);
    state.SetIterationTime(theirs / 1000);
    if (rc != 0) state.SkipWithError("the tool failed");
  }
  state.counters["quellix_ms"] = ours;
  state.counters["peer_to_quellix"] = theirs / ours;
}
void BM_HledgerBal(benchmark::State& state) { peer(state, "hledger"); }
void BM_LedgerBal(benchmark::State& state) { peer(state, "ledger"); }

std::vector<int64_t> sizes() {
  std::vector<int64_t> out;
  const char* text = std::getenv("QUELLIX_STATEMENT_SIZES");
  std::stringstream in(text ? text : "100000,1000000,3000000");
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) out.push_back(std::stoll(item));
  }
  return out;
}

const bool registered = [] {
  for (const int64_t size : sizes()) {
    benchmark::RegisterBenchmark("TrialBalance", BM_TrialBalance)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IncomeStatementOneYear", BM_IncomeStatementOneYear)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BalanceSheet", BM_BalanceSheet)->Arg(size)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainGroupByOneYear", BM_PlainGroupByOneYear)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("HledgerBal", BM_HledgerBal)
        ->Arg(size)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LedgerBal", BM_LedgerBal)
        ->Arg(size)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const int64_t withTotals : {1, 0}) {
    benchmark::RegisterBenchmark("PutLines", BM_PutLines)
        ->Args({100'000, withTotals})
        ->ArgNames({"lines", "totals"})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClearJournal", BM_ClearJournal)
        ->Args({100'000, withTotals})
        ->ArgNames({"lines", "totals"})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
