// What the all-transactions screen computes per event over synthetic books: on opening, the first
// page of every kind with its count; after a jump, page 500 with its count; after a keystroke in
// the search, the first page and count of the search. Each includes the day grouping the screen
// does on the page. The providers run these on the UI thread, so the budget is one frame or two.
//
//   quellix_gen --out DIR --size 1M                 make the books once (a few minutes)
//   transaction_screens_bench --books DIR          a copy of them (opening writes to them)
//
// The program needs only the screen's core area, so it opens the books without the generator.
// Each iteration is one computation; p50 and p95 are reported as counters (ms), with the thread's
// CPU time for the page and for the count apart (page_cpu_ms, count_cpu_ms: medians), which hold
// better than wall time on a loaded machine.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/transaction_list_service.h"
#include "core/model/invoice.h"
#include "core/model/journal_entry.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/screens/transactions/global_transactions_state.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/books_argument.h"

namespace {

using namespace quellix;

std::filesystem::path gTransactionBooksFolder;

// The books quellix_gen made, opened as the generator's user opens them.
class TransactionBooks {
 public:
  static TransactionBooks& instance() {
    static TransactionBooks books;
    return books;
  }

  const std::shared_ptr<LocalStorageService>& storage() const { return storage_; }
  const std::string& orgId() const { return orgId_; }
  // One service for every event, as the screen's provider holds one: the search texts it reads
  // at the first search serve every later one.
  const GlobalTransactionsService& service() const { return *service_; }

 private:
  TransactionBooks()
      : clock_(DateTime::local(2025, 1, 1)),
        folders_(UserFolders::underRoot(gTransactionBooksFolder)),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    storage_->ensureInitializedWithDefaults(std::string("gen@example.com"), std::string("gen"));
    orgId_ = storage_->getOrganization()->orgId;
    service_ = std::make_shared<GlobalTransactionsService>(storage_);
    std::printf("books: %s, %lld journal entries, %lld documents in the list\n", storage_->database().path().c_str(),
                static_cast<long long>(storage_->database().collection<JournalEntry>().count()),
                static_cast<long long>(service_->getTransactionsCount({orgId_, 1, 20, std::nullopt, std::nullopt})));
    // The first search's count reads the search texts into memory: what that takes, once.
    const auto start = std::chrono::steady_clock::now();
    const int64_t found = service_->getTransactionsCount({orgId_, 1, 20, std::string("ramesh"), std::nullopt});
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("first search count: %.1f ms (%lld found); search texts held: %.1f MB, read in %.1f ms\n", firstMs,
                static_cast<long long>(found), static_cast<double>(service_->searchMemory().memoryBytes()) / 1e6,
                service_->searchMemory().lastFullReadMs());
  }

  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  FakeClock clock_;
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::string orgId_;
  std::shared_ptr<GlobalTransactionsService> service_;
};

double threadCpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void reportTransactionTimes(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// One event of the screen: the page of the query grouped by day and, unless the count is already
// known (a page turn keeps it: it is keyed by page 1), the count.
void pageEvent(benchmark::State& state, const GlobalTransactionQuery& query, bool counts = true) {
  const GlobalTransactionsService& service = TransactionBooks::instance().service();
  std::vector<double> ms;
  std::vector<double> pageCpu;
  std::vector<double> countCpu;
  size_t rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMillis();
    const std::vector<GlobalTransactionItem> page = service.getTransactions(query);
    const auto groups = GlobalTransactionsState::groupByDate(page);
    const double cpu1 = threadCpuMillis();
    const int64_t count = counts ? service.getTransactionsCount(query) : 0;
    const double cpu2 = threadCpuMillis();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    pageCpu.push_back(cpu1 - cpu0);
    countCpu.push_back(cpu2 - cpu1);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(groups.data());
    rows = page.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["page_cpu_ms"] = medianOf(std::move(pageCpu));
  state.counters["count_cpu_ms"] = medianOf(std::move(countCpu));
  reportTransactionTimes(state, std::move(ms));
}

GlobalTransactionQuery transactionQuery(int page, int tab, std::optional<std::string> search = std::nullopt) {
  return {TransactionBooks::instance().orgId(), page, GlobalTransactionsState::kPageSize, std::move(search),
          GlobalTransactionsState::categoryOfTab(tab)};
}

// Opening the screen, and each tab: the first page and the count.
void BM_FirstPage(benchmark::State& state) { pageEvent(state, transactionQuery(1, static_cast<int>(state.range(0)))); }
BENCHMARK(BM_FirstPage)->DenseRange(0, 4)->ArgName("tab")->Unit(benchmark::kMillisecond)->Iterations(50);

// A jump from the pager to page 500 (rows 9,981 to 10,000 of every kind); the count stays.
void BM_JumpToPage500(benchmark::State& state) { pageEvent(state, transactionQuery(500, 0), false); }
BENCHMARK(BM_JumpToPage500)->Unit(benchmark::kMillisecond)->Iterations(50);

// A search keystroke: page 1 and the count of the typed text over every kind. The texts are
// what typing a customer's name gives, key by key ("customer" matches most sales, so its page
// walks the list; "customer 12 (" matches few, read by key), then a name in Devanagari and one
// found nowhere, and one and two characters found nowhere.
const char* const kTyped[] = {"c",       "cu",     "cus", "custo", "customer", "customer 1", "customer 12 (",
                              "राम", "ramesh", "q",   "zq"};

void BM_SearchKeystroke(benchmark::State& state) {
  const std::string typed = kTyped[state.range(0)];
  state.SetLabel(typed);
  pageEvent(state, transactionQuery(1, 0, typed));
}
BENCHMARK(BM_SearchKeystroke)
    ->DenseRange(0, static_cast<int>(std::size(kTyped)) - 1)
    ->ArgName("typed")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A search keystroke after a document was written (untimed: an invoice's party renamed, as an
// edit writes it): the held texts put that document right before the page and count. At the end
// the count is checked against texts read afresh.
void BM_SearchAfterWrite(benchmark::State& state) {
  TransactionBooks& books = TransactionBooks::instance();
  db::Database& db = books.storage()->database();
  std::optional<Invoice> invoice = db.collection<Invoice>().filter().orgIdEqualTo(books.orgId()).findFirst();
  if (!invoice) {
    state.SkipWithError("the books hold no invoice");
    return;
  }
  const std::string party = invoice->partyName;
  const GlobalTransactionQuery query = transactionQuery(1, 0, std::string("customer 1"));
  const GlobalTransactionsService& service = books.service();
  std::vector<double> ms;
  int written = 0;
  for (auto _ : state) {
    invoice->partyName = "Customer 1" + std::to_string(written++ % 2) + " (renamed)";
    db.write([&] { db.collection<Invoice>().put(*invoice); });
    const auto start = std::chrono::steady_clock::now();
    const std::vector<GlobalTransactionItem> page = service.getTransactions(query);
    const int64_t count = service.getTransactionsCount(query);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(page.data());
    benchmark::DoNotOptimize(count);
  }
  const int64_t held = service.getTransactionsCount(query);
  const int64_t afresh = GlobalTransactionsService(books.storage()).getTransactionsCount(query);
  invoice->partyName = party;
  db.write([&] { db.collection<Invoice>().put(*invoice); });
  if (held != afresh) state.SkipWithError("the held texts count otherwise than texts read afresh");
  reportTransactionTimes(state, std::move(ms));
}
BENCHMARK(BM_SearchAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  gTransactionBooksFolder = bench::takeBooksFolder(argc, argv);
  if (gTransactionBooksFolder.empty()) {
    std::fprintf(stderr, "usage: %s --books DIR [benchmark flags]  (DIR: a copy of books quellix_gen made)\n", argv[0]);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
