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
#include "core/model/journal_entry.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/platform_providers.h"
#include "core/screens/reports/analytics_card_providers.h"
#include "gen/book_services.h"
#include "gen/synthetic_org.h"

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
  const std::string& orgId() { return books_->orgId(); }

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
    std::filesystem::path folder = gReportBooksFolder;
    const bool made = folder.empty();
    if (made) {
      folder = std::filesystem::temp_directory_path() / ("quellix_report_bench_" + std::to_string(::getpid()));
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
    const DateTime today = books_->clock().now().toLocal();
    std::shared_ptr<LocalStorageService> storage(std::shared_ptr<void>(), &books_->storage());
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        localStorageServiceProvider.overrideWithValue(storage),
        sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(std::make_shared<MemoryPreferences>())),
    });
    // The last whole month of the books.
    container_->notifier(reportDateRangeProvider)
        .setState(DateRange{DateTime::local(today.year(), today.month() - 1, 1), DateTime::local(today.year(), today.month(), 0)});
    theme_ = AppTheme::lightTheme();
    std::printf("books: %s, %lld journal entries, today %04d-%02d-%02d\n", books_->databaseFile().c_str(),
                static_cast<long long>(books_->db().collection<JournalEntry>().count()), today.year(), today.month(),
                today.day());
  }

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<gen::BookServices> books_;
  std::unique_ptr<ProviderContainer> container_;
  ThemeData theme_;
};

void reportPercentiles(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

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
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  reportPercentiles(state, ms);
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
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--books") == 0) {
      gReportBooksFolder = argv[i + 1];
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
