#include "app/accounting/recent_journal_entries_list.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/accounting/ledger_row_delegate.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/quell_empty_state.h"
#include "app/theme/theme_style.h"
#include "core/accounting/journal_providers.h"
#include "core/screens/accounting/ledger_hub_texts.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {
constexpr int kRecentRowHeight = 64;

QWidget* recentEntriesEmptyState(const ThemeData& theme) {
  QuellEmptyState::Options options;
  options.variant = QuellEmptyState::Variant::simple;
  options.icon = LedgerUiParts::picture("assets/ui_icons/journal_entries.png", ThemeStyle::color(theme.colors.primary));
  return new QuellEmptyState(theme, QStringLiteral("No Recent Entries"),
                             QStringLiteral("Journal entries will appear here as you record transactions."), options);
}

}  // namespace

RecentJournalEntriesList::RecentJournalEntriesList(ProviderContainer& container, const ThemeData& theme,
                                                   const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent),
      container_(container),
      theme_(theme),
      l10n_(l10n),
      view_(new QListView),
      model_(new QStandardItemModel(this)),
      panels_(theme, recentEntriesEmptyState(theme), view_) {
  setObjectName(QStringLiteral("RecentJournalEntriesList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  panels_.placeIn(column);
  view_->setObjectName(QStringLiteral("recentJournalEntries"));
  view_->setModel(model_);
  view_->setItemDelegate(new LedgerRowDelegate(theme, {.rowHeight = kRecentRowHeight, .monospacedSubtitle = true}, view_));
  LedgerListPanels::makePlain(view_);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setUniformItemSizes(true);

  subscriptions_.push_back(container_.listen(recentJournalEntriesProvider,
                                             [this](const AsyncValue<std::vector<JournalEntry>>&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgMoneyFormattersProvider,
                                             [this](const std::shared_ptr<const OrgMoneyFormatters>&) { refresh(); }));
  refresh();
}

void RecentJournalEntriesList::refresh() {
  const std::vector<JournalEntry>* rows =
      panels_.valueOrShowState(container_.read(recentJournalEntriesProvider), QStringLiteral("Error: "), l10n_);
  if (rows == nullptr) return;
  if (rows->empty()) {
    panels_.showEmpty();
    setFixedHeight(panels_.empty()->sizeHint().height());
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
  panels_.showContent();
}

}  // namespace quellix::app
