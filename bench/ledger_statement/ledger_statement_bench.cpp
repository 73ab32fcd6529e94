// A ledger's statement as its dialog opens it: the first page (20 entries with their running
// balances) and the entry count, for a bank ledger with 10,000 lines in books of 100,000 entries,
// next to a page deep in the history and the last page. Each iteration reads the page and the
// count from SQL, as the dialog's providers do on opening; p50 and p95 are reported (ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/account_history.h"
#include "core/accounting/accounting_service.h"
#include "core/model/ledger.h"
#include "support/bench_storage.h"

namespace {

using quellix::AccountHistory;
using quellix::AccountHistoryQuery;
using quellix::DateTime;
using quellix::JournalEntry;
using quellix::JournalLine;

constexpr int kLedgerLines = 10'000;
constexpr int kOtherEntries = 90'000;

struct StatementBooks {
  quellix::bench::BenchStorage storage{"ledger-statement"};
  int64_t bankId = 0;

  StatementBooks() {
    quellix::AccountingService accounting(storage.storage(), nullptr, storage.clock());
    accounting.seedDefaultAccounts(storage.orgId());
    const auto ledgerOf = [&](const std::string& name) { return accounting.findLedgerByName(storage.orgId(), name)->id; };
    quellix::Ledger bank;
    bank.orgId = storage.orgId();
    bank.name = "Statement Bank";
    bank.groupId = accounting.findGroupByName(storage.orgId(), "Current Assets")->id;
    accounting.createLedger(bank);
    bankId = bank.id;
    const int64_t cash = ledgerOf("Cash");
    const int64_t sales = ledgerOf("Sales");
    const int64_t rent = ledgerOf("Cost of Goods Sold");
    // The bank's lines spread evenly among the other entries, three years of dates.
    const int total = kLedgerLines + kOtherEntries;
    const int every = total / kLedgerLines;
    const DateTime start = DateTime::local(2022, 1, 1);
    for (int batch = 0; batch < total; batch += 10'000) {
      storage.db().write([&] {
        for (int i = batch; i < std::min(total, batch + 10'000); ++i) {
          const bool onBank = i % every == 0;
          const double amount = 10 + (i * 37) % 900 + 0.25 * (i % 4);
          JournalEntry entry;
          entry.orgId = storage.orgId();
          entry.date = start.addMicroseconds(static_cast<int64_t>(i) * (3LL * 365 * DateTime::kMicrosPerDay / total));
          entry.voucherNumber = (onBank ? "RCPT-" : "JV-") + std::to_string(i);
          entry.narration = "Entry " + std::to_string(i);
          JournalLine debit;
          debit.ledgerId = onBank ? bankId : (i % 2 ? cash : rent);
          debit.debit = amount;
          JournalLine credit;
          credit.ledgerId = onBank && i % 3 == 0 ? rent : sales;
          credit.credit = amount;
          if (onBank && i % 3 == 0) std::swap(debit.ledgerId, credit.ledgerId);
          entry.lines = {debit, credit};
          accounting.recordJournalEntry(entry);
        }
      });
    }
    // The statement's index and the day totals are made on first use; not part of an opening.
    AccountHistory::count(storage.db(), {bankId, storage.orgId(), 1, 20});
    AccountHistory::page(storage.db(), {bankId, storage.orgId(), 1, 20});
  }
};

StatementBooks& books() {
  static StatementBooks instance;
  return instance;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& millis) {
  std::sort(millis.begin(), millis.end());
  const auto at = [&](double q) { return millis[static_cast<size_t>(q * static_cast<double>(millis.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
}

void openPage(benchmark::State& state, int64_t page) {
  StatementBooks& b = books();
  const AccountHistoryQuery query{b.bankId, b.storage.orgId(), page, 20};
  std::vector<double> millis;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    auto rows = AccountHistory::page(b.storage.db(), query);
    const int64_t count = AccountHistory::count(b.storage.db(), query);
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(count);
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    if (rows.size() != 20 || count != kLedgerLines) state.SkipWithError("unexpected statement");
  }
  reportPercentiles(state, millis);
}

void BM_StatementFirstPage(benchmark::State& state) { openPage(state, 1); }
void BM_StatementMiddlePage(benchmark::State& state) { openPage(state, kLedgerLines / 40); }
void BM_StatementLastPage(benchmark::State& state) { openPage(state, kLedgerLines / 20); }

BENCHMARK(BM_StatementFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementMiddlePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementLastPage)->Unit(benchmark::kMillisecond);

}  // namespace
