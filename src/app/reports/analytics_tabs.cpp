#include "app/reports/analytics_tabs.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/content_scroll_area.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_date_range_picker_button.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/reports/aging_report_card.h"
#include "app/reports/consolidated_balances_card.h"
#include "app/reports/financial_health_cards.h"
#include "app/reports/inventory_analytics_card.h"
#include "app/reports/profitability_chart_card.h"
#include "app/reports/sales_trend_card.h"
#include "app/reports/top_performers_card.h"
#include "app/theme/widget_style_sheet.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

AnalyticsTabs::AnalyticsTabs(ProviderContainer& container, const ThemeData& theme, Variant variant, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), variant_(variant) {
  setObjectName(QStringLiteral("AnalyticsTabs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabs_ = new TabSelectionController(static_cast<int>(tabLabels().size()), this);
  auto* bar = new SegmentedTabBar(theme, tabLabels(), tabs_);
  auto* buttons = new QWidget;
  buttonRow_ = new QHBoxLayout(buttons);
  buttonRow_->setContentsMargins(0, 0, 0, 0);
  buttonRow_->addStretch(1);
  auto* controls = new QVBoxLayout;
  controls->setSpacing(0);
  if (variant == Variant::analyticsScreen) {
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(buttons);
    controls->addSpacing(8);
    controls->addWidget(bar);
    controls->addSpacing(16);
  } else {
    controls->setContentsMargins(16, 16, 16, 0);
    controls->addWidget(bar);
    controls->addSpacing(8);
    controls->addWidget(buttons);
  }
  column->addLayout(controls);
  holder_ = new QStackedWidget;
  column->addWidget(holder_, 1);
  connect(tabs_, &TabSelectionController::indexChanged, this, [this](int index) { showTab(index); });
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refreshRangeButton(); }));
  refreshRangeButton();
  showTab(0);
}

QStringList AnalyticsTabs::tabLabels() {
  return {QStringLiteral("Overview"), QStringLiteral("Sales"), QStringLiteral("Payables & Receivables"),
          QStringLiteral("Inventory")};
}

void AnalyticsTabs::refreshRangeButton() {
  QString label;
  if (variant_ == Variant::insights) {
    label = customRange_ ? qtText(insightsRangeLabel(customRange_->start, customRange_->end)) : QStringLiteral("Last 30 Days");
  } else {
    label = qtText(analyticsRangeLabel(*container_.read(orgDateFormattersProvider), customRange_));
  }
  auto* next = new QuellDateRangePickerButton(
      theme_, {label, [this] { pickRange(); }, [this] { resetRange(); }, customRange_.has_value()});
  next->setObjectName(QStringLiteral("analyticsRangeButton"));
  if (rangeButton_ != nullptr) {
    delete buttonRow_->replaceWidget(rangeButton_, next);
    rangeButton_->deleteLater();
  } else {
    buttonRow_->addWidget(next);
  }
  rangeButton_ = next;
}

void AnalyticsTabs::pickRange() {
  const DateTime now = container_.read(localStorageServiceProvider)->clock().now();
  std::optional<DateTime> start;
  std::optional<DateTime> end;
  if (customRange_) {
    start = customRange_->start;
    end = customRange_->end;
  }
  applyPickedRange(
      DatePickerUtils::showQuellDateRangePicker(this, container_, firstPickableDay(), start, end, lastPickableDay(now)));
}

void AnalyticsTabs::applyPickedRange(const std::optional<DatePickFlow::Range>& picked) {
  if (!picked) return;
  customRange_ = PickedDayRange{picked->start, picked->end};
  refreshRangeButton();
  showTab(tabs_->index());
}

void AnalyticsTabs::addLeadingAction(QWidget* action) { buttonRow_->insertWidget(0, action); }

void AnalyticsTabs::resetRange() {
  customRange_.reset();
  refreshRangeButton();
  showTab(tabs_->index());
}

void AnalyticsTabs::showTab(int index) {
  // The old page goes first, so its cards release their figures before the new cards ask.
  if (page_ != nullptr) {
    holder_->removeWidget(page_);
    delete page_;
    page_ = nullptr;
  }
  // The page stands in its place before its cards are made in it (see fillScrolledPage).
  auto* page = new QScrollArea;
  page->setFrameShape(QFrame::NoFrame);
  page->setWidgetResizable(true);
  page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(page, QStringLiteral("QScrollArea { background: transparent; }"));
  page_ = page;
  holder_->addWidget(page_);
  auto* cards = new QWidget;
  cards->setObjectName(QStringLiteral("analyticsCards"));
  setWidgetStyleSheet(cards, QStringLiteral("QWidget#analyticsCards { background: transparent; }"));
  auto* list = new QVBoxLayout(cards);
  list->setContentsMargins(16, 16, 16, 16);
  list->setSpacing(16);
  fillScrolledPage(page, cards, [&] {
    const bool insights = variant_ == Variant::insights;
    // Each card stands in the page from its creation: a card that shows itself while it has no
    // parent would open as a window of its own.
    switch (index) {
      case 0:
        list->addWidget(new FinancialHealthCards(container_, theme_, cards));
        list->addWidget(new ProfitabilityChartCard(container_, theme_, cards));
        break;
      case 1:
        list->addWidget(new SalesTrendCard(container_, theme_, customRange_, cards));
        list->addWidget(new TopPerformersCard(container_, theme_, PerformerType::product,
                                              insights ? std::nullopt : customRange_, cards));
        list->addWidget(new TopPerformersCard(container_, theme_, PerformerType::customer,
                                              insights ? std::nullopt : customRange_, cards));
        break;
      case 2:
        if (!insights) list->addWidget(new ConsolidatedBalancesCard(container_, theme_, cards));
        list->addWidget(new AgingReportCard(container_, theme_, InvoiceType::sale, cards));
        list->addWidget(new AgingReportCard(container_, theme_, InvoiceType::purchase, cards));
        list->addWidget(new TopPerformersCard(container_, theme_, PerformerType::vendor,
                                              insights ? std::nullopt : customRange_, cards));
        break;
      default:
        list->addWidget(new InventoryAnalyticsCard(container_, theme_, cards));
        break;
    }
    list->addStretch(1);
  });
  holder_->setCurrentWidget(page_);
}

}  // namespace quellix::app
