/*
 * Opens the report, analytics, insights and dashboard screens over seeded books and compares what
 * they show with what the accounting services compute for the same organisation and period. The
 * tests drive the screens through their tabs, period buttons and chips, and let the environment
 * settle before they read a result. Periods live in shared providers, so some tests follow a
 * choice from one screen to another. Statement tables, text widths and the expense ring are also
 * tested alone, pixel by pixel. Screenshots come last in a test, because taking them rebuilds the
 * page and leaves earlier widget pointers dangling.
 */
#include <QAbstractAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QValueAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

#include "app/dashboard/dashboard_screen.h"
#include "app/kit/quell_date_range_picker_button.h"
#include "app/kit/tab_selection_controller.h"
#include "app/reports/aging_report_card.h"
#include "app/reports/analytics_screen.h"
#include "app/reports/analytics_tabs.h"
#include "app/reports/balance_sheet_view.h"
#include "app/reports/cash_flow_analysis_card.h"
#include "app/reports/consolidated_balances_card.h"
#include "app/reports/expense_breakdown_card.h"
#include "app/reports/expense_ring_chart.h"
#include "app/theme/app_theme.h"
#include "core/screens/reports/expense_breakdown.h"
#include "app/reports/financial_health_cards.h"
#include "app/reports/financial_report_screen.h"
#include "app/reports/income_statement_view.h"
#include "app/reports/insights_screen.h"
#include "app/reports/period_chip.h"
#include "app/reports/inventory_analytics_card.h"
#include "app/reports/profitability_chart_card.h"
#include "app/reports/report_widgets.h"
#include "core/screens/reports/analytics_ranges.h"
#include "app/reports/sales_trend_card.h"
#include "app/reports/statement_document.h"
#include "app/reports/statement_table.h"
#include "app/reports/statement_tabs.h"
#include "app/reports/top_performers_card.h"
#include "app/reports/trial_balance_view.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/chart_period_notifier.h"
#include "core/accounting/reports_providers.h"
#include "core/accounting/voucher_providers.h"
#include "core/model/voucher.h"
#include "core/storage/local_storage_service.h"
#include "core/formatting/money_format.h"
#include "core/model/journal_entry.h"
#include "core/storage/formatting_providers.h"
#include "core/util/clock.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// Screenshots of each tab in both looks. A change of look builds the page again, so each tab is
// shot from a page of its own that `openAt` builds and turns to the tab.
void shootEachTab(ScreenTestEnvironment& env, const std::vector<const char*>& names,
                  const std::function<QWidget*(int tab)>& openAt) {
  // The position of a name is the number of the tab it is used for, so the names have to be listed
  // in the order of the tabs.
  for (int tab = 0; tab < static_cast<int>(names.size()); ++tab) {
    // The lambda gives both the first page and, through forEachLook, the later ones. It settles
    // before returning, so a picture is not taken halfway through a tab change.
    const auto open = [&env, &openAt, tab]() -> QWidget* {
      QWidget* page = openAt(tab);
      env.settle();
      return page;
    };
    env.forEachLook(*open(), QString::fromLatin1(names[static_cast<size_t>(tab)]), open);
  }
}

}  // namespace

// The financial report, analytics and insights screens and the dashboard's two chart cards,
// over the seeded books of a small shop.
class ReportScreensTest : public QObject {
  Q_OBJECT

  template <typename T>
  static T* only(QWidget& root) {
    // Gives the one descendant of this type, or null when there is none or more than one. Callers
    // thereby check in one step that a card is present and not doubled.
    const QList<T*> found = root.findChildren<T*>();
    return found.size() == 1 ? found.front() : nullptr;
  }

  static QString buttonText(QuellDateRangePickerButton* button) { return button->button()->text(); }

 private slots:
  // Computes the three statements directly from the reports service and compares them with the
  // models behind the views. Amounts are compared as formatted text, so a difference in currency
  // or rounding shows up as well as a wrong sum.
  void statementsEqualTheEngine() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
    QVERIFY(screen);
    env.settle();
    StatementTabs* tabs = screen->statements();
    // The period is read from the provider the screen uses, not rebuilt here, so both sides are
    // computed for the same days.
    const DateRange period = env.container().read(reportDateRangeProvider);
    const auto reports = env.container().read(reportsServiceProvider);
    const MoneyFormat money = moneyNumberFormat(env.container().read(currencyProvider));

    const IncomeStatementData income = reports->getIncomeStatement(env.orgId(), period.start, period.end);
    QVERIFY(tabs->incomeStatement()->model());
    const IncomeStatementModel& shownIncome = *tabs->incomeStatement()->model();
    // Guards against books without income, where all the comparisons below would hold for zeros.
    QVERIFY(income.totalRevenue() > 0);
    QCOMPARE(QString::fromStdString(shownIncome.revenue.totalAmount), QString::fromStdString(money.format(income.totalRevenue())));
    QCOMPARE(QString::fromStdString(shownIncome.expenses.totalAmount), QString::fromStdString(money.format(income.totalExpenses())));
    QCOMPARE(QString::fromStdString(shownIncome.netAmount), QString::fromStdString(money.format(income.netProfit())));
    QCOMPARE(shownIncome.revenue.lines.size(), income.revenue.size());

    // A balance sheet is a state on one day, so it takes the end of the period and no start.
    const BalanceSheetData balance = reports->getBalanceSheet(env.orgId(), period.end);
    QVERIFY(tabs->balanceSheet()->model());
    const BalanceSheetModel& shownBalance = *tabs->balanceSheet()->model();
    QCOMPARE(QString::fromStdString(shownBalance.totalAssetsAmount), QString::fromStdString(money.format(balance.totalAssets())));
    QCOMPARE(QString::fromStdString(shownBalance.totalLiabilitiesAndEquityAmount), QString::fromStdString(money.format(balance.totalLiabilities() + balance.totalEquity())));
    QVERIFY(!shownBalance.warning);  // the seeded books balance

    const std::vector<Ledger> ledgers = reports->getTrialBalance(env.orgId());
    QVERIFY(tabs->trialBalance()->model());
    const TrialBalanceModel& shownTrial = *tabs->trialBalance()->model();
    QCOMPARE(shownTrial.lines.size(), ledgers.size());
    QVERIFY(shownTrial.totalDebit == shownTrial.totalCredit);
    // Neighbours in order mean that the whole list is sorted by name; equal names are allowed.
    for (size_t i = 1; i < shownTrial.lines.size(); ++i) QVERIFY(shownTrial.lines[i - 1].name <= shownTrial.lines[i].name);

    // Each statement goes to paper through the receipts' PDF writer.
    for (int tab = 0; tab < 3; ++tab) {
      // The document belongs to the tab that is open, so the tab is turned first. A PDF file
      // starts with the characters %PDF, which is enough to tell that the writer produced one.
      tabs->tabs()->animateTo(tab);
      const std::optional<StatementDocument> document = tabs->currentDocument();
      QVERIFY(document);
      QVERIFY(document->pdfBytes().startsWith("%PDF"));
    }

    const std::vector<const char*> names = {"reports_income_statement", "reports_balance_sheet",
                                            "reports_trial_balance"};
    shootEachTab(env, names, [&env](int tab) {
      auto* again = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
      again->statements()->tabs()->animateTo(tab);
      return again;
    });
  }

  // The chosen period is kept outside the screens. It is set on the reports screen, read and reset
  // on the insights screen, and the reports screen opened afterwards must show the initial one
  // again.
  void aChosenPeriodHoldsAcrossScreensUntilReset() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
    QVERIFY(screen);
    env.settle();
    const DateRange initial = env.container().read(reportDateRangeProvider);
    // Kept from before the pick, because the trial balance covers all entries to date and its line
    // must not move with the period.
    const std::string trialLine = screen->statements()->trialBalance()->model()->asOfLine;

    // An empty pick has to leave the stored period as it was.
    screen->statements()->applyPickedPeriod(std::nullopt);  // a cancelled pick
    QVERIFY(env.container().read(reportDateRangeProvider) == initial);

    const DateTime start = DateTime::local(2025, 3, 5);
    const DateTime end = DateTime::local(2025, 3, 20);
    screen->statements()->applyPickedPeriod(DatePickFlow::Range{start, end});
    env.settle();
    QCOMPARE(buttonText(screen->statements()->periodButton()), QStringLiteral("Mar 5 - Mar 20"));
    // The button offers a reset once a period has been picked.
    QVERIFY(screen->statements()->periodButton()->resetButton());
    QVERIFY(screen->statements()->incomeStatement()->model()->periodLine == "For period 2025-03-05 to 2025-03-20");
    QVERIFY(screen->statements()->balanceSheet()->model()->asOfLine == "As on 2025-03-20");
    QVERIFY(screen->statements()->trialBalance()->model()->asOfLine == trialLine);

    // The insights screen's reports half shows the same period, month/day/year.
    auto* insights = qobject_cast<InsightsScreen*>(env.open("/insights"));
    QVERIFY(insights);
    env.settle();
    QCOMPARE(buttonText(insights->reports()->periodButton()), QStringLiteral("3/5/2025 - 3/20/2025"));
    insights->reports()->resetPeriod();
    env.settle();
    QVERIFY(env.container().read(reportDateRangeProvider) == initial);
    // Opening another route replaced the page, so the screen is fetched again; the old pointer
    // must not be used.
    screen = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
    env.settle();
    // The expected label is built by the function for period labels instead of being written out,
    // as the initial period depends on the clock.
    const std::string label = reportPeriodLabel(*env.container().read(orgDateFormattersProvider), initial.start, initial.end);
    QCOMPARE(buttonText(screen->statements()->periodButton()), QString::fromStdString(label));
  }

  // The statements on tabs not shown build their cards when the tab opens: a period chosen while
  // they were hidden is what they then show, and the rows of a tall trial balance stay one line
  // high where their texts fit.
  void aHiddenStatementShowsTheLatestPeriodWhenItsTabOpens() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
    QVERIFY(screen);
    env.settle();
    StatementTabs* tabs = screen->statements();
    // Collects the texts of the labels not hidden inside the view. isVisibleTo asks about the view
    // itself and ignores its parents, so the answer doesn't depend on whether the window is on
    // screen.
    const auto shownTexts = [](QWidget* view) {
      QStringList texts;
      for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisibleTo(view)) texts << label->text();
      }
      return texts;
    };
    // The income statement's tab is in front here, so the balance sheet learns of the new period
    // while hidden.
    tabs->applyPickedPeriod(DatePickFlow::Range{DateTime::local(2025, 3, 5), DateTime::local(2025, 3, 20)});
    env.settle();
    tabs->tabs()->animateTo(1);
    env.settle();
    QVERIFY(tabs->balanceSheet()->isVisible());
    QVERIFY2(shownTexts(tabs->balanceSheet()).contains(QStringLiteral("As on 2025-03-20")),
             qPrintable(shownTexts(tabs->balanceSheet()).join(QStringLiteral("; "))));

    tabs->tabs()->animateTo(0);
    env.settle();
    // The second round differs from the first: the balance sheet has been shown by now, so labels
    // with the old date exist and must be replaced, not just built late.
    tabs->resetPeriod();
    env.settle();
    tabs->tabs()->animateTo(1);
    env.settle();
    const QString asOf = QString::fromStdString(tabs->balanceSheet()->model()->asOfLine);
    // Makes sure that the reset changed the line; otherwise the next check could pass on the old
    // text.
    QVERIFY(asOf != QStringLiteral("As on 2025-03-20"));
    QVERIFY2(shownTexts(tabs->balanceSheet()).contains(asOf), qPrintable(shownTexts(tabs->balanceSheet()).join(QStringLiteral("; "))));

    tabs->tabs()->animateTo(2);
    env.settle();
    auto* table = tabs->trialBalance()->findChild<StatementTable*>();
    QVERIFY(table);
    // The table has two rows more than there are ledgers.
    QCOMPARE(table->model()->rowCount(), static_cast<int>(tabs->trialBalance()->model()->lines.size()) + 2);
    for (int row = 0; row < table->model()->rowCount(); ++row) QCOMPARE(table->rowHeight(row), 36);
    // The table is as high as its rows, plus 2 px, so it shows them all without scrolling by
    // itself.
    QCOMPARE(table->height(), 36 * table->model()->rowCount() + 2);
  }

  // A row stays one line (36 px) high exactly when each of its texts, laid out on one line,
  // leaves its cell's room beside it; otherwise the view measures the row. Texts of Latin letters
  // with kerning pairs, amounts with the Devanagari rupee sign, a name wholly in Devanagari, a line
  // break and a long label, in columns a pixel either side of each text's own limit.
  void aStatementRowIsOneLineHighExactlyWhenItsTextsFit() {
    const ThemeData theme = AppTheme::lightTheme();
    const QStringList names = {QStringLiteral("AVAWAY Tea & Coffee"), QStringLiteral("Café – “Quoted” …"),
                               QStringLiteral("बिक्री खाता"), QStringLiteral("Two\nlines"),
                               QStringLiteral("Net Profit carried to the capital account of the proprietor"),
                               QStringLiteral("Total"), QString()};
    const QStringList amounts = {QStringLiteral("\u0930\u0941 12,34,567.89"), QStringLiteral("1,11,111.11"),
                                 QStringLiteral("\u0930\u0941 \u0967\u0968,\u0969\u096a\u096b.\u096c\u096d"),
                                 QStringLiteral("(7,777.77)"), QStringLiteral("0.00"), QStringLiteral("WAVE Yo 99"),
                                 QString()};
    // Two columns of equal weight: a table 2 * n wide gives each column n, so one resize sets both
    // to the limit under test.
    StatementTable table(theme, {1, 1});
    std::vector<StatementRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
      StatementRow row{{names[i], amounts[i]}};
      // The rows take turns at plain, bold and italic: row 0 is plain, row 1 bold, row 2 italic,
      // row 3 plain again. The same text has another width in each, so the font of the cell must
      // be the one measured.
      row.bold = i % 3 == 1;
      row.italic = i % 3 == 2;
      rows.push_back(std::move(row));
    }
    table.setRows(std::move(rows));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QAbstractItemModel* model = table.model();
    // The reference width: the text laid out on one line in the font that the model reports for
    // this very cell.
    const auto exact = [model](int row, int column) {
      const QModelIndex cell = model->index(row, column);
      return QFontMetrics(cell.data(Qt::FontRole).value<QFont>()).horizontalAdvance(cell.data().toString());
    };
    // Each text's limit: its width and the 40 px of room a cell keeps beside it.
    std::vector<int> limits;
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < 2; ++column) {
        // A text of 100 px gives the widths 139, 140 and 141. At 139 its row must be measured by
        // the view, and from 140 on this text allows the row its fixed height.
        for (int step : {-1, 0, 1}) limits.push_back(exact(row, column) + 40 + step);
      }
    }
    for (const int limit : limits) {
      // Leaves out columns too narrow to be useful, among them the 39 to 41 px that the empty
      // texts lead to.
      if (limit < 60) continue;
      table.resize(2 * limit, table.height());
      // If the columns had not taken the width asked for, the comparisons below would test
      // something else than the limit.
      QCOMPARE(table.columnWidth(0), limit);
      int height = 0;
      for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, 0).data().toString();
        // A line break rules out the fixed height at any width. Otherwise both cells have to fit,
        // because the taller one decides the height of the row.
        const bool fits = !text.contains(QLatin1Char('\n')) && exact(row, 0) + 40 <= table.columnWidth(0) &&
                          exact(row, 1) + 40 <= table.columnWidth(1);
        // QTableView makes sizeHintForRow protected while its base class has it public, hence the
        // cast. The view's own measure may come out below 36, which stays the least height.
        const int expected = fits ? 36 : std::max(36, static_cast<QAbstractItemView&>(table).sizeHintForRow(row));
        QVERIFY2(table.rowHeight(row) == expected,
                 qPrintable(QStringLiteral("row %1 at %2 px: %3 px high, %4 expected")
                                .arg(row).arg(limit).arg(table.rowHeight(row)).arg(expected)));
        height += expected;
      }
      // The table must also follow its rows: a height left over from the previous width would cut
      // or pad it.
      QCOMPARE(table.height(), height + 2);
    }
  }

  // A text's width added up from its parts is never short of its laid-out line by more than the
  // doubt it carries, and close enough (a quarter over at most) to spare most texts their layout:
  // Latin names with kerning pairs, amounts with the Devanagari rupee sign (its digits drawn in
  // the Devanagari face), Devanagari digits, names in Devanagari and Bengali, mixed scripts, in
  // all four fonts.
  void aTextsAddedUpWidthCoversItsLine() {
    // OneLineWidths offers a quick sum over the parts of a text and an exact layout. The sum may
    // miss the exact width by no more than its stated doubt, so a caller adding both never takes a
    // text for narrower than it is.
    const ThemeData theme = AppTheme::lightTheme();
    const StatementTableModel model(theme, 2);
    const QStringList texts = {
        QStringLiteral("AVAWAY Tea & Coffee"), QStringLiteral("Café – “Quoted” …"), QStringLiteral("Total"),
        QStringLiteral("\u0930\u0941 12,34,567.89"), QStringLiteral("-\u0930\u0941 4,673,082.56"),
        QStringLiteral("(\u0930\u0941 7,777.77)"), QStringLiteral("1,11,111.11"),
        QStringLiteral("\u0930\u0941 \u0967\u0968,\u0969\u096a\u096b.\u096c\u096d"),
        QStringLiteral("\u092c\u093f\u0915\u094d\u0930\u0940 \u0916\u093e\u0924\u093e"),
        QStringLiteral("\u0930\u093e\u092e \u0936\u094d\u0930\u0947\u0937\u094d\u0920 (Customer) 42"),
        QStringLiteral("\u09ac\u09bf\u0995\u09cd\u09b0\u09af\u09bc 1,234.50 \u09e7\u09e8"),
        QStringLiteral("Himalayan Bank [Current] \u0930\u0941 99"), QStringLiteral("Fuel: Vehicles"), QString()};
    for (int font = 0; font < 4; ++font) {
      // One instance per font, as widths summed for one font say nothing about another.
      OneLineWidths widths(model.fontAt(font));
      for (const QString& text : texts) {
        const OneLineWidths::Width sum = widths.of(text);
        const int exact = widths.exact(text);
        // For a text laid out at 100 px the sum may be at most 129, and sum and doubt together at
        // least 100. The 4 px on top leave room for very short texts, where a quarter is next to
        // nothing; for the empty text they are the whole allowance.
        QVERIFY2(sum.width + sum.doubt >= exact && sum.width <= exact * 1.25 + 4,
                 qPrintable(QStringLiteral("font %1, \"%2\": %3 + %4 px added up, %5 px laid out")
                                .arg(font).arg(text).arg(sum.width).arg(sum.doubt).arg(exact)));
      }
    }
  }

  // The analytics and insights pages build each tab's cards inside the page: none of them, on any
  // tab, appears for a moment as a window of its own.
  void noAnalyticsCardOpensAsAWindow() {
    // Installed on the application, this filter sees the events of all its widgets before they do.
    // It notes each one shown as a plain top-level window, which is what a card without a parent
    // becomes when it is made visible. Popups, tool tips and dialogs have other window types and
    // pass, as does the window of the test itself.
    struct WindowWatch : QObject {
      QStringList windows;
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() &&
            widget->windowType() == Qt::Window && widget->objectName() != QStringLiteral("screenTestWindow")) {
          windows << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
        }
        // False lets the event go on to its widget; true would swallow it and change what is being
        // watched.
        return false;
      }
    };
    ScreenTestEnvironment env;
    for (const char* route : {"/analytics", "/insights"}) {
      WindowWatch watch;
      // The filter goes in before the route opens, because a card could flash up while the page is
      // being built.
      qApp->installEventFilter(&watch);
      QWidget* page = env.open(route);
      env.settle();
      AnalyticsTabs* analytics = page->findChild<AnalyticsTabs*>();
      QVERIFY(analytics);
      for (int tab = 0; tab < 4; ++tab) {
        analytics->tabs()->animateTo(tab);
        env.settle();
      }
      // Taken out before the check, which may leave the function, so nothing more is recorded
      // while the result is read.
      qApp->removeEventFilter(&watch);
      QVERIFY2(watch.windows.isEmpty(), qPrintable(QString::fromLatin1(route) + QStringLiteral(": ") + watch.windows.join(QStringLiteral(", "))));
    }
  }

  // Goes through the four tabs in order and compares the cards of each with the analytics service.
  // The cards are looked up on the current page after each turn, since a tab's cards are there
  // once it is opened.
  void analyticsCardsShowTheEnginesFigures() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AnalyticsScreen*>(env.open("/analytics"));
    QVERIFY(screen);
    env.settle();
    AnalyticsTabs* analytics = screen->analytics();
    QCOMPARE(buttonText(analytics->rangeButton()), QStringLiteral("Current Period"));
    // With no range chosen there is nothing to reset, so the button has no reset part.
    QVERIFY(!analytics->rangeButton()->resetButton());

    const auto service = env.container().read(analyticsServiceProvider);
    const auto money = env.container().read(orgMoneyFormattersProvider);
    auto* health = only<FinancialHealthCards>(*analytics->currentPage());
    QVERIFY(health);
    const FinancialHealthData ytd = service->getFinancialHealth(env.orgId(), false);
    QCOMPARE(health->values().value(0), QString::fromStdString(money->format(ytd.sales)));
    QCOMPARE(health->values().value(1), QString::fromStdString(money->format(ytd.netProfit)));
    auto* profitability = only<ProfitabilityChartCard>(*analytics->currentPage());
    QVERIFY(profitability);
    QCOMPARE(profitability->title()->text(), QStringLiteral("Profitability (Last 6 Months)"));
    QCOMPARE(profitability->bucketLabels().size(), qsizetype(6));
    QVERIFY(profitability->axisTop() > 0);
    // The top value label stands half above the plot's top line: the view leaves it that room.
    QChart* chart = profitability->chart()->chart();
    QVERIFY(!chart->axes(Qt::Vertical).isEmpty());
    // The label is centred on the top line, so half its height sticks out: a label 16 px high
    // needs 8 px above the plot.
    const int labelHeight = QFontMetrics(chart->axes(Qt::Vertical).first()->labelsFont()).height();
    QVERIFY2(chart->plotArea().top() >= labelHeight / 2.0,
             qPrintable(QStringLiteral("%1 px above the plot").arg(chart->plotArea().top())));

    // Picking "Yearly" is remembered.
    profitability->periodChip()->choose(static_cast<int>(AnalyticsTimePeriod::yearly));
    env.settle();
    // The choice has to reach the provider, from which a card built later takes its period.
    QVERIFY(env.container().read(profitabilityChartPeriodProvider) == AnalyticsTimePeriod::yearly);

    analytics->tabs()->animateTo(1);
    env.settle();
    auto* sales = only<SalesTrendCard>(*analytics->currentPage());
    QVERIFY(sales);
    QCOMPARE(sales->tileValues().size(), qsizetype(4));
    QVERIFY(sales->tileValues().value(0) != QStringLiteral("No Data"));
    const QList<TopPerformersCard*> rankings = analytics->currentPage()->findChildren<TopPerformersCard*>();
    QCOMPARE(rankings.size(), qsizetype(2));
    // The second of the two rankings is the one of customers, and it must match the service in
    // order as well as in content.
    QVERIFY(rankings[1]->shown() == service->getTopCustomers(env.orgId()));

    analytics->tabs()->animateTo(2);
    env.settle();
    auto* balances = only<ConsolidatedBalancesCard>(*analytics->currentPage());
    QVERIFY(balances);
    const ConsolidatedBalancesData engine = service->getConsolidatedPayablesAndReceivables(env.orgId());
    QCOMPARE(balances->receivablesText(), QString::fromStdString(money->format(engine.totalReceivables)));
    QCOMPARE(balances->payablesText(), QString::fromStdString(money->format(engine.totalPayables)));
    QCOMPARE(analytics->currentPage()->findChildren<AgingReportCard*>().size(), qsizetype(2));

    analytics->tabs()->animateTo(3);
    env.settle();
    auto* inventory = only<InventoryAnalyticsCard>(*analytics->currentPage());
    QVERIFY(inventory);
    const InventoryHealthData stock = service->getInventoryAnalytics(env.orgId());
    QCOMPARE(inventory->valuationText(), QStringLiteral("Valuation: ") + QString::fromStdString(money->format(stock.totalStockValue)));

    // From here on the pages are rebuilt, so the pointers taken above are not used again.
    shootEachTab(env, {"analytics_overview", "analytics_sales", "analytics_payables_receivables", "analytics_inventory"},
                 [&env](int tab) {
                   auto* again = qobject_cast<AnalyticsScreen*>(env.open("/analytics"));
                   again->analytics()->tabs()->animateTo(tab);
                   return again;
                 });
  }

  // The picker yields days, that is midnights. This test checks that the end is stretched to
  // 23:59:59.999, without which the sales of the last day would drop out.
  void aChosenRangeNarrowsTheSalesFiguresToItsLastMillisecond() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AnalyticsScreen*>(env.open("/analytics"));
    QVERIFY(screen);
    AnalyticsTabs* analytics = screen->analytics();
    analytics->tabs()->animateTo(1);
    env.settle();
    const DateTime today = env.clock().now().toLocal().startOfDay();
    // Going back two days and including today makes a range of three days.
    analytics->applyPickedRange(DatePickFlow::Range{today.addDays(-2), today});
    env.settle();
    QVERIFY(analytics->rangeButton()->resetButton());
    // Applying a range must not throw the user back to the first tab.
    QCOMPARE(analytics->tabs()->index(), 1);
    auto* sales = only<SalesTrendCard>(*analytics->currentPage());
    QVERIFY(sales && sales->key());
    QVERIFY(sales->key()->end == DateTime::local(today.year(), today.month(), today.day(), 23, 59, 59, 999));
    // Today's seeded sales count: the range ends with today, so the total is not zero.
    QVERIFY(sales->tileValues().value(0) != QString::fromStdString(MoneyFormat::create("en_US", env.container().read(currencySymbolProvider), 2).format(0)));

    analytics->resetRange();
    env.settle();
    QCOMPARE(buttonText(analytics->rangeButton()), QStringLiteral("Current Period"));
    QVERIFY(!analytics->rangeButton()->resetButton());
  }

  // Figures are kept for a card as long as it is there. The test posts an entry, leaves the tab,
  // comes back and expects another net profit than the one noted first.
  void figuresOfAnAbsentCardAreComputedAfreshWhenItReturns() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AnalyticsScreen*>(env.open("/analytics"));
    QVERIFY(screen);
    env.settle();
    AnalyticsTabs* analytics = screen->analytics();
    const QString before = only<FinancialHealthCards>(*analytics->currentPage())->values().value(1);
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      JournalEntry entry;
      entry.orgId = orgId;
      entry.date = env.clock().now();
      entry.voucherNumber = "JV-RENT";
      entry.narration = "Rent";
      // Rent is debited and cash credited with the same 777, so the entry balances and lowers the
      // net profit, the second of the health values.
      entry.lines = {{env.books().rentLedgerId, 777, 0, {}}, {env.books().cashLedgerId, 0, 777, {}}};
      env.container().read(accountingServiceProvider)->recordTransaction(entry);
    });
    // The card that comes back computes its figures anew instead of showing those from before.
    analytics->tabs()->animateTo(3);
    env.settle();
    analytics->tabs()->animateTo(0);
    env.settle();
    // Looked up again, as the card read before the detour may no longer exist.
    const QString after = only<FinancialHealthCards>(*analytics->currentPage())->values().value(1);
    QVERIFY2(after != before, qPrintable(after));
  }

  // The analytics half and the reports half share a screen but not their state. They start with
  // different reset buttons, and the tab chosen in one half must outlast a visit to the other.
  void insightsHalvesKeepTheirOwnState() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<InsightsScreen*>(env.open("/insights"));
    QVERIFY(screen);
    env.settle();
    QCOMPARE(buttonText(screen->analytics()->rangeButton()), QStringLiteral("Last 30 Days"));
    QVERIFY(!screen->analytics()->rangeButton()->resetButton());
    QVERIFY(screen->reports()->periodButton()->resetButton());
    screen->analytics()->tabs()->animateTo(2);
    env.settle();
    // No balances card on this screen.
    QVERIFY(!only<ConsolidatedBalancesCard>(*screen->analytics()->currentPage()));
    QCOMPARE(screen->analytics()->currentPage()->findChildren<AgingReportCard*>().size(), qsizetype(2));
    // There and back with no settling in between: the inner tab has to be kept at once, not
    // restored later.
    screen->mainTabs()->animateTo(1);
    screen->mainTabs()->animateTo(0);
    QCOMPARE(screen->analytics()->tabs()->index(), 2);
    env.forEachLook(*screen, QStringLiteral("insights_analytics"), [&env] {
      auto* again = qobject_cast<InsightsScreen*>(env.open("/insights"));
      env.settle();
      return again;
    });
    // Turns to the reports half before settling, so that the pictures show it and not the
    // analytics half the screen opens with.
    const auto openReports = [&env]() -> QWidget* {
      auto* again = qobject_cast<InsightsScreen*>(env.open("/insights"));
      again->mainTabs()->animateTo(1);
      env.settle();
      return again;
    };
    env.forEachLook(*openReports(), QStringLiteral("insights_reports"), openReports);
  }

  // The balance sheet's long net-result label in its half-width block: it goes onto a second
  // line of a taller row, whole, instead of ending in "…".
  void theNetResultLabelIsShownWhole() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
    QVERIFY(screen);
    // As narrow as beside the expanded sidebar of the smallest window.
    screen->window()->resize(1024 - 250, 720);
    screen->statements()->tabs()->animateTo(1);
    env.settle();
    const QString label = QString::fromStdString(screen->statements()->balanceSheet()->model()->netResultLabel);
    // Set when the label turns up in a table. Without it the loops could finish with no row
    // checked and the test would still pass.
    bool found = false;
    for (StatementTable* table : screen->statements()->balanceSheet()->findChildren<StatementTable*>()) {
      QAbstractItemModel* rows = table->model();
      for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data().toString() != label) continue;
        found = true;
        const QFontMetrics metrics(rows->index(row, 0).data(Qt::FontRole).value<QFont>());
        // The room for the text is the column less 16 px. The height is far more than needed, so
        // only the width decides where the lines break.
        const QRect room(0, 0, table->columnWidth(0) - 16, 10'000);
        const int needed = metrics.boundingRect(room, Qt::TextWordWrap, label).height();
        QVERIFY2(needed > metrics.height(), "the label fits on one line: the case is not shown");
        // The view breaks the label rather than cutting it, and gives the lines their room.
        QVERIFY(table->wordWrap() && table->textElideMode() == Qt::ElideNone);
        // The row must be at least as high as the wrapped text, and the table, checked next, must
        // reach down to the row's lower edge.
        QVERIFY2(needed <= table->rowHeight(row),
                 qPrintable(QStringLiteral("%1 px of text in a row of %2 px").arg(needed).arg(table->rowHeight(row))));
        QVERIFY(table->height() >= table->rowViewportPosition(row) + table->rowHeight(row));
      }
    }
    QVERIFY(found);
    env.forEachLook(*screen, QStringLiteral("financial_report_balance_sheet"), [&env] {
      auto* again = qobject_cast<FinancialReportScreen*>(env.open("/reports"));
      // The rebuilt page gets the same narrow width again, so the pictures show the broken label.
      again->window()->resize(1024 - 250, 720);
      again->statements()->tabs()->animateTo(1);
      env.settle();
      return again;
    });
  }

  // Rebuilds the geometry of the ring from the percentages alone and probes the section paths at
  // single points. The wide and the narrow layout differ in thickness and height, so both go
  // through the same checks.
  void expenseRingDrawsLargeSharesThicker() {
    // 30 %, 4 %, 50 % and 16 % of the month: the shares above 15 % stand 10 pixels further out.
    const double percents[] = {30, 4, 50, 16};
    const Argb colours[] = {0xFF5170FF, 0xFF37D075, 0xFFFFA726, 0xFFEF5350};
    for (const bool wide : {true, false}) {
      std::vector<RingSection> sections;
      for (size_t i = 0; i < std::size(percents); ++i) {
        sections.push_back({percents[i], colours[i], QStringLiteral("%1%").arg(percents[i]),
                            ExpenseBreakdown::sectionRadius(percents[i], wide)});
      }
      ExpenseRingChart ring(AppTheme::lightTheme(), 40, wide ? 200 : 180);
      // The width is more than the ring needs, which leaves its height to limit the size.
      ring.resize(300, ring.height());
      ring.setSections(sections);
      // Section 1 has 4 %, so it stands at the basic radius: 40 for the hole plus 40 wide or 50
      // narrow. Its drawn radius divided by that gives the factor by which the whole ring was
      // scaled.
      const double scale = ring.outerRadius(1) / (40 + (wide ? 40 : 50));
      QVERIFY(scale > 0 && scale <= 1);
      // The narrow ring (up to 100 px out) is scaled into its 180 px as a whole.
      QCOMPARE(scale < 1, !wide);
      double before = 0;
      for (int i = 0; i < 4; ++i) {
        const double base = (40 + (wide ? 40 : 50)) * scale;
        QCOMPARE(ring.outerRadius(i), percents[i] > 15 ? base + 10 * scale : base);
        // Sections run clockwise from the top, which is 90 degrees. The first, 30 %, has its
        // middle at 90 - 15 / 100 * 360 = 36 degrees; the second, after those 30 and half of its
        // own 4, at 90 - 115.2 = -25.2.
        const double middle = (90 - (before + percents[i] / 2) / 100 * 360) * std::numbers::pi / 180;
        const auto at = [&](double radius) {
          // The sine is negated because y grows downwards on the screen.
          return ring.centre() + QPointF(std::cos(middle), -std::sin(middle)) * radius;
        };
        QVERIFY(ring.sectionPath(i).contains(at(base - 5)));
        // Just outside the basic radius there is colour for the shares above 15 % and none for the
        // others. The probe 5 px inside, above, holds for both kinds.
        QCOMPARE(ring.sectionPath(i).contains(at(base + 5 * scale)), percents[i] > 15);
        // Scaled, the hole has a radius of 40, so a point at 38 must be free.
        QVERIFY(!ring.sectionPath(i).contains(at(38 * scale)));
        // Neighbours stand apart: the border with the next section belongs to neither.
        const double border = (90 - (before + percents[i]) / 100 * 360) * std::numbers::pi / 180;
        const QPointF edge = ring.centre() + QPointF(std::cos(border), -std::sin(border)) * (base - 5);
        QVERIFY(!ring.sectionPath(i).contains(edge));
        // The remainder makes the last section a neighbour of the first, which closes the circle
        // at the top.
        QVERIFY(!ring.sectionPath((i + 1) % 4).contains(edge));
        before += percents[i];
      }
      ring.show();
      QVERIFY(QTest::qWaitForWindowExposed(&ring));
      ring.grab().save(qEnvironmentVariable("QUELLIX_SCREENSHOT_DIR") +
                       (wide ? QStringLiteral("/expense_ring_wide_light.png") : QStringLiteral("/expense_ring_narrow_light.png")));
      // New figures grow in over 150 ms.
      ring.setSections(sections);
      // Checked straight after the call, before the event loop can move the animation on or end
      // it.
      QCOMPARE(ring.growAnimation()->state(), QAbstractAnimation::Running);
      QCOMPARE(ring.growAnimation()->duration(), 150);
    }
  }

  void dashboardChartsFillTheirSlots() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    env.settle();
    auto* expenses = only<ExpenseBreakdownCard>(*screen->expenseBreakdownSlot());
    auto* cashFlow = only<CashFlowAnalysisCard>(*screen->cashFlowSlot());
    QVERIFY(expenses && cashFlow);
    // An empty breakdown would make the comparisons of legend and ring below hold with nothing in
    // them.
    QVERIFY(expenses->breakdown() && !expenses->breakdown()->empty());
    QCOMPARE(expenses->legendTexts().size(), static_cast<qsizetype>(expenses->breakdown()->slices().size()));
    // Each legend dot stands level with the first line of its name, where the label draws it.
    const QList<QLabel*> dots = expenses->findChildren<QLabel*>(QStringLiteral("expenseLegendDot"));
    const QList<QLabel*> names = expenses->findChildren<QLabel*>(QStringLiteral("expenseLegendName"));
    QCOMPARE(dots.size(), expenses->legendTexts().size());
    QCOMPARE(names.size(), dots.size());
    for (qsizetype i = 0; i < dots.size(); ++i) {
      const QRect room = names[i]->contentsRect();
      // The height the text takes once wrapped to the label's width, which can be less than the
      // label's own. The spare room is shared out by the alignment: with 40 px of room and 20 px
      // of text, the first line starts 10 px down when centred and 20 px down at the bottom.
      const int textHeight = names[i]->heightForWidth(names[i]->width());
      int firstLineTop = room.top();
      if (names[i]->alignment() & Qt::AlignVCenter) firstLineTop += (room.height() - textHeight) / 2;
      if (names[i]->alignment() & Qt::AlignBottom) firstLineTop += room.height() - textHeight;
      // Both middles are mapped into the card, because dot and name may sit in different parents
      // and their own coordinates can't be compared.
      const int firstLineMiddle =
          names[i]->mapTo(expenses, QPoint(0, firstLineTop)).y() + names[i]->fontMetrics().height() / 2;
      const int dotMiddle = dots[i]->mapTo(expenses, dots[i]->rect().center()).y();
      QVERIFY2(std::abs(dotMiddle - firstLineMiddle) <= 3, qPrintable(QStringLiteral("%1: dot at %2, first line at %3")
                                                                          .arg(names[i]->text())
                                                                          .arg(dotMiddle)
                                                                          .arg(firstLineMiddle)));
    }
    // The card's ring gives each share the thickness of its size.
    QVERIFY(expenses->ring());
    const std::vector<ExpenseSlice>& slices = expenses->breakdown()->slices();
    QCOMPARE(expenses->ring()->sections().size(), slices.size());
    for (size_t i = 0; i < slices.size(); ++i) {
      // The radius depends on the layout as well as on the share, so the card is asked which of
      // the two it is using.
      QCOMPARE(expenses->ring()->sections()[i].radius,
               ExpenseBreakdown::sectionRadius(slices[i].percent, expenses->isWideLayout()));
    }
    QVERIFY(!cashFlow->showsEmptyState());
    QVERIFY(cashFlow->axisTop() > 0);
    QCOMPARE(cashFlow->title()->text(), QStringLiteral("Cash Flow (Last 6 Months)"));

    // Another period is stored and charted.
    cashFlow->periodChip()->choose(static_cast<int>(TimePeriod::weekly));
    env.settle();
    // The card is looked up anew after the change of period instead of trusting the pointer from
    // before.
    cashFlow = only<CashFlowAnalysisCard>(*screen->cashFlowSlot());
    QCOMPARE(cashFlow->title()->text(), QStringLiteral("Cash Flow (Last 7 Days)"));

    // A payment posted while the chart is shown moves today's bar and the scale; the chart stays.
    QChartView* shown = cashFlow->chart();
    QVERIFY(shown);
    auto* bars = qobject_cast<QBarSeries*>(shown->chart()->series().value(0));
    QVERIFY(bars && bars->count() == 2);
    // The second set holds the money going out, and its last bar is today, where a payment dated
    // now has to land.
    QBarSet* outflow = bars->barSets()[1];
    const qsizetype today = outflow->count() - 1;
    const double outflowBefore = outflow->at(today);
    const double topBefore = cashFlow->axisTop();
    // Far more than the seeded amounts, so that today's bar must outgrow the old scale and force a
    // new one.
    constexpr double kPaid = 5'000'000;
    env.seed([&](LocalStorageService& storage, const std::string& orgId) {
      Voucher payment;
      payment.orgId = orgId;
      payment.type = VoucherType::payment;
      payment.date = storage.clock().now();
      payment.amount = kPaid;
      payment.mainLedgerId = env.books().cashLedgerId;
      payment.oppositeLedgerId = env.books().rentLedgerId;
      env.container().read(voucherServiceProvider)->createVoucher(payment);
    });
    env.settle();
    // The same view object must still be there. The bar set taken before the payment is read again
    // next, which works because the bars are updated in place.
    QCOMPARE(cashFlow->chart(), shown);
    QCOMPARE(outflow->at(today), outflowBefore + kPaid);
    QVERIFY(cashFlow->axisTop() > topBefore);
    QVERIFY(cashFlow->axisTop() >= outflow->at(today));
    const auto* scale = qobject_cast<QValueAxis*>(shown->chart()->axes(Qt::Vertical).value(0));
    const auto* categories = qobject_cast<QCategoryAxis*>(shown->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(scale != nullptr || categories != nullptr);
    // The axis drawn in the chart has to agree with the top the card reports, or the bars would be
    // measured against another scale than the labels.
    QCOMPARE(scale != nullptr ? scale->max() : categories->max(), cashFlow->axisTop());

    env.forEachLook(*screen->expenseBreakdownSlot(), QStringLiteral("dashboard_expense_breakdown"), [&env] {
      auto* again = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
      env.settle();
      return again->expenseBreakdownSlot();
    });
    // The first pass rebuilt the dashboard, so `screen` is gone: shoot the page shown now.
    auto* current = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    env.settle();
    env.forEachLook(*current->cashFlowSlot(), QStringLiteral("dashboard_cash_flow"), [&env] {
      auto* again = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
      env.settle();
      return again->cashFlowSlot();
    });
  }
};

}  // namespace quellix::app

// The class with Q_OBJECT is defined in this .cpp file, so its generated moc code is included
// after it, at the very end.
QTEST_MAIN(quellix::app::ReportScreensTest)
#include "report_screens_test.moc"
