/*
 * Shows an organization's cash and bank accounts as three totals over a grid of cards.
 * followOrganization sets orgId_ and calls loadAccounts, which reads the ledgers, fills the totals
 * and the card model, and then runs the two layout methods. Refreshing, and a change made in the
 * account dialog, do not load anything directly: they invalidate the accounting service, and the
 * watch on that provider calls loadAccounts again. orgId_ is empty while no organization is shown,
 * and both loading and the account dialogs depend on it.
 */
#include "app/vouchers/cash_and_bank_dashboard_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/accounting/ledger_statement_dialog.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "app/vouchers/account_card_delegate.h"
#include "app/vouchers/account_card_model.h"
#include "app/vouchers/add_edit_account_dialog.h"
#include "core/accounting/accounting_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/vouchers/cash_bank_rules.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

// One of the three totals: its label and badge over the amount.
QWidget* summaryCard(const ThemeData& theme, const QString& label, const QString& icon, Argb colour, QLabel*& value) {
  // The amount label is handed back through `value` and starts out empty; loadAccounts sets its
  // text.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  auto* caption = Parts::label(label, theme.textTheme.bodyMedium, QFont::Medium, theme.colors.secondary);
  // An explicit minimum of 1 replaces the label's own minimum width, so a long caption can be
  // squeezed instead of forcing the card wider.
  caption->setMinimumWidth(1);
  top->addWidget(caption, 1);
  auto* badge = new QLabel;
  // With a side of 32 and the corner radius of 16 set below, the badge is drawn as a circle.
  badge->setFixedSize(32, 32);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(appIconPixmap(icon, ThemeStyle::color(colour), 18));
  setWidgetStyleSheet(
      badge,
      QStringLiteral("background: %1; border-radius: 16px;").arg(ThemeStyle::cssColor(withOpacity(colour, 0.1))));
  top->addWidget(badge);
  column->addLayout(top);
  column->addStretch();
  value = Parts::label({}, theme.textTheme.titleLarge, QFont::Bold, theme.colors.onSurface);
  value->setObjectName(QStringLiteral("summaryValue"));
  column->addWidget(value);
  return new QuellCard(theme, content);
}

}  // namespace

// Builds the page once; later loads only change its contents. The subscriptions and the first load
// come last, because their handlers use the widgets made before them.
CashAndBankDashboardScreen::CashAndBankDashboardScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("CashAndBankDashboardScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  const Parts::StateBody state = Parts::stateBody(this, theme);
  body_ = state.stack;
  loading_ = state.loading;
  stateText_ = state.text;

  page_ = new QScrollArea;
  page_->setWidgetResizable(true);
  page_->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  summaryScroller_ = new QScrollArea;
  summaryScroller_->setFrameShape(QFrame::NoFrame);
  summaryScroller_->setWidgetResizable(true);
  summaryScroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(summaryScroller_, QStringLiteral("QScrollArea { background: transparent; }"));
  summary_ = new QWidget;
  summaryRow_ = new QHBoxLayout(summary_);
  summaryRow_->setContentsMargins(0, 0, 0, 0);
  // The order here must match `figures` in loadAccounts, which fills the totals by position: net
  // liquidity, cash, bank.
  const struct {
    std::string_view label;
    const char* icon;
    Argb colour;
  } kinds[] = {{l10n.netLiquidity(), "wallet", CashBankRules::kBankColour},
               {l10n.totalCash(), "banknote", CashBankRules::kCashColour},
               {l10n.totalBank(), "landmark", CashBankRules::kBankColour}};
  for (const auto& kind : kinds) {
    QLabel* value = nullptr;
    QWidget* card = summaryCard(theme, Parts::text(kind.label), QString::fromLatin1(kind.icon), kind.colour, value);
    summaryCards_.push_back(card);
    totals_.push_back(value);
    summaryRow_->addWidget(card, 1);
  }
  summaryScroller_->setWidget(summary_);
  column->addWidget(summaryScroller_);

  auto* header = new QHBoxLayout;
  header->addWidget(Parts::label(Parts::text(l10n.accounts()), theme.textTheme.titleMedium, QFont::Bold,
                                 theme.colors.onSurface));
  header->addStretch();
  refreshButton_ = new QToolButton;
  refreshButton_->setObjectName(QStringLiteral("refreshAccounts"));
  refreshButton_->setAutoRaise(true);
  refreshButton_->setToolTip(Parts::text(l10n.refresh()));
  refreshButton_->setIcon(appIcon(QStringLiteral("refresh-cw"), ThemeStyle::color(theme.colors.primary)));
  refreshButton_->setIconSize({20, 20});
  connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
  header->addWidget(refreshButton_);
  column->addLayout(header);

  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("landmark"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, Parts::text(l10n.noAccountsYet()), Parts::text(l10n.addAccountToTrack()),
                               emptyOptions);
  column->addWidget(empty_);
  model_ = new AccountCardModel(this);
  grid_ = new TappableListView;
  grid_->setObjectName(QStringLiteral("accountGrid"));
  grid_->setViewMode(QListView::IconMode);
  grid_->setFlow(QListView::LeftToRight);
  grid_->setWrapping(true);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setMovement(QListView::Static);
  grid_->setSpacing(AccountCardDelegate::kGap / 2);
  grid_->setModel(model_);
  delegate_ = new AccountCardDelegate(theme, Parts::text(l10n.availableBalance()), *model_, grid_);
  grid_->setItemDelegate(delegate_);
  grid_->setFitsContent(true);
  // Lets eventFilter see the grid's own resizes, which can happen without a resize of this screen,
  // for example when the page's scroll bar appears.
  grid_->installEventFilter(this);
  // The edit button's rectangle is worked out from the card's size alone, so `where` is taken as a
  // point within the card. A tap inside that rectangle edits the account, and a tap elsewhere on
  // the card opens its statement.
  connect(grid_, &TappableListView::rowTapped, this, [this](int row, QPoint where, QRect rect) {
    if (AccountCardDelegate::editButtonRect(rect.size()).contains(where)) {
      openEditDialog(row);
    } else {
      openStatement(row);
    }
  });
  column->addWidget(grid_);
  column->addSpacing(100);  // room under the last row for the floating button
  column->addStretch();
  page_->setWidget(content);
  body_->addWidget(page_);

  // The parent is this screen and not the scrolled content, so the button stays in place while the
  // page scrolls.
  add_ = Parts::floatingButton(theme, Parts::text(l10n.addAccount()), this);
  connect(add_, &QPushButton::clicked, this, [this] { openAddDialog(); });

  ProviderContainer& container = *context_.container;
  // A new organization starts over through followOrganization. A rebuilt service or new money
  // formatters keep the organization and only reload, the latter because the amounts are stored in
  // the widgets as finished text.
  watches_.push_back(container.listen(organizationProvider,
                                      [this](const AsyncValue<std::optional<Organization>>&) { followOrganization(); }));
  watches_.push_back(container.listen(accountingServiceProvider,
                                      [this](const std::shared_ptr<AccountingService>&) { loadAccounts(); }));
  watches_.push_back(container.listen(orgMoneyFormattersProvider,
                                      [this](const std::shared_ptr<const OrgMoneyFormatters>&) { loadAccounts(); }));
  followOrganization();
}

CashAndBankDashboardScreen::~CashAndBankDashboardScreen() = default;

// Forgets the previous organization before looking at the new state. If none can be shown,
// loadAccounts and the dialogs then do nothing, and the add button stays hidden.
void CashAndBankDashboardScreen::followOrganization() {
  orgId_.reset();
  add_->setVisible(false);
  // showOrganization gets the stack and its state widgets, and returns null when there is no
  // organization to go on with.
  if (const Organization* organization = Parts::showOrganization(
          context_.container->read(organizationProvider), {body_, loading_, stateText_}, QStringLiteral("No Organization"))) {
    orgId_ = organization->orgId;
    loadAccounts();
  }
}

// Can be called at any time by the watches, and does nothing without an organization. Otherwise it
// ends with either the page or the error text showing.
void CashAndBankDashboardScreen::loadAccounts() {
  if (!orgId_) return;
  ProviderContainer& container = *context_.container;
  try {
    accounts_ = container.read(accountingServiceProvider)->getCashBankLedgers(*orgId_);
  } catch (const std::exception& e) {
    // After a failed read the old accounts and cards are dropped, so no rows of an earlier load
    // can be opened. The add button comes back with the next load that succeeds.
    accounts_.clear();
    model_->setCards({});
    stateText_->setText(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    body_->setCurrentWidget(stateText_);
    add_->setVisible(false);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const CashBankRules::Totals totals = CashBankRules::totals(accounts_);
  // In the same order as `kinds` in the constructor, so that index 0 is the net liquidity label.
  const double figures[] = {totals.netLiquidity(), totals.cash, totals.bank};
  for (size_t i = 0; i < totals_.size(); ++i) totals_[i]->setText(Parts::text(money->format(figures[i])));

  std::vector<AccountCardModel::Card> cards;
  cards.reserve(accounts_.size());
  // The cards follow the order of accounts_, so a row in the grid is also an index into that list.
  for (const Ledger& ledger : accounts_) {
    cards.push_back({ledger, CashBankRules::isBank(ledger), Parts::text(CashBankRules::badgeText(ledger)),
                     Parts::text(money->format(ledger.currentBalance))});
  }
  model_->setCards(std::move(cards));
  // Exactly one of the two is visible: the hint for an empty list or the grid.
  empty_->setVisible(accounts_.empty());
  grid_->setVisible(!accounts_.empty());
  body_->setCurrentWidget(page_);
  add_->setVisible(true);
  // Puts the button on top of its sibling widgets, so the page cannot cover it.
  add_->raise();
  // The layouts come after the texts and cards are set, since the first measures the amounts and
  // the second takes the grid's height from its rows.
  layoutSummary();
  layoutGrid();
}

// Sizes the three cards for the present width and fits the amounts into them. With a width of
// 1000, 952 is available; if the layout is one row with a spacing of 16, each card gets (952 - 32)
// / 3 = 306 pixels and its amount may take 306 - 36 = 270.
void CashAndBankDashboardScreen::layoutSummary() {
  // The page's width less its margins: the scroll area's own viewport may not have followed yet.
  const int available = width() - 48;
  const CashBankRules::SummaryLayout layout = CashBankRules::summaryLayout(available);
  summaryRow_->setSpacing(layout.spacing);
  summaryScroller_->setHorizontalScrollBarPolicy(layout.oneRow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // When the cards do not fit in one row they scroll sideways, and the 12 extra pixels leave room
  // for the scroll bar.
  summaryScroller_->setFixedHeight(layout.cardHeight + (layout.oneRow ? 0 : 12));
  for (QWidget* card : summaryCards_) {
    card->setFixedHeight(layout.cardHeight);
    if (layout.oneRow) {
      // Undoes the setFixedWidth of the other branch, which sets both limits; without this the
      // cards could not stretch again after the window was widened.
      card->setMinimumWidth(0);
      card->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
      card->setFixedWidth(layout.cardWidth);
    }
  }
  // The amount shrinks to fit its card on one line.
  const int cardWidth = layout.oneRow ? (available - 2 * layout.spacing) / 3 : layout.cardWidth;
  for (QLabel* value : totals_) {
    QFont font = ThemeStyle::font(context_.theme->textTheme.titleLarge);
    font.setWeight(QFont::Bold);
    // Starts from 22 on each call, so an amount that was shrunk earlier grows back when there is
    // room. The size goes down a pixel at a time and stops at 10, even if the text is still too
    // wide.
    int size = 22;
    font.setPixelSize(size);
    while (size > 10 && QFontMetrics(font).horizontalAdvance(value->text()) > cardWidth - 36) font.setPixelSize(--size);
    value->setFont(font);
  }
}

// Keeps the card width in step with the grid. The items are laid out again only if the delegate's
// width really changed, so a change of height alone, such as the one layoutGrid makes, does not
// start another round.
bool CashAndBankDashboardScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::Resize) {
    const int before = delegate_->gridWidth();
    delegate_->setGridWidth(grid_->width() - AccountCardDelegate::kGap - 1);
    if (delegate_->gridWidth() != before) grid_->doItemsLayout();
  }
  return QWidget::eventFilter(watched, event);
}

// The order matters: the delegate needs the width before the items are laid out, and the height is
// taken from the size hint afterwards. Fixing the grid at that height leaves the scrolling to the
// page around it.
void CashAndBankDashboardScreen::layoutGrid() {
  delegate_->setGridWidth(grid_->width() - AccountCardDelegate::kGap - 1);
  grid_->doItemsLayout();
  grid_->setFixedHeight(grid_->sizeHint().height());
}

// Both layouts depend on the width, so they run on every resize, including one that comes before
// any accounts are loaded, when the totals are still empty.
void CashAndBankDashboardScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutSummary();
  layoutGrid();
}

// Reloads indirectly: the watch on this provider calls loadAccounts once the service has been
// replaced.
void CashAndBankDashboardScreen::refresh() { context_.container->invalidate(accountingServiceProvider); }

void CashAndBankDashboardScreen::openAddDialog() {
  if (!orgId_) return;
  // The callback is held outside this screen and may run after the screen is gone. The QPointer
  // turns null in that case, and the refresh is skipped.
  QPointer<CashAndBankDashboardScreen> self(this);
  AddEditAccountDialog::open(this, context_, *orgId_, std::nullopt, [self] {
    if (self) self->refresh();
  });
}

// Ignores a row outside the model, such as one left over from before a reload. The dialog gets the
// ledger as last loaded, and its presence is what puts the dialog in editing mode.
void CashAndBankDashboardScreen::openEditDialog(int row) {
  if (!orgId_ || row < 0 || row >= model_->rowCount()) return;
  QPointer<CashAndBankDashboardScreen> self(this);
  AddEditAccountDialog::open(this, context_, *orgId_, model_->card(row).ledger, [self] {
    if (self) self->refresh();
  });
}

// Needs no organization id, only a valid row, because the statement is opened from the card's
// ledger.
void CashAndBankDashboardScreen::openStatement(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  AccountHistoryDialog::open(this, context_, model_->card(row).ledger);
}

}  // namespace quellix::app
