/*
 * Shows journal entries as a searchable, paged list of cards. A search or a page change first goes
 * into state_, then follow() listens to the providers for the new key and draws what they hold at
 * once; later updates arrive through the same showEntries() and showCount(). Entries and count
 * come from separate providers, so the cards and the page bar can fill at different times. Amounts
 * and dates are formatted here and stored as item data, and the delegate only lays them out.
 */
#include "app/accounting/journal_entries_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/accounting/journal_entry_card_delegate.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_pagination.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/journal_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

QuellEmptyState* journalListEmptyState(const ThemeData& theme) {
  QuellEmptyState::Options options;
  options.icon = LedgerUiParts::picture("assets/ui_icons/journal_entries.png", ThemeStyle::color(theme.colors.primary));
  // The texts follow the search (see showEntries).
  return new QuellEmptyState(theme, {}, {}, options);
}

}  // namespace

// Members are built in the order the header declares them, not in the order of this list. panels_
// takes empty_ and view_, so both must stay declared before it.
JournalEntriesScreen::JournalEntriesScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      empty_(journalListEmptyState(*context.theme)),
      view_(new QListView),
      model_(new QStandardItemModel(this)),
      panels_(*context.theme, empty_, view_) {
  setObjectName(QStringLiteral("JournalEntriesScreen"));
  const ThemeData& theme = *context.theme;
  // A QWidget subclass paints no style sheet background without this attribute. The rule below
  // selects by object name, so it does not spread to the child widgets.
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(
      this,
      QStringLiteral("#JournalEntriesScreen { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);

  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(8);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("journalSearch"));
  search_->setPlaceholderText(QStringLiteral("Search by Voucher No. or Narration"));
  search_->addAction(appIcon(QStringLiteral("search"), ThemeStyle::color(LedgerUiParts::smallTextColour(theme))),
                     QLineEdit::LeadingPosition);
  setWidgetStyleSheet(search_, QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 12px; padding: 8px; }")
                                   .arg(ThemeStyle::cssColor(theme.colors.outline.value_or(theme.divider))));
  // The Return key and the button share one path. Typing alone starts no search, so the providers
  // are not asked on each keystroke.
  connect(search_, &QLineEdit::returnPressed, this, [this] { submitSearch(); });
  searchButton_ = new QToolButton;
  searchButton_->setObjectName(QStringLiteral("journalSearchButton"));
  searchButton_->setToolTip(QStringLiteral("Search"));
  searchButton_->setIcon(appIcon(QStringLiteral("search"), ThemeStyle::color(theme.colors.onPrimary)));
  searchButton_->setIconSize({20, 20});
  searchButton_->setFixedSize(44, 44);
  setWidgetStyleSheet(searchButton_,
                      QStringLiteral("QToolButton { background: %1; border-radius: 12px; border: none; }")
                          .arg(ThemeStyle::cssColor(theme.colors.primary)));
  connect(searchButton_, &QToolButton::clicked, this, [this] { submitSearch(); });
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(searchButton_);
  column->addLayout(searchRow);

  view_->setObjectName(QStringLiteral("journalEntries"));
  view_->setModel(model_);
  view_->setItemDelegate(new JournalEntryCardDelegate(theme, view_));
  LedgerListPanels::makePlain(view_);
  // Cards are tall and differ in height, so scrolling by whole items would jump.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A card's height depends on its width through the narration's wrapping, so the items are laid
  // out again when the view is resized.
  view_->setResizeMode(QListView::Adjust);
  panels_.placeIn(column, 1);

  pagination_ = new QuellPagination(theme, {.currentPage = 1,
                                            .totalPages = 0,
                                            .onPageChanged = [this](int page) { goToPage(page); },
                                            .totalItems = std::nullopt,
                                            .itemsPerPage = JournalListState::kPageSize});
  pagination_->hide();
  column->addWidget(pagination_);

  // The rows hold finished texts, so a change of money or date format has to rebuild them. These
  // two subscriptions do not depend on the search or the page, which is why they are kept apart
  // from the ones follow() replaces.
  subscriptions_.push_back(context.container->listen(
      orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) { showEntries(); }));
  subscriptions_.push_back(context.container->listen(
      orgDateFormattersProvider, [this](const std::shared_ptr<const OrgDateFormatters>&) { showEntries(); }));
  // Comes last because it draws straight away and uses the model, the panels and pagination_,
  // which must exist by then.
  follow();
}

void JournalEntriesScreen::submitSearch() {
  state_.submitSearch(search_->text().toStdString());
  follow();
}

void JournalEntriesScreen::goToPage(int page) {
  state_.setPage(page);
  follow();
}

// Call this after each change to state_, since the keys are taken from it here. The list is keyed
// by params() but the count by the search alone, so going from page 1 to page 2 keeps the same
// count key.
void JournalEntriesScreen::follow() {
  keySubscriptions_.clear();
  ProviderContainer& container = *context_.container;
  keySubscriptions_.push_back(container.listen(journalEntriesProvider(state_.params()),
                                               [this](const AsyncValue<std::vector<JournalEntry>>&) { showEntries(); }));
  keySubscriptions_.push_back(
      container.listen(journalEntriesCountProvider(state_.search()), [this](const AsyncValue<int64_t>&) { showCount(); }));
  // Draws the present state without waiting for a provider to change, so a new key shows its
  // loading state or a value already held.
  showEntries();
  showCount();
}

void JournalEntriesScreen::showEntries() {
  ProviderContainer& container = *context_.container;
  const std::vector<JournalEntry>* rows =
      panels_.valueOrShowState(container.read(journalEntriesProvider(state_.params())), QString(), *context_.l10n);
  // Null means the panels have already put up another state in place of the list. The model is
  // left as it was.
  if (rows == nullptr) return;
  if (rows->empty()) {
    const AppLocalizations& l10n = *context_.l10n;
    // An empty result reads differently with a search on: nothing matched, rather than nothing
    // recorded. Only the panel changes here, so earlier rows stay in the model behind it until a
    // filled list replaces them.
    const bool searching = state_.search().has_value();
    empty_->titleLabel()->setText(LedgerUiParts::text(searching ? l10n.noMatchesFound() : l10n.noTransactionsToday()));
    empty_->messageLabel()->setText(
        LedgerUiParts::text(searching ? l10n.tryDifferentSearch() : l10n.transactionActivityMessage()));
    panels_.showEmpty();
    return;
  }
  const std::shared_ptr<const OrgMoneyFormatters>& money = container.read(orgMoneyFormattersProvider);
  const std::shared_ptr<const OrgDateFormatters>& dates = container.read(orgDateFormattersProvider);
  // The rows are rebuilt from scratch on each call. clear() deletes the old items and appendRow()
  // hands each new one to the model, so nothing here frees them.
  model_->clear();
  for (const JournalEntry& entry : *rows) {
    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setData(LedgerUiParts::text(entry.voucherNumber), JournalEntryCardDelegate::kVoucherRole);
    item->setData(LedgerUiParts::text(dates->formatDate(entry.date)), JournalEntryCardDelegate::kDateRole);
    item->setData(entry.narration.empty() ? QStringLiteral("No Narration") : LedgerUiParts::text(entry.narration),
                  JournalEntryCardDelegate::kNarrationRole);
    // Three parallel lists, one entry per shown line. The delegate reads them by the same index,
    // so they must grow together in this loop.
    QStringList labels;
    QStringList amounts;
    QVariantList debits;
    for (const JournalListState::CardLine& line : JournalListState::cardLines(entry)) {
      labels << QStringLiteral("Ledger #") + (line.ledgerId ? QString::number(*line.ledgerId) : QString());
      amounts << (line.isDebit ? QStringLiteral("Dr: ") : QStringLiteral("Cr: ")) +
                     LedgerUiParts::text(money->format(line.amount));
      debits << line.isDebit;
    }
    item->setData(labels, JournalEntryCardDelegate::kLineLabelsRole);
    item->setData(amounts, JournalEntryCardDelegate::kLineAmountsRole);
    item->setData(debits, JournalEntryCardDelegate::kLineDebitsRole);
    // With 3 lines left off the card this gives "+ 3 more lines". With none it stores an empty
    // text, which the delegate takes as the sign to leave that row out of both the height and the
    // painting.
    const std::size_t hidden = JournalListState::hiddenLineCount(entry);
    item->setData(hidden > 0 ? QStringLiteral("+ %1 more lines").arg(hidden) : QString(),
                  JournalEntryCardDelegate::kMoreLinesRole);
    item->setData(QStringLiteral("Total: ") + LedgerUiParts::text(money->format(entry.totalAmount)),
                  JournalEntryCardDelegate::kTotalRole);
    model_->appendRow(item);
  }
  panels_.showContent();
}

void JournalEntriesScreen::showCount() {
  const AsyncValue<int64_t>& count = context_.container->read(journalEntriesCountProvider(state_.search()));
  const int64_t* total = count.valueOrNull();
  // An error hides the bar even if a value is still present, so the page numbers never rest on a
  // failed count.
  if (count.hasError() || total == nullptr) {
    pagination_->hide();
    return;
  }
  pagination_->setTotalItems(*total);
  pagination_->setPages(static_cast<int>(state_.page()), JournalListState::pageCount(*total));
  // The bar appears only from two pages up; a list that fits on one page needs no paging.
  pagination_->setVisible(JournalListState::pageCount(*total) > 1);
}

}  // namespace quellix::app
