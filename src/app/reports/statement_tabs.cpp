/*
 * Puts three statement views on stacked pages behind a tab bar, with a row of export, print and
 * report-period buttons. The tab controller's index turns the pages and also decides whose model
 * currentDocument makes into the document to save or print. The period itself is not kept here:
 * picking or resetting changes reportDateRangeProvider, and the listener on it then replaces the
 * period button.
 */
#include "app/reports/statement_tabs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_date_range_picker_button.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tab_selection_controller.h"
#include "app/reports/balance_sheet_view.h"
#include "app/reports/income_statement_view.h"
#include "app/reports/statement_document.h"
#include "app/reports/trial_balance_view.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/reports_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/reports/analytics_ranges.h"
#include "core/storage/formatting_providers.h"
#include "core/util/error.h"

namespace quellix::app {

StatementTabs::StatementTabs(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                             Style style, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme), style_(style) {
  setObjectName(QStringLiteral("StatementTabs"));
  auto* column = new QVBoxLayout(this);
  // Only the controls take this inset; the pages go into the outer column without it, so they
  // reach the edges in both styles.
  const int pad = style == Style::insights ? 16 : 0;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The tab order is fixed in three places that must agree: the labels below, the order in which
  // the pages are added, and the cases in currentDocument. Index 1, for example, is the balance
  // sheet in each of them.
  tabs_ = new TabSelectionController(3, this);
  auto* bar = new SegmentedTabBar(
      theme, {QStringLiteral("Income Statement"), QStringLiteral("Balance Sheet"), QStringLiteral("Trial Balance")}, tabs_);

  auto* buttons = new QWidget;
  buttonRow_ = new QHBoxLayout(buttons);
  buttonRow_->setContentsMargins(0, 0, 0, 0);
  buttonRow_->setSpacing(8);
  // The stretch comes first, so the buttons gather at the right end. The period button joins them
  // later, from refreshPeriodButton, and so stands last.
  buttonRow_->addStretch(1);
  // The border is the outline colour at half opacity; a theme that sets no outline falls back to
  // onSurfaceVariant.
  const QString toolStyle = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                           " border-radius: 12px; padding: 6px 12px; font-size: 11px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.onSurface),
                                     ThemeStyle::cssColor(withOpacity(theme.colors.outline.value_or(theme.colors.onSurfaceVariant), 0.5)));
  export_ = new QPushButton(appIcon(QStringLiteral("download"), ThemeStyle::color(theme.colors.primary)),
                            qtText(l10n.exportPdf()));
  export_->setObjectName(QStringLiteral("exportStatement"));
  print_ = new QPushButton(appIcon(QStringLiteral("printer"), ThemeStyle::color(theme.colors.primary)),
                           qtText(l10n.print()));
  print_->setObjectName(QStringLiteral("printStatement"));
  for (QPushButton* button : {export_, print_}) {
    setWidgetStyleSheet(button, toolStyle);
    button->setCursor(Qt::PointingHandCursor);
    buttonRow_->addWidget(button);
  }
  connect(export_, &QPushButton::clicked, this, [this] { exportCurrent(); });
  connect(print_, &QPushButton::clicked, this, [this] { printCurrent(); });

  pages_ = new QStackedWidget;
  income_ = new IncomeStatementView(container, theme);
  balance_ = new BalanceSheetView(container, theme);
  trial_ = new TrialBalanceView(container, theme);
  // The casts give the braced list one element type, without which the loop could not deduce it.
  // The adding order gives each page the index that its tab sends.
  for (QWidget* page : {static_cast<QWidget*>(income_), static_cast<QWidget*>(balance_), static_cast<QWidget*>(trial_)}) {
    pages_->addWidget(page);
  }
  connect(tabs_, &TabSelectionController::indexChanged, pages_, &QStackedWidget::setCurrentIndex);

  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(pad, pad, pad, 0);
  controls->setSpacing(0);
  if (style == Style::reportScreen) {
    controls->addWidget(buttons);
    controls->addSpacing(8);
    controls->addWidget(bar);
    controls->addSpacing(16);
  } else {
    controls->addWidget(bar);
    controls->addSpacing(8);
    controls->addWidget(buttons);
  }
  column->addLayout(controls);
  column->addWidget(pages_, 1);

  // The label is made from the range and, in the report screen style, the organisation's calendar,
  // so a change of either has to redraw it. The call after the two listeners puts the first button
  // in the row, which has none until then.
  subscriptions_.push_back(container_.listen(reportDateRangeProvider, [this](const auto&) { refreshPeriodButton(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refreshPeriodButton(); }));
  refreshPeriodButton();
}

// Makes a whole new button for each change instead of relabelling the old one, so a pointer from
// periodButton() is good only until the next change of range or calendar.
void StatementTabs::refreshPeriodButton() {
  const DateRange range = container_.read(reportDateRangeProvider);
  const std::string label = style_ == Style::insights
                                ? insightsRangeLabel(range.start, range.end)
                                : reportPeriodLabel(*container_.read(orgDateFormattersProvider), range.start, range.end);
  auto* next = new QuellDateRangePickerButton(
      theme_, {qtText(label), [this] { pickPeriod(); }, [this] { resetPeriod(); }, true});
  next->setObjectName(QStringLiteral("reportPeriodButton"));
  if (periodButton_ != nullptr) {
    // replaceWidget hands back the old button's layout item, which the caller must delete, but
    // leaves the button itself alive. The button goes through deleteLater because this can run
    // while its own reset or pick callback is still on the stack.
    delete buttonRow_->replaceWidget(periodButton_, next);
    periodButton_->deleteLater();
  } else {
    buttonRow_->addWidget(next);
  }
  periodButton_ = next;
}

// The picker opens on the period in force, and its last day is worked out from the storage
// service's clock, not read from the system directly. The answer is the call's return value, so
// nothing is applied until the user has finished.
void StatementTabs::pickPeriod() {
  const DateRange range = container_.read(reportDateRangeProvider);
  const DateTime now = container_.read(localStorageServiceProvider)->clock().now();
  applyPickedPeriod(DatePickerUtils::showQuellDateRangePicker(this, container_, firstPickableDay(), range.start,
                                                              range.end, lastPickableDay(now)));
}

void StatementTabs::applyPickedPeriod(const std::optional<DatePickFlow::Range>& picked) {
  if (!picked) return;
  container_.notifier(reportDateRangeProvider).setState(DateRange{picked->start, picked->end});
}

// Writes no range of its own: invalidating drops the picked one, and the provider works out its
// starting value again.
void StatementTabs::resetPeriod() { container_.invalidate(reportDateRangeProvider); }

// Takes the model the shown view holds, so the paper carries the same figures as the screen. While
// a statement is being read again its view keeps the earlier model, and the document is then made
// from that one. A view without a model gives nullopt, on which export and print return without a
// message.
std::optional<StatementDocument> StatementTabs::currentDocument() const {
  const std::string currency = container_.read(currencyProvider);
  switch (tabs_->index()) {
    case 0:
      if (income_->model()) return StatementDocument::of(*income_->model(), currency);
      break;
    case 1:
      if (balance_->model()) return StatementDocument::of(*balance_->model(), currency);
      break;
    default:
      if (trial_->model()) return StatementDocument::of(*trial_->model(), currency);
      break;
  }
  return std::nullopt;
}

void StatementTabs::exportCurrent() {
  const std::optional<StatementDocument> document = currentDocument();
  if (!document) return;
  try {
    // The toast waits for saveAs to return true; a false return ends quietly, and only a thrown
    // Error brings up the error toast.
    if (document->saveAs(this)) showAppToast(this, QStringLiteral("PDF saved"), {.type = ToastType::success});
  } catch (const Error& error) {
    showAppToast(this, QStringLiteral("Error: ") + qtText(error.what()), {.type = ToastType::error});
  }
}

// Follows the same path as exportCurrent, except that a finished print shows no toast.
void StatementTabs::printCurrent() {
  const std::optional<StatementDocument> document = currentDocument();
  if (!document) return;
  try {
    document->print(this);
  } catch (const Error& error) {
    showAppToast(this, QStringLiteral("Error: ") + qtText(error.what()), {.type = ToastType::error});
  }
}

}  // namespace quellix::app
