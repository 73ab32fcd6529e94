// The financial report screen's three statements and the analytics screen's cards, built and
// painted offscreen over synthetic books, as a user opening them sees them: each iteration
// discards the figures, computes them through the providers, builds the widgets and paints them
// into an image. The report period is the last whole month of the books; "today" is their last day.
//
//   report_screens_bench --books DIR    books quellix_gen made in DIR (a copy: opening writes to them)
//   report_screens_bench                books of QUELLIX_REPORT_BENCH_SIZE lines (100k) made now
//
// p50 and p95 are reported as counters (ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/reports/aging_report_card.h"
#include "app/reports/balance_sheet_view.h"
#include "app/reports/consolidated_balances_card.h"
#include "app/reports/financial_health_cards.h"
#include "app/reports/income_statement_view.h"
#include "app/reports/inventory_analytics_card.h"
#include "app/reports/profitability_chart_card.h"
#include "app/reports/sales_trend_card.h"
#include "app/reports/top_performers_card.h"
#include "app/reports/trial_balance_view.h"
#include "app/theme/app_theme.h"
#include "core/accounting/reports_providers.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/screens/reports/analytics_card_providers.h"
#include "support/books_argument.h"
#include "support/generated_books.h"
#include "support/latency_percentiles.h"

namespace {

using namespace quellix;
using namespace quellix::app;

std::filesystem::path gReportBooksFolder;

class ReportBooks {
 public:
  static ReportBooks& instance() {
    static ReportBooks books;
    return books;
  }
  ProviderContainer& container() { return *container_; }
  const ThemeData& theme() const { return theme_; }

  // Every figure computed afresh, as on a screen opened anew.
  void forgetFigures() {
    container_->invalidate(reportsServiceProvider);
    container_->invalidate(analyticsServiceProvider);
  }

 private:
  ReportBooks() {
    static int argc = 1;
    static char name[] = "report_screens_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc, argv);
    books_ = std::make_unique<bench::GeneratedBooks>(gReportBooksFolder, "report_bench", "QUELLIX_REPORT_BENCH_SIZE");
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        localStorageServiceProvider.overrideWithValue(books_->storage()),
        sharedPreferencesProvider.overrideWithValue(
            std::shared_ptr<Preferences>(std::make_shared<MemoryPreferences>())),
    });
    container_->notifier(reportDateRangeProvider).setState(books_->lastWholeMonth());
    theme_ = AppTheme::lightTheme();
  }

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<bench::GeneratedBooks> books_;
  std::unique_ptr<ProviderContainer> container_;
  ThemeData theme_;
};

// Builds the widget through `make`, lays it out at a desktop page's size and paints it.
template <typename Make>
void paintedScreen(benchmark::State& state, Make make) {
  ReportBooks& books = ReportBooks::instance();
  std::vector<double> ms;
  QImage image(1100, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    books.forgetFigures();
    const auto start = std::chrono::steady_clock::now();
    {
      QWidget page;
      make(page, books);
      page.resize(image.size());
      page.ensurePolished();
      QApplication::processEvents();
      QPainter painter(&image);
      page.render(&painter);
    }
    ms.push_back(bench::millisecondsBetween(start, std::chrono::steady_clock::now()));
  }
  bench::reportPercentiles(state, ms);
}

template <typename View>
void addView(QWidget& page, ReportBooks& books) {
  auto* layout = new QVBoxLayout(&page);
  layout->addWidget(new View(books.container(), books.theme()));
}

void BM_IncomeStatement(benchmark::State& state) { paintedScreen(state, addView<IncomeStatementView>); }
BENCHMARK(BM_IncomeStatement)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BalanceSheet(benchmark::State& state) { paintedScreen(state, addView<BalanceSheetView>); }
BENCHMARK(BM_BalanceSheet)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrialBalance(benchmark::State& state) { paintedScreen(state, addView<TrialBalanceView>); }
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every card of the analytics screen's four tabs at once (the screen builds one tab at a time,
// so this is the sum a user meets going through them all).
void BM_AnalyticsCards(benchmark::State& state) {
  paintedScreen(state, [](QWidget& page, ReportBooks& books) {
    auto* layout = new QVBoxLayout(&page);
    ProviderContainer& c = books.container();
    const ThemeData& t = books.theme();
    layout->addWidget(new FinancialHealthCards(c, t));
    layout->addWidget(new ProfitabilityChartCard(c, t));
    layout->addWidget(new SalesTrendCard(c, t, std::nullopt));
    layout->addWidget(new TopPerformersCard(c, t, PerformerType::product));
    layout->addWidget(new TopPerformersCard(c, t, PerformerType::customer));
    layout->addWidget(new ConsolidatedBalancesCard(c, t));
    layout->addWidget(new AgingReportCard(c, t, InvoiceType::sale));
    layout->addWidget(new AgingReportCard(c, t, InvoiceType::purchase));
    layout->addWidget(new TopPerformersCard(c, t, PerformerType::vendor));
    layout->addWidget(new InventoryAnalyticsCard(c, t));
  });
}
BENCHMARK(BM_AnalyticsCards)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  gReportBooksFolder = bench::takeBooksFolder(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
