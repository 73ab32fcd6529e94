#include "app/transactions/tax_activities_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/kit/tap_frame.h"
#include "app/kit/transaction_list_page.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "app/transactions/tax_entry_delegate.h"
#include "app/transactions/tax_entry_dialog.h"
#include "app/transactions/tax_entry_model.h"
#include "app/transactions/transaction_dialog_parts.h"
#include "core/accounting/tax_activities_providers.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

constexpr const char* kTaxEmptyMessage = "There are no records in the selected date range.";

QLabel* centredTaxText(const ThemeData& theme) {
  QLabel* label = Parts::label({}, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurface);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TaxActivitiesScreen::TaxActivitiesScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("TaxActivitiesScreen"));
  const ThemeData& theme = *context_.theme;
  const Parts::StateBody body = Parts::stateBody(this, theme);
  body_ = body.stack;
  noOrganization_ = body.text;
  noOrganization_->setText(QStringLiteral("No Organization Selected"));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);

  auto* filterRow = new QHBoxLayout;
  filterRow->setSpacing(8);
  chip_ = new TapFrame([this] { pickRange(); });
  chip_->setObjectName(QStringLiteral("taxDateChip"));
  auto* chipRow = new QHBoxLayout(chip_);
  chipRow->setContentsMargins(12, 6, 10, 6);
  chipRow->setSpacing(6);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.primary), 16));
  chipRow->addWidget(calendar);
  chipText_ = Parts::label({}, theme.textTheme.labelLarge, QFont::Normal, theme.colors.onSurface);
  chipRow->addWidget(chipText_);
  auto* arrow = new QLabel;
  arrow->setPixmap(appIconPixmap(QStringLiteral("chevron-down"), ThemeStyle::color(theme.colors.onSurfaceVariant), 16));
  chipRow->addWidget(arrow);
  filterRow->addWidget(chip_);
  clear_ = new QToolButton;
  clear_->setObjectName(QStringLiteral("clearTaxFilter"));
  clear_->setToolTip(QStringLiteral("Clear Filter"));
  clear_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.error)));
  clear_->setIconSize({16, 16});
  clear_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(clear_,
                      QStringLiteral("QToolButton { background: %1; border-radius: 14px; padding: 6px; border: none; }")
                          .arg(Parts::colour(theme.colors.error, 0.1).name(QColor::HexArgb)));
  connect(clear_, &QToolButton::clicked, this, [this] { clearRange(); });
  filterRow->addWidget(clear_);
  filterRow->addStretch();
  column->addLayout(filterRow);

  // The summary card.
  auto* summaryHost = new QWidget;
  summaryStack_ = new QStackedLayout(summaryHost);
  summaryLoading_ = new QuellLoadingState(theme);
  summaryError_ = centredTaxText(theme);
  auto* card = new QWidget;
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(0, 0, 0, 0);
  cardColumn->setSpacing(12);
  auto* totals = new QHBoxLayout;
  const auto figure = [&](const QString& caption, QLabel*& value) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(Parts::label(caption, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurfaceVariant));
    value = Parts::label({}, theme.textTheme.titleLarge, QFont::Bold, theme.colors.onSurface);
    box->addWidget(value);
    totals->addLayout(box, 1);
  };
  figure(QStringLiteral("Total Payable"), payable_);
  figure(QStringLiteral("Total Receivable"), receivable_);
  cardColumn->addLayout(totals);
  cardColumn->addWidget(TransactionDialogParts::divider(theme));
  cardColumn->addWidget(
      Parts::label(QStringLiteral("Net Tax Liability"), theme.textTheme.titleMedium, QFont::Bold, theme.colors.onSurface));
  net_ = Parts::label({}, theme.textTheme.headlineMedium, QFont::Bold, theme.colors.onSurface);
  cardColumn->addWidget(net_);
  netHintRow_ = new QWidget;
  auto* hintRow = new QHBoxLayout(netHintRow_);
  hintRow->setContentsMargins(0, 0, 0, 0);
  hintRow->setSpacing(6);
  netHintIcon_ = new QLabel;
  hintRow->addWidget(netHintIcon_);
  netHint_ = Parts::label({}, theme.textTheme.bodyMedium, QFont::DemiBold, theme.colors.onSurface);
  hintRow->addWidget(netHint_, 1);
  cardColumn->addWidget(netHintRow_);
  summaryCard_ = new QuellCard(theme, card);
  for (QWidget* view : {summaryLoading_, static_cast<QWidget*>(summaryError_), summaryCard_}) summaryStack_->addWidget(view);
  column->addWidget(summaryHost);

  tabs_ = new TabSelectionController(2, this);
  column->addWidget(new SegmentedTabBar(
      theme, {QStringLiteral("Tax Payable (Output)"), QStringLiteral("Tax Receivable (Input)")}, tabs_));
  connect(tabs_, &TabSelectionController::indexChanged, this, [this](int tab) {
    state_.setTab(tab);
    showReport();
  });

  model_ = new TaxEntryModel(this);
  TransactionListPage::Options pageOptions;
  pageOptions.listName = QStringLiteral("taxEntryList");
  pageOptions.emptyIcon = appIcon(QStringLiteral("shield-check"), ThemeStyle::color(theme.colors.primary));
  pageOptions.emptyTitle = Parts::text(TaxActivitiesState::emptyTitle(0));
  pageOptions.emptyMessage = QString::fromLatin1(kTaxEmptyMessage);
  pageOptions.errorLabel = centredTaxText(theme);
  page_ = new TransactionListPage(theme, model_, pageOptions);
  page_->list()->setItemDelegate(new TaxEntryDelegate(theme, *model_, page_->list()));
  connect(page_->list(), &TappableListView::rowTapped, this, [this](int row, QPoint, QRect) { openRow(row); });
  column->addWidget(page_, 1);
  body_->addWidget(content);

  orgWatch_ = context_.container->listen(currentOrgIdProvider,
                                         [this](const std::optional<std::string>&) { followOrganization(); });
  formatWatches_.push_back(context_.container->listen(
      orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) { showReport(); }));
  formatWatches_.push_back(context_.container->listen(
      orgDateFormattersProvider, [this](const std::shared_ptr<const OrgDateFormatters>&) { showFilter(); }));
  followOrganization();
}

TaxActivitiesScreen::~TaxActivitiesScreen() = default;

QWidget* TaxActivitiesScreen::summaryView() const { return summaryStack_->currentWidget(); }
QWidget* TaxActivitiesScreen::shownView() const { return page_->shownView(); }
QWidget* TaxActivitiesScreen::emptyView() const { return page_->emptyView(); }
QLabel* TaxActivitiesScreen::emptyTitle() const { return page_->emptyTitle(); }
QLabel* TaxActivitiesScreen::emptyMessage() const { return page_->emptyMessage(); }

void TaxActivitiesScreen::followOrganization() {
  orgId_ = context_.container->read(currentOrgIdProvider);
  body_->setCurrentIndex(orgId_ ? 2 : 1);
  watchReport();
}

void TaxActivitiesScreen::setRange(const std::optional<DateTime>& start, const std::optional<DateTime>& end) {
  state_.applyRange(start, end);
  watchReport();
}

void TaxActivitiesScreen::clearRange() {
  state_.clearRange();
  watchReport();
}

void TaxActivitiesScreen::pickRange() {
  const auto picked = DatePickerUtils::showQuellDateRangePicker(this, *context_.container, DateTime::local(2000, 1, 1),
                                                                state_.startDate(), state_.endDate(),
                                                                DateTime::local(2100, 1, 1));
  if (picked) setRange(picked->start, picked->end);
}

void TaxActivitiesScreen::showFilter() {
  const ThemeData& theme = *context_.theme;
  chipText_->setText(Parts::text(state_.chipLabel(*context_.container->read(orgDateFormattersProvider))));
  const bool highlighted = state_.chipHighlighted();
  QFont font = chipText_->font();
  font.setBold(highlighted);
  chipText_->setFont(font);
  setWidgetStyleSheet(
      chip_, QStringLiteral("QFrame#taxDateChip { border: 1px solid %1; border-radius: 16px; background: %2; }")
                 .arg(highlighted ? ThemeStyle::cssColor(theme.colors.primary)
                                  : ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)),
                      highlighted ? Parts::colour(theme.colors.primary, 0.08).name(QColor::HexArgb)
                                  : QStringLiteral("transparent")));
  clear_->setVisible(state_.hasFilter());
}

void TaxActivitiesScreen::watchReport() {
  showFilter();
  entriesWatch_.cancel();
  summaryWatch_.cancel();
  if (!orgId_) return;
  const TaxActivitiesQuery query = state_.queryOf(*orgId_);
  entriesWatch_ = context_.container->listen(taxEntriesProvider(query),
                                             [this](const AsyncValue<TaxEntryRows>&) { showRows(); });
  summaryWatch_ =
      context_.container->listen(taxSummaryProvider(query), [this](const AsyncValue<TaxSummary>&) { showSummary(); });
  showReport();
}

void TaxActivitiesScreen::showReport() {
  showSummary();
  showRows();
}

void TaxActivitiesScreen::showSummary() {
  if (!orgId_) return;
  ProviderContainer& container = *context_.container;
  const ThemeData& theme = *context_.theme;
  const TaxActivitiesQuery query = state_.queryOf(*orgId_);
  const auto money = container.read(orgMoneyFormattersProvider);

  const AsyncValue<TaxSummary>& summary = container.read(taxSummaryProvider(query));
  if (summary.hasError()) {
    summaryError_->setText(QStringLiteral("Error loading summary: ") +
                           Parts::text(shownReadFailureText(summary.error())));
    summaryStack_->setCurrentWidget(summaryError_);
  } else if (const TaxSummary* totals = summary.valueOrNull()) {
    payable_->setText(Parts::text(money->format(totals->totalPayable)));
    receivable_->setText(Parts::text(money->format(totals->totalReceivable)));
    net_->setText(Parts::text(money->format(totals->netPayable)));
    Argb tone = theme.colors.onSurface;
    QString icon;
    switch (TaxActivitiesState::netTone(totals->netPayable)) {
      case TaxActivitiesState::NetTone::owed:
        tone = theme.colors.error;
        icon = QStringLiteral("triangle-alert");
        break;
      case TaxActivitiesState::NetTone::refund:
        tone = theme.customColors.success;
        icon = QStringLiteral("circle-check");
        break;
      case TaxActivitiesState::NetTone::even:
        break;
    }
    setKitTextColour(net_, tone);
    const auto hint = TaxActivitiesState::netHint(totals->netPayable);
    netHintRow_->setVisible(hint.has_value());
    netHint_->setText(hint ? Parts::text(*hint) : QString());
    setKitTextColour(netHint_, tone);
    if (!icon.isEmpty()) netHintIcon_->setPixmap(appIconPixmap(icon, ThemeStyle::color(tone), 16));
    summaryStack_->setCurrentWidget(summaryCard_);
  } else {
    summaryStack_->setCurrentWidget(summaryLoading_);
  }
}

void TaxActivitiesScreen::showRows() {
  if (!orgId_) return;
  ProviderContainer& container = *context_.container;
  const TaxActivitiesQuery query = state_.queryOf(*orgId_);
  const auto money = container.read(orgMoneyFormattersProvider);
  const AsyncValue<TaxEntryRows>& entries = container.read(taxEntriesProvider(query));
  const TaxEntryRows* all = page_->rowsOf(entries, QStringLiteral("Error loading records: "));
  if (all == nullptr || *all == nullptr) return;
  std::vector<size_t> rows = TaxActivitiesState::positionsOfTab(**all, state_.tab());
  if (rows.empty()) {
    model_->clear();
    page_->showEmpty(Parts::text(TaxActivitiesState::emptyTitle(state_.tab())), QString::fromLatin1(kTaxEmptyMessage));
    return;
  }
  // Built apart from the all-transactions rows: a tax row shows the tax and its source, not the
  // document's amount and kind, and comes in no day sections. Each row's texts are made when the
  // list first paints it.
  const auto dates = container.read(orgDateFormattersProvider);
  model_->setEntries(*all, std::move(rows), [money, dates](TaxEntryModel::Row& row) {
    const TaxEntry& entry = row.entry;
    row.party = Parts::text(entry.partyName);
    row.tax = Parts::text(money->format(entry.taxAmount));
    row.source = Parts::text(entry.sourceLabel);
    row.detail = Parts::text(entry.documentNumber + " • " + dates->formatDate(entry.date, "yyyy-MM-dd HH:mm"));
  });
  page_->showList();
}

QuellDialogOverlay* TaxActivitiesScreen::openRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  return TaxEntryDialog::open(this, context_, model_->row(row).entry);
}

}  // namespace quellix::app
