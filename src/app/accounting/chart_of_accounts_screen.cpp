/*
 * Builds the ledger hub: a grid of navigation cards, a card with the newest journal entries and a
 * floating button for a new one. The cards carry their own navigation callbacks, while an event
 * filter on this screen handles two other things, the grid's resizing and clicks on the "View All"
 * label. The grid has no Qt layout; each resize places the cards by hand, in one row or in two.
 * Whether the recent entries or a notice about the missing organisation appears is settled during
 * construction.
 */
#include "app/accounting/chart_of_accounts_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/accounting/ledger_action_card.h"
#include "app/accounting/ledger_ui_parts.h"
#include "app/accounting/recent_journal_entries_list.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/accounting/ledger_hub_texts.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

// Builds the page from top to bottom inside a scroll area. The callbacks copy the router pointer
// and do not hold the context reference, which need not outlive this call.
ChartOfAccountsScreen::ChartOfAccountsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("ChartOfAccountsScreen"));
  const ThemeData& theme = *context.theme;
  AppRouter* router = context.router;

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // With the resizable page this ties the grid's width to the visible width, and that width
  // decides how the cards are arranged.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ledgerHubPage"));
  setWidgetStyleSheet(
      page, QStringLiteral("#ledgerHubPage { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(24);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // The order here is the order on screen, from left to right and then down. layOutCards() places
  // exactly four cards by index, so adding or removing an item means changing its loops and widths
  // as well.
  const std::vector<LedgerActionCard::Item> items = {
      {"assets/ui_icons/accounting.png", 0xFF3B82F6, QStringLiteral("Accounts"),
       QStringLiteral("Chart of accounts, Journals"), [router] { router->push("/ledger/accounts"); }},
      {"assets/ui_icons/journal_entries.png", 0xFF8B5CF6, QStringLiteral("Journal Entries"),
       QStringLiteral("View & Manage Journals"), [router] { router->push("/ledger/journal-entries"); }},
      // Replaces the location: the frame's back button leads to the hub.
      {"assets/ui_icons/global_transactions.png", 0xFF10B981, QStringLiteral("Global Transactions"),
       QStringLiteral("All historical transactions"), [router] { router->go("/global-transactions?source=ledger"); }},
      {"assets/ui_icons/billing.png", 0xFFF59E0B, QStringLiteral("Tax Activities"),
       QStringLiteral("Payable & Receivable"), [router] { router->push("/ledger/tax-activities"); }},
  };
  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("ledgerActionGrid"));
  for (const LedgerActionCard::Item& item : items) cards_.push_back(new LedgerActionCard(theme, item, grid_));
  // Being without a layout, the grid gives its cards no positions. They get them from its resize
  // events, which this filter passes to layOutCards().
  grid_->installEventFilter(this);
  column->addWidget(grid_);

  // The recent entries' card.
  auto* recentContent = new QWidget;
  auto* recentColumn = new QVBoxLayout(recentContent);
  recentColumn->setContentsMargins(0, 0, 0, 0);
  recentColumn->setSpacing(12);
  auto* heading = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Recent Journal Entries"));
  applyKitText(title, theme.textTheme.titleLarge, QFont::Bold, theme.colors.onSurface);
  viewAll_ = new QLabel(QStringLiteral("View All"));
  viewAll_->setObjectName(QStringLiteral("viewAll"));
  applyKitText(viewAll_, theme.textTheme.bodyMedium, QFont::Bold, theme.colors.primary);
  viewAll_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so its mouse events are watched instead.
  viewAll_->installEventFilter(this);
  heading->addWidget(title, 1);
  heading->addWidget(viewAll_);
  recentColumn->addLayout(heading);
  // Asked again whenever the hub is built.
  if (context.container->read(localStorageServiceProvider)->getOrganization()) {
    recent_ = new RecentJournalEntriesList(*context.container, theme, *context.l10n);
    recentColumn->addWidget(recent_);
  } else {
    missing_ = new QLabel(QStringLiteral("Organization not found"));
    applyKitText(missing_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
    recentColumn->addWidget(missing_);
  }
  // Room under the last row, so the floating button never covers it.
  recentColumn->addSpacing(100);
  column->addWidget(new QuellCard(theme, recentContent));
  column->addStretch();

  newJournal_ = LedgerUiParts::floatingButton(theme, this, LedgerUiParts::text(context.l10n->newJournal()),
                                              [router] { router->push("/ledger/journal-entries/create"); });
}

// Serves both watched widgets. A resize is acted on and then passed on, so the grid still handles
// it; a left-button release on the label is consumed, since it has done its work.
bool ChartOfAccountsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::Resize) layOutCards();
  if (watched == viewAll_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    context_.router->push("/ledger/journal-entries");
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Positions the cards for the grid's present width and fixes the grid's height to match. That may
// cause another resize event, but with an unchanged width the result is the same and the exchange
// ends there.
void ChartOfAccountsScreen::layOutCards() {
  const int width = grid_->width();
  if (LedgerHubTexts::cardsInOneRow(width)) {
    constexpr int kGap = 16;
    constexpr int kHeight = 160;
    // Three gaps separate four cards. Where a width of 1000 counts as one row, each card gets
    // (1000 - 48) / 4 = 238 and they start at 0, 254, 508 and 762, the last ending at 1000.
    // Division rounds down, so up to three pixels can stay free on the right.
    const int cardWidth = (width - 3 * kGap) / 4;
    for (int i = 0; i < 4; ++i) cards_[static_cast<size_t>(i)]->setGeometry(i * (cardWidth + kGap), 0, cardWidth, kHeight);
    grid_->setFixedHeight(kHeight);
    return;
  }
  constexpr int kGap = 12;
  constexpr int kHeight = 140;
  const int cardWidth = (width - kGap) / 2;
  // The remainder picks the column and the quotient the row. At a width of 500 a card is (500 -
  // 12) / 2 = 244 wide, so card 3 stands at x 256 and y 152, and the grid becomes 292 high.
  for (int i = 0; i < 4; ++i) {
    cards_[static_cast<size_t>(i)]->setGeometry((i % 2) * (cardWidth + kGap), (i / 2) * (kHeight + kGap), cardWidth,
                                                kHeight);
  }
  grid_->setFixedHeight(2 * kHeight + kGap);
}

}  // namespace quellix::app
