/*
 * Shows one account's statement as a dialog: a fixed header with the balances above a stack that
 * holds the loading, error, empty or list view. The current page number forms a query key, and
 * watchPage() listens to the rows and the count under that key. Any news from either leads to
 * showPage(), which reads both again, picks the view and refills the model. The card delegate then
 * paints from that model. open() sizes the dialog, puts it in an overlay and drops the cached
 * pages on closing.
 */
#include "app/accounting/ledger_statement_dialog.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/account_history_providers.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/vouchers/cash_bank_rules.h"
#include "core/screens/vouchers/ledger_statement_rules.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

// The page's entries as the cards show them, with their texts formatted.
class LedgerStatementModel : public QAbstractListModel {
 public:
  // Texts are formatted before they get here, so painting needs neither the formatters nor the
  // ledger.
  struct Card {
    QString number;
    QString amount;
    bool isDebit = false;
    LedgerStatementRules::Kind kind;
    QString date;
    QString narration;
    QString balance;
  };

  using QAbstractListModel::QAbstractListModel;

  // Replaces the whole page with a model reset, since two pages have no rows in common worth
  // tracking. References obtained from card() do not survive this call.
  void setCards(std::vector<Card> cards) {
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
  }
  // The checked access throws for a row out of range; a negative row becomes a huge index in the
  // cast and throws as well.
  const Card& card(int row) const { return cards_.at(static_cast<size_t>(row)); }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(cards_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // The voucher number is the one text offered through the roles; the delegate takes the rest
    // from card().
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return card(index.row()).number;
  }

 private:
  std::vector<Card> cards_;
};

namespace {

using Parts = ViewParts;
using Tint = LedgerStatementRules::Tint;

// Some tints follow the theme and others are fixed colours. The switch has no default, so
// compilers can warn about a tint that was added but not handled; `disabled` shares the faded
// fallback after the switch.
QColor statementTint(const ThemeData& theme, Tint tint) {
  switch (tint) {
    case Tint::orange:
      return Parts::colour(0xFFFF9800);
    case Tint::primary:
      return Parts::colour(theme.colors.primary);
    case Tint::error:
      return Parts::colour(theme.colors.error);
    case Tint::purple:
      return Parts::colour(0xFF9C27B0);
    case Tint::hint:
      return Parts::colour(theme.colors.onSurface, 0.6);
    case Tint::teal:
      return Parts::colour(0xFF009688);
    case Tint::grey:
      return Parts::colour(0xFF9E9E9E);
    case Tint::green:
      return Parts::colour(0xFF4CAF50);
    case Tint::blueGrey:
      return Parts::colour(0xFF607D8B);
    case Tint::disabled:
      break;
  }
  return Parts::colour(theme.colors.onSurface, 0.38);
}

// Paints from the model reference and uses the index just for its row number. The view must
// therefore show this very model: behind a sorting or filtering proxy the rows would no longer
// match. The model also has to exist whenever painting happens.
class StatementCardDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kCardHeight = 84;

  StatementCardDelegate(const ThemeData& theme, const LedgerStatementModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The width is nominal, as paint() works with the rectangle the view hands over. The extra 8
    // pixels become the gap below a card.
    return {1, kCardHeight + 8};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const LedgerStatementModel::Card& card = model_.card(index.row());
    // One pixel less in width keeps the right-hand border inside the item, because an outline is
    // drawn along the far edge of the rectangle.
    const QRect rect(option.rect.left(), option.rect.top(), option.rect.width() - 1, kCardHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Parts::colour(theme_.divider), 1));
    painter->setBrush(Parts::colour(theme_.colors.surface));
    painter->drawRoundedRect(rect, 12, 12);

    const QColor kindColour = statementTint(theme_, card.kind.tint);
    // The badge's fill tells debit from credit, while its icon takes the colour of the voucher
    // kind. The opacity for credits comes to 0.09.
    const QColor badgeFill = card.isDebit ? Parts::colour(theme_.colors.primaryContainer, 0.5)
                                          : Parts::colour(theme_.colors.error, 0.3 * 0.3);
    Parts::paintIconBadge(painter, QRect(rect.left() + 12, rect.center().y() - 20, 40, 40), badgeFill,
                          QStringLiteral("file-text"), kindColour, 20);

    const QFont boldFont = Parts::font(theme_.textTheme.titleSmall, 14, QFont::Bold);
    const QFont smallFont = Parts::font(theme_.textTheme.bodySmall, 11, QFont::Normal);
    const QColor muted = Parts::colour(theme_.colors.onSurfaceVariant);
    const int right = rect.right() - 12;
    // The column is as wide as the wider of the amount and the balance, each measured in the font
    // it is drawn with. Inside it the three lines start 10, 32 and 52 pixels below the card's top,
    // and the last one ends at 68 of 84.
    const int amountWidth = std::max(QFontMetrics(boldFont).horizontalAdvance(card.amount),
                                     QFontMetrics(smallFont).horizontalAdvance(card.balance));
    const QRect amountColumn(right - amountWidth, rect.top() + 10, amountWidth, rect.height() - 20);
    Parts::paintText(painter, QRect(amountColumn.left(), amountColumn.top(), amountWidth, 20), card.amount, boldFont,
                     card.isDebit ? Parts::colour(theme_.colors.onSurface) : Parts::colour(theme_.colors.error),
                     Qt::AlignRight | Qt::AlignVCenter);
    Parts::paintText(painter, QRect(amountColumn.left(), amountColumn.top() + 22, amountWidth, 16),
                     card.isDebit ? QStringLiteral("Debit") : QStringLiteral("Credit"), smallFont,
                     card.isDebit ? Parts::colour(theme_.colors.primary) : Parts::colour(theme_.colors.error),
                     Qt::AlignRight | Qt::AlignVCenter);
    Parts::paintText(painter, QRect(amountColumn.left(), amountColumn.top() + 42, amountWidth, 16), card.balance,
                     smallFont, muted, Qt::AlignRight | Qt::AlignVCenter);

    // The text starts after the badge: 12 margin + 40 badge + 12 gap. With the card at 0, an
    // amount column starting at 517 leaves 517 - 12 - 64 = 441 pixels. A narrow card gives 0
    // rather than a negative width.
    const int left = rect.left() + 64;
    const int width = std::max(0, amountColumn.left() - 12 - left);
    Parts::paintText(painter, QRect(left, rect.top() + 10, width, 20), card.number, boldFont,
                     Parts::colour(theme_.colors.onSurface));
    // The kind in a small tinted chip, then the date.
    const QFont chipFont = Parts::font(theme_.textTheme.labelSmall, 10, QFont::DemiBold);
    // The added 12 pixels give 6 on either side of the centred label, so a label of 40 makes a
    // chip of 52.
    const QRect chip(left, rect.top() + 34, QFontMetrics(chipFont).horizontalAdvance(QString::fromStdString(card.kind.label)) + 12, 18);
    // A copy, because the label inside the chip still needs the colour at full strength.
    QColor chipFill = kindColour;
    chipFill.setAlphaF(0.12f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(chipFill);
    painter->drawRoundedRect(chip, 4, 4);
    Parts::paintText(painter, chip, QString::fromStdString(card.kind.label), chipFont, kindColour, Qt::AlignCenter);
    // The date gets what the chip leaves of the text column, so it cannot run into the amounts.
    // With the column at 64, 441 wide, and a chip of 52, that is 505 - 115 - 6 = 384 pixels.
    Parts::paintText(painter, QRect(chip.right() + 6, chip.top(), std::max(0, left + width - chip.right() - 6), 18),
                     QStringLiteral("•  ") + card.date, smallFont, muted);
    // Without a narration the line stays blank; the card keeps its height.
    if (!card.narration.isEmpty()) {
      Parts::paintText(painter, QRect(left, rect.top() + 58, width, 16), card.narration, smallFont, muted);
    }
    painter->restore();
  }

 private:
  ThemeData theme_;
  const LedgerStatementModel& model_;
};

}  // namespace

// Builds all widgets once; later page changes touch just the stack's contents. The context and the
// ledger are kept as members because later queries need them, and the context's theme and
// container pointers must be valid already here.
AccountHistoryDialog::AccountHistoryDialog(const ScreenContext& context, Ledger ledger, QWidget* parent)
    : QFrame(parent), context_(context), ledger_(std::move(ledger)) {
  const ThemeData& theme = *context_.theme;
  setObjectName(QStringLiteral("AccountHistoryDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#AccountHistoryDialog { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  // Upper sizes for a roomy window; open() replaces them when it finds a window to measure.
  setFixedWidth(700);
  setMaximumHeight(700);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(14);

  const bool isBank = CashBankRules::isBank(ledger_);
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* badge = new QLabel;
  badge->setFixedSize(44, 44);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(appIconPixmap(isBank ? QStringLiteral("landmark") : QStringLiteral("banknote"),
                                 ThemeStyle::color(theme.colors.onPrimaryContainer), 22));
  setWidgetStyleSheet(
      badge,
      QStringLiteral("background: %1; border-radius: 22px;").arg(ThemeStyle::cssColor(theme.colors.primaryContainer)));
  header->addWidget(badge);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  name_ = Parts::label(Parts::text(ledger_.name), theme.textTheme.titleLarge, QFont::Bold, theme.colors.onSurface);
  // Lets the layout squeeze a long account name instead of widening the header beyond the dialog.
  name_->setMinimumWidth(1);
  titles->addWidget(name_);
  // The second line needs both a bank ledger and an account number; other accounts show the name
  // alone.
  if (isBank && ledger_.accountNumber) {
    bankLine_ = Parts::label(Parts::text(ledger_.bankName.value_or("") + " • " + *ledger_.accountNumber),
                             theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant);
    titles->addWidget(bankLine_);
  }
  header->addLayout(titles, 1);
  // Left unconnected here, since the overlay it has to close does not exist until open() creates
  // it.
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("closeStatement"));
  close_->setAutoRaise(true);
  close_->setIconSize({20, 20});
  close_->setCursor(Qt::PointingHandCursor);
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  header->addWidget(close_, 0, Qt::AlignTop);
  column->addLayout(header);

  const auto money = context_.container->read(orgMoneyFormattersProvider);
  auto* balances = new QFrame;
  balances->setObjectName(QStringLiteral("statementBalances"));
  setWidgetStyleSheet(balances, QStringLiteral("QFrame#statementBalances { background: %1; border-radius: 12px; }")
                                    .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.06))));
  auto* figures = new QHBoxLayout(balances);
  figures->setContentsMargins(16, 12, 16, 12);
  // Adds a caption with its amount and returns the amount's label, so that it can be kept as a
  // member. Equal stretch gives the figures equal shares of the width.
  const auto figure = [&](const QString& caption, double amount, Argb colour) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(Parts::label(caption, theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurfaceVariant));
    QLabel* value = Parts::label(Parts::text(money->format(amount)), theme.textTheme.titleMedium, QFont::Bold, colour);
    box->addWidget(value);
    figures->addLayout(box, 1);
    return value;
  };
  // Both figures come from the ledger passed in, so paging does not change them. A balance below
  // zero takes the error colour; zero does not.
  current_ = figure(QStringLiteral("Current Balance"), ledger_.currentBalance,
                    ledger_.currentBalance < 0 ? theme.colors.error : theme.colors.onSurface);
  opening_ = figure(QStringLiteral("Opening Balance"), ledger_.openingBalance, theme.colors.onSurface);
  column->addWidget(balances);

  column->addWidget(Parts::label(QStringLiteral("Transaction History"), theme.textTheme.titleMedium, QFont::Bold,
                                 theme.colors.onSurface));

  stack_ = new QStackedLayout;
  // The stack joins the dialog's layout before it receives its views, so they get a parent as they
  // are added. Its stretch gives it the height left over by the header.
  column->addLayout(stack_, 1);
  loading_ = new QuellLoadingState(theme);
  error_ = Parts::label({}, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.error);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("banknote"), ThemeStyle::color(theme.colors.primary));
  empty_ = new QuellEmptyState(theme, QStringLiteral("No Transactions Found"),
                               QStringLiteral("Transactions affecting this account will appear here."), emptyOptions);
  listPage_ = new QWidget;
  auto* listColumn = new QVBoxLayout(listPage_);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(8);
  model_ = new LedgerStatementModel(this);
  list_ = new TappableListView;
  list_->setObjectName(QStringLiteral("statementList"));
  list_->setModel(model_);
  // The delegate must get the same model as the view, because it looks cards up by row number.
  list_->setItemDelegate(new StatementCardDelegate(theme, *model_, list_));
  list_->setMinimumHeight(240);
  listColumn->addWidget(list_, 1);
  QuellPagination::Options barOptions;
  // Turning a page goes through setPage(), which moves the watches to the new key and then updates
  // the bar from showPage().
  barOptions.onPageChanged = [this](int page) { setPage(page); };
  barOptions.itemsPerPage = static_cast<int>(LedgerStatementRules::kPageSize);
  pagination_ = new QuellPagination(theme, barOptions);
  // Hidden until a count shows that there is more than one page.
  pagination_->setVisible(false);
  listColumn->addWidget(pagination_);
  for (QWidget* view : {loading_, static_cast<QWidget*>(error_), empty_, listPage_}) stack_->addWidget(view);
  // Has to come last: it calls showPage() at once, which uses the stack, the model and the
  // pagination bar.
  watchPage();
}

AccountHistoryDialog::~AccountHistoryDialog() = default;

// Creates the dialog and returns the overlay around it, which can be null. A null `context` skips
// the fitting to the window, and the sizes from the constructor stay.
QuellDialogOverlay* AccountHistoryDialog::open(QWidget* context, const ScreenContext& screen, const Ledger& ledger) {
  auto* dialog = new AccountHistoryDialog(screen, ledger);
  if (QWidget* window = context ? context->window() : nullptr) {
    // Leaves 48 pixels of the window free: a height of 600 gives 552, while 1000 gives the full
    // 700.
    dialog->setFixedHeight(std::min(700, window->height() - 48));
    dialog->setFixedWidth(std::min(700, window->width() - 48));
  }
  // Copied out so that the closing callback does not depend on `screen`, a reference that may be
  // gone by then. The callback also uses the bare dialog pointer, so it has to run while the
  // dialog still exists.
  ProviderContainer* container = screen.container;
  QuellDialogOverlay* overlay = QuellDialog::custom(context, dialog, [dialog, container](std::optional<QVariant>) {
    // The statement is read once per opening: closing drops the pages, so the next opening reads
    // the books afresh.
    dialog->pageWatch_.cancel();
    // Both watches end before the invalidation, so it cannot call back into showPage() of a
    // closing dialog.
    dialog->countWatch_.cancel();
    // No key is given here, unlike in watchPage(), so the drop is not tied to the page shown last.
    container->invalidate(accountHistoryProvider);
    container->invalidate(accountHistoryCountProvider);
  });
  if (overlay) {
    // With the overlay as context object, the connection ends when the overlay is destroyed.
    QObject::connect(dialog->closeButton(), &QToolButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  }
  return overlay;
}

// The one place where the key is built. Watching and reading must use equal keys, or showPage()
// would read something other than what is being watched.
AccountHistoryQuery AccountHistoryDialog::query() const {
  return {ledger_.id, ledger_.orgId, currentPage_, LedgerStatementRules::kPageSize};
}

void AccountHistoryDialog::setPage(int page) {
  // Pages count from 1, so 0 or a negative number becomes 1. There is no upper bound here.
  currentPage_ = std::max(1, page);
  watchPage();
}

QWidget* AccountHistoryDialog::shownView() const { return stack_->currentWidget(); }

// Moves both watches to the key of the current page. The callbacks ignore the value they are given
// and have showPage() read both states again, so it does not matter whether the rows or the count
// arrive first.
void AccountHistoryDialog::watchPage() {
  ProviderContainer& container = *context_.container;
  const AccountHistoryQuery key = query();
  pageWatch_ = container.listen(accountHistoryProvider(key),
                                [this](const AsyncValue<std::vector<AccountHistoryRow>>&) { showPage(); });
  countWatch_ = container.listen(accountHistoryCountProvider(key), [this](const AsyncValue<int64_t>&) { showPage(); });
  // Shows whatever state is there already, without waiting for the first change.
  showPage();
}

// The rows alone decide the view, in a fixed order: failure, still loading, empty, list. The count
// affects nothing but the pagination bar.
void AccountHistoryDialog::showPage() {
  ProviderContainer& container = *context_.container;
  const AccountHistoryQuery key = query();
  const AsyncValue<std::vector<AccountHistoryRow>>& page = container.read(accountHistoryProvider(key));
  const AsyncValue<int64_t>& count = container.read(accountHistoryCountProvider(key));
  // Tested before the value, so a failure is shown even if the state still carries rows.
  if (page.hasError()) {
    error_->setText(QStringLiteral("Error: ") + Parts::text(shownReadFailureText(page.error(), *context_.l10n)));
    stack_->setCurrentWidget(error_);
    return;
  }
  const std::vector<AccountHistoryRow>* rows = page.valueOrNull();
  if (rows == nullptr) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  if (rows->empty()) {
    // Clears the cards of the page shown before. The pagination bar needs no hiding, as it is part
    // of the list view that gets covered.
    model_->setCards({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const auto dates = container.read(orgDateFormattersProvider);
  std::vector<LedgerStatementModel::Card> cards;
  cards.reserve(rows->size());
  for (const AccountHistoryRow& row : *rows) {
    // The amount and the side are worked out for this ledger, hence its id goes in along with the
    // entry.
    const LedgerStatementRules::Posting posting = LedgerStatementRules::postingOf(row.entry, ledger_.id);
    LedgerStatementModel::Card card;
    card.number = Parts::text(row.entry.voucherNumber);
    card.amount = Parts::text(money->format(posting.amount));
    card.isDebit = posting.isDebit;
    card.kind = LedgerStatementRules::kindOf(row.entry.voucherNumber);
    card.date = Parts::text(dates->formatDate(row.entry.date, "MMM dd, yyyy"));
    card.narration = Parts::text(row.entry.narration);
    // The running balance arrives with the row and is not summed up here, so a later page needs no
    // rows from earlier ones.
    card.balance = QStringLiteral("Balance: ") + Parts::text(money->format(row.balanceAfter));
    cards.push_back(std::move(card));
  }
  model_->setCards(std::move(cards));
  // A count that is pending or has failed hides the bar but leaves the cards visible; the callback
  // for the count runs this again when it changes.
  if (const int64_t* total = count.valueOrNull(); total && !count.hasError()) {
    pagination_->setPages(currentPage_, static_cast<int>(LedgerStatementRules::pageCount(*total)));
    pagination_->setTotalItems(*total);
    pagination_->setVisible(LedgerStatementRules::pageCount(*total) > 1);
  } else {
    pagination_->setVisible(false);
  }
  // Switched to after the model is filled, so the list does not come into view with the cards of
  // an earlier page.
  stack_->setCurrentWidget(listPage_);
}

}  // namespace quellix::app
