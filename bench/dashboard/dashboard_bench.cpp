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

#include <filesystem>
#include <string>

#include "core/accounting/dashboard_service.h"
#include "core/inventory/inventory_service.h"
#include "support/books_argument.h"
#include "support/generated_books.h"
#include "support/latency_percentiles.h"

namespace {

using namespace quellix;

std::filesystem::path gBooksFolder;

bench::GeneratedBooks& dashboardBooks() {
  static bench::GeneratedBooks books(gBooksFolder, "dashboard_bench", "QUELLIX_DASHBOARD_BENCH_SIZE");
  return books;
}

// The summary, the day books, the activity card and the expense breakdown: one computation of
// the dashboard's figures, as the provider runs it after a change.
void BM_DashboardFigures(benchmark::State& state) {
  bench::GeneratedBooks& books = dashboardBooks();
  const DashboardService service(books.storage());
  const std::string orgId = books.books().orgId();
  DashboardData data;
  bench::timeEachRun(state, [&] { data = service.getDashboardData(orgId, state.range(0) != 0); });
  state.counters["income_entries"] = static_cast<double>(data.incomeEntries.size());
  state.counters["expense_entries"] = static_cast<double>(data.expenseEntries.size());
}
BENCHMARK(BM_DashboardFigures)->Arg(0)->Arg(1)->ArgName("bs")->Unit(benchmark::kMillisecond)->Iterations(50);

// The activity window's count and its first page of 50 (the recent activities screen).
void BM_RecentActivities(benchmark::State& state) {
  bench::GeneratedBooks& books = dashboardBooks();
  const DashboardService service(books.storage());
  const std::string orgId = books.books().orgId();
  bench::timeEachRun(state, [&] {
    const ActivityWindow window = service.activityWindow();
    benchmark::DoNotOptimize(service.getRecentActivitiesCount(orgId, window));
    benchmark::DoNotOptimize(service.getRecentActivities(orgId, window, RecentActivityParams{1, 50}));
  });
}
BENCHMARK(BM_RecentActivities)->Unit(benchmark::kMillisecond)->Iterations(50);

// The bell's badge: the low-stock and expiring counts of the inventory summary, and the two lists
// its menu shows.
void BM_StockAlertCounts(benchmark::State& state) {
  bench::GeneratedBooks& books = dashboardBooks();
  const std::string orgId = books.books().orgId();
  InventoryService& inventory = books.books().inventory();
  bench::timeEachRun(state, [&] {
    benchmark::DoNotOptimize(inventory.getLowStockCount(orgId));
    benchmark::DoNotOptimize(inventory.getExpiringCount(orgId));
  });
}
BENCHMARK(BM_StockAlertCounts)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StockAlertLists(benchmark::State& state) {
  bench::GeneratedBooks& books = dashboardBooks();
  const std::string orgId = books.books().orgId();
  InventoryService& inventory = books.books().inventory();
  bench::timeEachRun(state, [&] {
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
