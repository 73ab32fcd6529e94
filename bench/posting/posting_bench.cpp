// Throughput of the posting function: balanced entries of two to four lines, each in its own
// write transaction, then a thousand to a transaction.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "support/bench_storage.h"

namespace {

using namespace quellix;

constexpr int kEntries = 100'000;
constexpr int kBatch = 1'000;
constexpr int kLedgers = 40;

// A fresh organisation with the default chart and some ledgers of its own, in a new folder.
class Books {
 public:
  Books() : orgId_(bench_.orgId()) {
    accounting_ = std::make_shared<AccountingService>(bench_.storage(), nullptr, bench_.clock());
    accounting_->seedDefaultAccounts(orgId_);
    const int64_t group = accounting_->findGroupByName(orgId_, "Current Assets")->id;
    for (int i = 0; i < kLedgers; ++i) {
      Ledger ledger;
      ledger.orgId = orgId_;
      ledger.name = "Ledger " + std::to_string(i);
      ledger.groupId = group;
      accounting_->createLedger(ledger);
      ledgerIds_.push_back(ledger.id);
    }
  }

  // Entry i: two to four lines over the ledgers, debits equal to credits.
  JournalEntry entry(int i) const {
    JournalEntry e;
    e.orgId = orgId_;
    e.date = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000 + int64_t{i} * 60'000'000);
    e.voucherNumber = "JE-" + std::to_string(i);
    e.narration = "Bench entry " + std::to_string(i);
    e.createdAt = e.date;
    e.updatedAt = e.date;
    const double amount = 100 + i % 97;
    const auto at = [&](int k) { return ledgerIds_[static_cast<size_t>((i * 7 + k * 13) % kLedgers)]; };
    const int lines = 2 + i % 3;
    JournalLine debit{at(0), amount, 0, std::string("Debit")};
    if (lines == 2) {
      e.lines = {debit, {at(1), 0, amount, std::nullopt}};
    } else if (lines == 3) {
      e.lines = {debit, {at(1), 0, amount - 13, std::nullopt}, {at(2), 0, 13, std::string("Tax")}};
    } else {
      e.lines = {{at(0), amount - 20, 0, std::nullopt},
                 {at(3), 20, 0, std::nullopt},
                 {at(1), 0, amount - 13, std::nullopt},
                 {at(2), 0, 13, std::nullopt}};
    }
    return e;
  }

  AccountingService& accounting() { return *accounting_; }
  db::Database& db() { return bench_.db(); }

 private:
  // The program's clock, not a fake one: what the writers ask of it costs what it costs there.
  bench::BasicBenchStorage<SystemClock> bench_{"posting"};
  std::shared_ptr<AccountingService> accounting_;
  std::string orgId_;
  std::vector<int64_t> ledgerIds_;
};

void BM_PostEachInItsOwnTransaction(benchmark::State& state) {
  // One iteration: the books and the entries are made before the clock starts.
  Books books;
  std::vector<JournalEntry> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) entries.push_back(books.entry(i));
  for (auto _ : state) {
    for (JournalEntry& e : entries) books.accounting().recordTransaction(e);
    benchmark::DoNotOptimize(entries.back().id);
  }
  state.counters["entries_per_second"] = benchmark::Counter(
      static_cast<double>(kEntries) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostEachInItsOwnTransaction)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PostInBatchesOfAThousand(benchmark::State& state) {
  // One iteration: the books and the entries are made before the clock starts.
  Books books;
  std::vector<JournalEntry> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) entries.push_back(books.entry(i));
  for (auto _ : state) {
    for (size_t from = 0; from < entries.size(); from += kBatch) {
      books.db().write([&] {
        for (size_t i = from; i < from + kBatch && i < entries.size(); ++i)
          books.accounting().recordJournalEntry(entries[i]);
      });
    }
    benchmark::DoNotOptimize(entries.back().id);
  }
  state.counters["entries_per_second"] = benchmark::Counter(
      static_cast<double>(kEntries) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostInBatchesOfAThousand)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
