// What the financial report and analytics screens compute before they paint, over synthetic
// books: each statement's figures read from the database and formatted into its rows, and every
// analytics card's figures. "Today" is the last day of the books; the report period is their last
// whole month.
//
//   report_figures_bench --books DIR    books quellix_gen made in DIR (a copy: opening writes to them)
//   report_figures_bench                books of QUELLIX_REPORT_BENCH_SIZE lines (100k) made now
//
// p50 and p95 are reported as counters (ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/accounting/analytics_service.h"
#include "core/accounting/date_range.h"
#include "core/accounting/reports_service.h"
#include "core/formatting/money_format.h"
#include "core/formatting/org_date_formatters.h"
#include "core/model/journal_entry.h"
#include "core/screens/reports/analytics_ranges.h"
#include "core/screens/reports/sales_kpi.h"
#include "core/screens/reports/statement_models.h"
#include "gen/book_services.h"
#include "gen/synthetic_org.h"

namespace {

using namespace quellix;

std::filesystem::path gFiguresBooksFolder;

class FiguresBooks {
 public:
  static FiguresBooks& instance() {
    static FiguresBooks books;
    return books;
  }
  gen::BookServices& books() { return *books_; }
  std::shared_ptr<LocalStorageService> storage() {
    return std::shared_ptr<LocalStorageService>(std::shared_ptr<void>(), &books_->storage());
  }
  DateTime today() { return books_->clock().now(); }
  DateRange lastWholeMonth() {
    const DateTime local = today().toLocal();
    return DateRange{DateTime::local(local.year(), local.month() - 1, 1), DateTime::local(local.year(), local.month(), 0)};
  }

 private:
  FiguresBooks() {
    std::filesystem::path folder = gFiguresBooksFolder;
    const bool made = folder.empty();
    if (made) {
      folder = std::filesystem::temp_directory_path() / ("quellix_report_figures_bench_" + std::to_string(::getpid()));
      std::filesystem::remove_all(folder);
    }
    books_ = std::make_unique<gen::BookServices>(folder, DateTime::local(2022, 1, 1));
    if (made) {
      gen::SyntheticOrgOptions options;
      const char* size = std::getenv("QUELLIX_REPORT_BENCH_SIZE");
      options.targetLines = gen::parseSize(size != nullptr ? size : "100k").value_or(100'000);
      gen::SyntheticOrg(*books_, options).generate();
    }
    const std::vector<JournalEntry> newest =
        books_->db().collection<JournalEntry>().filter().orgIdEqualTo(books_->orgId()).sortByDateDesc().limit(1).findAll();
    if (!newest.empty()) books_->clock().set(newest.front().date.toLocal().startOfDay().addSeconds(23 * 3600));
    const DateTime now = today();
    std::printf("books: %s, %lld journal entries, today %04d-%02d-%02d\n", books_->databaseFile().c_str(),
                static_cast<long long>(books_->db().collection<JournalEntry>().count()), now.year(), now.month(),
                now.day());
  }

  std::unique_ptr<gen::BookServices> books_;
};

void reportFigurePercentiles(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

template <typename Work>
void timedFigures(benchmark::State& state, Work work) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  reportFigurePercentiles(state, ms);
}

struct StatementTools {
  ReportsService& reports;
  MoneyFormat money = moneyNumberFormat("NPR");
  OrgDateFormatters dates{DateType::AD};
  std::string orgId;
  DateRange period;
};

StatementTools statementTools() {
  FiguresBooks& books = FiguresBooks::instance();
  return StatementTools{books.books().reports(), moneyNumberFormat("NPR"), OrgDateFormatters(DateType::AD), books.books().orgId(),
                        books.lastWholeMonth()};
}

void BM_IncomeStatementRows(benchmark::State& state) {
  StatementTools tools = statementTools();
  size_t rows = 0;
  timedFigures(state, [&] {
    const IncomeStatementModel model = buildIncomeStatementModel(
        tools.reports.getIncomeStatement(tools.orgId, tools.period.start, tools.period.end), tools.money, tools.dates);
    rows = model.revenue.lines.size() + model.expenses.lines.size();
  });
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_IncomeStatementRows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BalanceSheetRows(benchmark::State& state) {
  StatementTools tools = statementTools();
  size_t rows = 0;
  timedFigures(state, [&] {
    const BalanceSheetModel model =
        buildBalanceSheetModel(tools.reports.getBalanceSheet(tools.orgId, tools.period.end), tools.money, tools.dates);
    rows = model.assets.lines.size() + model.liabilities.lines.size() + model.equity.lines.size();
  });
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BalanceSheetRows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrialBalanceRows(benchmark::State& state) {
  StatementTools tools = statementTools();
  const DateTime today = FiguresBooks::instance().today();
  size_t rows = 0;
  timedFigures(state, [&] {
    rows = buildTrialBalanceModel(tools.reports.getTrialBalance(tools.orgId), tools.money, tools.dates, today).lines.size();
  });
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TrialBalanceRows)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every analytics card's figures, as the four tabs ask for them.
void BM_AnalyticsCardFigures(benchmark::State& state) {
  FiguresBooks& books = FiguresBooks::instance();
  const AnalyticsService analytics(books.storage());
  const std::string orgId = books.books().orgId();
  timedFigures(state, [&] {
    benchmark::DoNotOptimize(analytics.getFinancialHealth(orgId, false));
    benchmark::DoNotOptimize(analytics.getProfitabilityTrend(orgId, AnalyticsTimePeriod::monthly, false));
    const SalesPeriod period = salesPeriodOf(std::nullopt, books.today());
    benchmark::DoNotOptimize(computeSalesKPI(analytics.getSalesTrend(orgId, period.start, period.end, false),
                                             analytics.getTopSellingProducts(orgId, period.start, period.end, 1),
                                             period.start, period.end));
    benchmark::DoNotOptimize(analytics.getTopSellingProducts(orgId));
    benchmark::DoNotOptimize(analytics.getTopCustomers(orgId));
    benchmark::DoNotOptimize(analytics.getConsolidatedPayablesAndReceivables(orgId));
    benchmark::DoNotOptimize(analytics.getAgingReport(orgId, InvoiceType::sale));
    benchmark::DoNotOptimize(analytics.getAgingReport(orgId, InvoiceType::purchase));
    benchmark::DoNotOptimize(analytics.getTopVendors(orgId));
    benchmark::DoNotOptimize(analytics.getInventoryAnalytics(orgId));
  });
}
BENCHMARK(BM_AnalyticsCardFigures)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--books") == 0) {
      gFiguresBooksFolder = argv[i + 1];
      for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
