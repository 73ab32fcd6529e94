// What the home dashboard computes when it opens, over synthetic books: its figures (today's
// income, expenses and net, today's entries with an income or expense line, the month's expenses
// by ledger), and with them the seven-day activity count and first page and the bell's stock
// warnings. "Today" is the last day of the books.
//
//   dashboard_bench --books DIR     books quellix_gen made in DIR (a copy: opening writes to them)
//   dashboard_bench                 books of QUELLIX_DASHBOARD_BENCH_SIZE lines (100k) made now
//
// Each iteration is one computation; p50 and p95 are reported as counters (ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/accounting/dashboard_service.h"
#include "core/inventory/inventory_service.h"
#include "core/model/journal_entry.h"
#include "gen/book_services.h"
#include "gen/synthetic_org.h"
#include "support/books_argument.h"

namespace {

using namespace quellix;

std::filesystem::path gBooksFolder;

class DashboardBooks {
 public:
  static DashboardBooks& instance() {
    static DashboardBooks books;
    return books;
  }

  gen::BookServices& books() { return *books_; }
  // Not owned: the books outlive every benchmark.
  std::shared_ptr<LocalStorageService> storage() {
    return std::shared_ptr<LocalStorageService>(std::shared_ptr<void>(), &books_->storage());
  }

 private:
  DashboardBooks() {
    std::filesystem::path folder = gBooksFolder;
    const bool made = folder.empty();
    if (made) {
      folder = std::filesystem::temp_directory_path() / ("quellix_dashboard_bench_" + std::to_string(::getpid()));
      std::filesystem::remove_all(folder);
    }
    books_ = std::make_unique<gen::BookServices>(folder, DateTime::local(2022, 1, 1));
    if (made) {
      gen::SyntheticOrgOptions options;
      const char* size = std::getenv("QUELLIX_DASHBOARD_BENCH_SIZE");
      options.targetLines = gen::parseSize(size != nullptr ? size : "100k").value_or(100'000);
      gen::SyntheticOrg(*books_, options).generate();
    }
    // Today is the day of the newest entry, an hour before its end, so today's figures have rows.
    const std::vector<JournalEntry> newest =
        books_->db().collection<JournalEntry>().filter().orgIdEqualTo(books_->orgId()).sortByDateDesc().limit(1).findAll();
    if (!newest.empty()) books_->clock().set(newest.front().date.toLocal().startOfDay().addSeconds(23 * 3600));
    const DateTime today = books_->clock().now();
    std::printf("books: %s, %lld journal entries, today %04d-%02d-%02d\n", books_->databaseFile().c_str(),
                static_cast<long long>(books_->db().collection<JournalEntry>().count()), today.year(), today.month(),
                today.day());
  }

  std::unique_ptr<gen::BookServices> books_;
};

void report(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

template <typename Work>
void timed(benchmark::State& state, Work work) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  report(state, ms);
}

// The summary, the day books, the activity card and the expense breakdown: one computation of
// the dashboard's figures, as the provider runs it after a change.
void BM_DashboardFigures(benchmark::State& state) {
  DashboardBooks& books = DashboardBooks::instance();
  const DashboardService service(books.storage());
  const std::string orgId = books.books().orgId();
  DashboardData data;
  timed(state, [&] { data = service.getDashboardData(orgId, state.range(0) != 0); });
  state.counters["income_entries"] = static_cast<double>(data.incomeEntries.size());
  state.counters["expense_entries"] = static_cast<double>(data.expenseEntries.size());
}
BENCHMARK(BM_DashboardFigures)->Arg(0)->Arg(1)->ArgName("bs")->Unit(benchmark::kMillisecond)->Iterations(50);

// The activity window's count and its first page of 50 (the recent activities screen).
void BM_RecentActivities(benchmark::State& state) {
  DashboardBooks& books = DashboardBooks::instance();
  const DashboardService service(books.storage());
  const std::string orgId = books.books().orgId();
  timed(state, [&] {
    const ActivityWindow window = service.activityWindow();
    benchmark::DoNotOptimize(service.getRecentActivitiesCount(orgId, window));
    benchmark::DoNotOptimize(service.getRecentActivities(orgId, window, RecentActivityParams{1, 50}));
  });
}
BENCHMARK(BM_RecentActivities)->Unit(benchmark::kMillisecond)->Iterations(50);

// The bell's badge: the low-stock and expiring counts of the inventory summary, and the two lists
// its menu shows.
void BM_StockAlertCounts(benchmark::State& state) {
  DashboardBooks& books = DashboardBooks::instance();
  const std::string orgId = books.books().orgId();
  InventoryService& inventory = books.books().inventory();
  timed(state, [&] {
    benchmark::DoNotOptimize(inventory.getLowStockCount(orgId));
    benchmark::DoNotOptimize(inventory.getExpiringCount(orgId));
  });
}
BENCHMARK(BM_StockAlertCounts)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StockAlertLists(benchmark::State& state) {
  DashboardBooks& books = DashboardBooks::instance();
  const std::string orgId = books.books().orgId();
  InventoryService& inventory = books.books().inventory();
  timed(state, [&] {
    benchmark::DoNotOptimize(inventory.getLowStockProducts(orgId));
    benchmark::DoNotOptimize(inventory.getExpiringProducts(orgId));
  });
}
BENCHMARK(BM_StockAlertLists)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  gBooksFolder = bench::takeBooksFolder(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
