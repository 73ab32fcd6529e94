#include "app/accounting/recent_journal_entries_list.h"

#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QStandardItemModel>

#include "app/accounting/ledger_row_delegate.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/theme/theme_style.h"
#include "core/accounting/journal_providers.h"
#include "core/ledger_screens/ledger_hub_texts.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
constexpr int kRecentRowHeight = 64;
}

RecentJournalEntriesList::RecentJournalEntriesList(ProviderContainer& container, const ThemeData& theme,
                                                   QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("RecentJournalEntriesList"));
  panels_ = new QStackedLayout(this);
  loading_ = new QuellLoadingState(theme);
  error_ = new QuellErrorState(theme, {});
  QuellEmptyState::Options emptyOptions;
  emptyOptions.variant = QuellEmptyState::Variant::simple;
  emptyOptions.icon = LedgerUiParts::picture("assets/ui_icons/journal_entries.png", ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, QStringLiteral("No Recent Entries"),
                               QStringLiteral("Journal entries will appear here as you record transactions."),
                               emptyOptions);
  model_ = new QStandardItemModel(this);
  view_ = new QListView;
  view_->setObjectName(QStringLiteral("recentJournalEntries"));
  view_->setModel(model_);
  view_->setItemDelegate(new LedgerRowDelegate(theme, {.rowHeight = kRecentRowHeight, .monospacedSubtitle = true}, view_));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setUniformItemSizes(true);
  view_->viewport()->setAutoFillBackground(false);
  view_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  for (QWidget* panel : {loading_, static_cast<QWidget*>(error_), empty_, static_cast<QWidget*>(view_)}) {
    panels_->addWidget(panel);
  }

  subscriptions_.push_back(container_.listen(recentJournalEntriesProvider,
                                             [this](const AsyncValue<std::vector<JournalEntry>>&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider,
                                             [this](const std::shared_ptr<const OrgMoneyFormatters>&) { refresh(); }));
  refresh();
}

QWidget* RecentJournalEntriesList::currentPanel() const { return panels_->currentWidget(); }

void RecentJournalEntriesList::refresh() {
  const AsyncValue<std::vector<JournalEntry>>& entries = container_.read(recentJournalEntriesProvider);
  if (entries.hasError()) {
    error_->messageLabel()->setText(QStringLiteral("Error: ") + QString::fromStdString(entries.errorMessage()));
    panels_->setCurrentWidget(error_);
    return;
  }
  const std::vector<JournalEntry>* rows = entries.valueOrNull();
  if (rows == nullptr) {
    panels_->setCurrentWidget(loading_);
    return;
  }
  if (rows->empty()) {
    panels_->setCurrentWidget(empty_);
    setFixedHeight(empty_->sizeHint().height());
    return;
  }
  const std::shared_ptr<const OrgMoneyFormatters>& money = container_.read(orgMoneyFormattersProvider);
  model_->clear();
  for (const JournalEntry& entry : *rows) {
    auto* item = new QStandardItem(LedgerUiParts::text(LedgerHubTexts::recentTitle(entry)));
    item->setData(LedgerUiParts::text(LedgerHubTexts::recentSubtitle(entry)), LedgerRowDelegate::kSubtitleRole);
    item->setData(LedgerUiParts::text(money->format(entry.totalAmount)), LedgerRowDelegate::kAmountRole);
    item->setEditable(false);
    model_->appendRow(item);
  }
  // The list shows every row: the page around it scrolls.
  setFixedHeight(static_cast<int>(rows->size()) * kRecentRowHeight + 2);
  panels_->setCurrentWidget(view_);
}

}  // namespace quellix::app
