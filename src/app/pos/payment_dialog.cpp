/*
 * Takes the payment for a sale, split over one or more rows, and completes the sale. The state
 * object holds the rows, accounts and sums, and the widgets show it. A handler changes the state
 * first; then the rows are rebuilt when their shape changes, or only the figures are refreshed
 * when an amount is typed. Confirming completes the sale, closes the dialog and hands the invoice
 * to the receipt offer, which works from the window and no longer needs the dialog.
 */
#include "app/kit/wrapping_label.h"
#include "app/pos/payment_dialog.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "app/kit/app_icons.h"
#include "app/kit/content_scroll_area.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/receipts/receipt_preview_screen.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/accounting_service.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/platform_providers.h"
#include "core/screens/pos/pos_money.h"
#include "core/screens/pos/sale_completion.h"
#include "core/screens/vouchers/account_dialog_rules.h"
#include "core/storage/local_user_profile_store.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

constexpr int kDialogWidth = 650;
constexpr Argb kCreditRed = 0xFFEF4444;

// The length is passed along because a string_view need not end in a null character.
QString qsPay(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A button's text as shown: "&" is a letter here ("Confirm & Print"), not a shortcut mark.
QString buttonText(std::string_view text) { return qsPay(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A scroll area as tall as its content wants (QScrollArea caps its hint at a few hundred pixels);
// the dialog's overlay shrinks it only when the window is shorter than the dialog.
QLabel* payLabel(const QString& text, const TextStyle& style, double size, int weight, Argb colour) {
  auto* label = new WrappingLabel(text);
  // Customer names and messages are shown letter for letter, so "<b>" in a name stays text and is
  // not read as markup.
  label->setTextFormat(Qt::PlainText);
  TextStyle sized = style;
  sized.size = size;
  applyKitText(label, sized, weight, colour);
  return label;
}

// The small spaced capitals over a section ("CUSTOMER", "PAYMENT METHODS").
QLabel* sectionCaption(const QString& text, const ThemeData& theme) {
  QLabel* label = payLabel(text, theme.textTheme.labelSmall, theme.textTheme.labelSmall.size, 700,
                           theme.colors.onSurfaceVariant);
  // The font is read back after payLabel() has set it, so the spacing is added to the size and
  // weight already chosen.
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  label->setFont(font);
  return label;
}

// The outlined boxes of the customer and the totals.
QFrame* paymentCard(const QString& name, const ThemeData& theme) {
  auto* card = new QFrame;
  // The rule below selects by this name, so the border and background stay on the card and are not
  // inherited by the labels inside it.
  card->setObjectName(name);
  setWidgetStyleSheet(card,
                      QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(name, ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  return card;
}

QString methodLabel(PaymentMethod method) { return qsPay(enumName(method)).toUpper(); }

// buildRow() asks this twice, for the account dropdown and for the prompt below it, so a row has
// either both or neither.
bool methodTakesAccount(PaymentMethod method) {
  return method == PaymentMethod::bank || method == PaymentMethod::cheque;
}

// The red box of a refusal: the credit rule, or an amount that cannot be paid.
QWidget* refusalBox(const QString& text, const ThemeData& theme, QLabel** message = nullptr) {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("paymentRefusal"));
  setWidgetStyleSheet(
      box,
      QStringLiteral("#paymentRefusal { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(ThemeStyle::cssColor(withOpacity(kCreditRed, 0.1)), ThemeStyle::cssColor(withOpacity(kCreditRed, 0.3))));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(8);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(kCreditRed), 20));
  row->addWidget(icon);
  QLabel* label = payLabel(text, theme.textTheme.bodyMedium, theme.textTheme.bodyMedium.size, 600, kCreditRed);
  row->addWidget(label, 1);
  if (message) *message = label;
  return box;
}

QPushButton* secondaryPayButton(const ThemeData& theme, const QString& text, const QString& icon) {
  auto* button = new QPushButton(text);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(icon, ThemeStyle::color(theme.colors.primary)));
  button->setIconSize({18, 18});
  setWidgetStyleSheet(
      button,
      QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 8px;"
                     " padding: 9px 18px; font-weight: 600; } QPushButton:disabled { color: %2; border-color: %2; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary),
               ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38))));
  return button;
}

}  // namespace

// The amount to collect and the money format are taken once, here. The sums therefore keep the
// currency the dialog opened with, while the customer is read from the cart again on each refresh.
PaymentDialog::PaymentDialog(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                             double amountToCollect, QWidget* parent)
    : QFrame(parent),
      container_(container),
      theme_(theme),
      l10n_(l10n),
      state_(amountToCollect, l10n),
      money_(posMoneyFormat(container.read(currencyProvider))) {
  setObjectName(QStringLiteral("paymentDialog"));
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(this, QStringLiteral("#paymentDialog { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  setFixedWidth(kDialogWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 32, 32, 32);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->addWidget(payLabel(qsPay(l10n.payment()), theme.textTheme.headlineSmall, theme.textTheme.headlineSmall.size,
                             700, theme.colors.onSurface));
  header->addStretch(1);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("closePayment"));
  close_->setAutoRaise(true);
  close_->setToolTip(qsPay(l10n.cancel()));
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurface)));
  close_->setIconSize({22, 22});
  close_->setCursor(Qt::PointingHandCursor);
  connect(close_, &QToolButton::clicked, this, [this] { QuellDialog::close(this); });
  header->addWidget(close_);
  outer->addLayout(header);
  outer->addSpacing(24);

  // Everything between the title and the buttons scrolls when the window is too short for it.
  auto* body = new ContentScrollArea;
  body_ = body;
  body->setObjectName(QStringLiteral("paymentBody"));
  // The selector reaches the viewport and the content widget as well as the area itself; either
  // could otherwise paint its own background over the dialog's colour.
  setWidgetStyleSheet(body,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* bodyWidget = new QWidget;
  auto* column = new QVBoxLayout(bodyWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  body->setContent(bodyWidget);
  outer->addWidget(body, 1);

  // Who pays.
  QFrame* customer = paymentCard(QStringLiteral("paymentCustomer"), theme);
  auto* customerRow = new QHBoxLayout(customer);
  customerRow->setContentsMargins(16, 16, 16, 16);
  customerRow->setSpacing(16);
  customerBadge_ = new QLabel;
  // With 48 px sides, the 24 px radius below makes the badge a circle.
  customerBadge_->setFixedSize(48, 48);
  customerBadge_->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(customerBadge_, QStringLiteral("background: %1; border-radius: 24px;")
                                          .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.12))));
  customerRow->addWidget(customerBadge_);
  auto* customerText = new QVBoxLayout;
  customerText->setSpacing(2);
  customerText->addWidget(sectionCaption(QStringLiteral("CUSTOMER"), theme));
  customerName_ = payLabel({}, theme.textTheme.titleMedium, theme.textTheme.titleMedium.size, 700, theme.colors.onSurface);
  customerName_->setObjectName(QStringLiteral("paymentCustomerName"));
  customerText->addWidget(customerName_);
  customerRow->addLayout(customerText, 1);
  column->addWidget(customer);
  column->addSpacing(24);

  // The totals.
  QFrame* totals = paymentCard(QStringLiteral("paymentTotals"), theme);
  auto* totalsColumn = new QVBoxLayout(totals);
  totalsColumn->setContentsMargins(24, 24, 24, 24);
  totalsColumn->setSpacing(0);
  // Puts a caption on the left and an empty value on the right, and hands the value label back
  // through the pointer for its text to be set later. Size and colour apply to the value alone;
  // the caption stays at 16 px. Aligning on the baseline keeps a 28 px value level with its
  // caption.
  const auto summaryRow = [&](const QString& label, double size, Argb colour, QLabel** value) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(payLabel(label, theme.textTheme.bodyLarge, 16, 700, theme.colors.onSurface), 0, Qt::AlignBaseline);
    line->addStretch(1);
    *value = payLabel({}, theme.textTheme.bodyLarge, size, 700, colour);
    line->addWidget(*value, 0, Qt::AlignBaseline);
    return row;
  };
  // A local is enough here: the amount due is written once and refreshFigures() does not touch it.
  QLabel* amountLabel = nullptr;
  totalsColumn->addWidget(summaryRow(qsPay(l10n.totalAmount()), 28, theme.colors.primary, &amountLabel));
  amountLabel->setObjectName(QStringLiteral("paymentAmountDue"));
  amountLabel->setText(qsPay(money_.format(amountToCollect)));
  totalsColumn->addSpacing(16);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  totalsColumn->addWidget(divider);
  totalsColumn->addSpacing(16);
  totalsColumn->addWidget(summaryRow(qsPay(l10n.totalPaid()), 18, theme.customColors.success, &totalPaid_));
  balanceRow_ = summaryRow(qsPay(l10n.balanceDueCredit()), 18, theme.colors.error, &balanceDue_);
  // The 12 px gap belongs to the row itself, so hiding the row removes the gap as well. The change
  // row below is spaced the same way.
  balanceRow_->setContentsMargins(0, 12, 0, 0);
  totalsColumn->addWidget(balanceRow_);
  changeRow_ = summaryRow(qsPay(l10n.changeReturn()), 18, theme.customColors.warning, &change_);
  changeRow_->setContentsMargins(0, 12, 0, 0);
  totalsColumn->addWidget(changeRow_);
  column->addWidget(totals);
  column->addSpacing(24);

  // The payment rows.
  column->addWidget(sectionCaption(QStringLiteral("PAYMENT METHODS"), theme));
  column->addSpacing(12);
  rowsScroll_ = new QScrollArea;
  rowsScroll_->setWidgetResizable(true);
  rowsScroll_->setFrameShape(QFrame::NoFrame);
  rowsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(rowsScroll_,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  rowsHost_ = new QWidget;
  rows_ = new QVBoxLayout(rowsHost_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(12);
  // This stretch stays the last item for good. rebuildRows() inserts the rows ahead of it and
  // stops clearing when it alone is left.
  rows_->addStretch(1);
  rowsScroll_->setWidget(rowsHost_);
  column->addWidget(rowsScroll_);
  column->addSpacing(12);

  addSplit_ = secondaryPayButton(theme, buttonText(l10n.addSplitPayment()), QStringLiteral("plus"));
  addSplit_->setObjectName(QStringLiteral("addSplitPayment"));
  // All rows are rebuilt, not just the new one added, because with a second row the first one
  // needs its remove button too.
  connect(addSplit_, &QPushButton::clicked, this, [this] {
    state_.addSplitPayment();
    rebuildRows();
  });
  column->addWidget(addSplit_, 0, Qt::AlignLeft);

  // The notice brings its own space above it, so a hidden one leaves no gap.
  creditNotice_ = new QWidget;
  creditNotice_->setObjectName(QStringLiteral("creditNotice"));
  auto* noticeColumn = new QVBoxLayout(creditNotice_);
  noticeColumn->setContentsMargins(0, 16, 0, 0);
  noticeColumn->addWidget(refusalBox(qsPay(l10n.creditSalesRequireCustomer()), theme));
  column->addWidget(creditNotice_);
  column->addStretch(1);
  // Where the window is too short for the whole body, a line shown in the totals (the change, the
  // balance due) or a row added makes it taller and would push the rows and Add Split Payment below
  // its edge, where the cashier is working: the body follows them down instead.
  connect(body->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // The credit notice lies below Add Split Payment, so when it shows it is the one to bring into
    // view. The zero margins keep the scroll as short as it can be.
    body_->ensureWidgetVisible(creditNotice_->isVisible() ? creditNotice_ : addSplit_, 0, 0);
  });
  outer->addSpacing(32);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addStretch(1);
  QPushButton* cancel = PosDialogParts::textButton(theme, buttonText(l10n.cancel()));
  cancel->setObjectName(QStringLiteral("cancelPayment"));
  connect(cancel, &QPushButton::clicked, this, [this] { QuellDialog::close(this); });
  actions->addWidget(cancel);
  confirm_ = PosDialogParts::primaryButton(theme, buttonText(l10n.confirm()));
  confirm_->setObjectName(QStringLiteral("confirmPayment"));
  connect(confirm_, &QPushButton::clicked, this, [this] { processPayment(false); });
  actions->addWidget(confirm_);
  confirmAndPrint_ = secondaryPayButton(theme, buttonText(l10n.confirmAndPrint()), QStringLiteral("printer"));
  confirmAndPrint_->setObjectName(QStringLiteral("confirmAndPrint"));
  connect(confirmAndPrint_, &QPushButton::clicked, this, [this] { processPayment(true); });
  actions->addWidget(confirmAndPrint_);
  outer->addLayout(actions);

  // The buyer can change under the dialog only by the cart; follow it.
  subscriptions_.push_back(container_.listen(cartProvider, [this](const CartState&) { refreshFigures(); }));
  // The accounts come first because building the rows reads them. rebuildRows() ends in
  // refreshFigures(), which also fills the name, badge and sums left empty above.
  loadInitialState();
  rebuildRows();
}

QuellDialogOverlay* PaymentDialog::open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                        const AppLocalizations& l10n, double amountToCollect) {
  auto* dialog = new PaymentDialog(container, theme, l10n, amountToCollect);
  return QuellDialog::custom(context, dialog, {});
}

void PaymentDialog::loadInitialState() {
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  // With no organization there are no ledgers to ask for, and the dialog opens as it does when
  // reading them fails.
  if (!orgId) return;
  try {
    state_.loadAccounts(container_.read(accountingServiceProvider)->getCashBankLedgers(*orgId));
  } catch (const std::exception&) {
    // Without accounts the dialog starts with no row; Add Split Payment still adds cash rows.
  }
}

// Reads the cart at the moment of the call, so confirming goes by the present buyer and not by the
// one last shown.
bool PaymentDialog::hasCustomer() const { return paymentHasCustomer(container_.read(cartProvider)); }

// Replaces all row widgets with new ones made from the state. Adding or removing a row and
// changing a method or an account come through here, because the handlers keep a row's position:
// once row 0 is removed, the old row 1 must answer as row 0. Typing an amount must not come here,
// since it would replace the field that has the cursor.
void PaymentDialog::rebuildRows() {
  while (rows_->count() > 1) {
    QLayoutItem* item = rows_->takeAt(0);
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // The call often comes from a dropdown or button inside this very row, so deleting it at
      // once would destroy the sender while its handler still runs. Hiding it first keeps the old
      // row from showing beside the new one until the event loop deletes it.
      widget->deleteLater();
    }
    // takeAt() hands the layout item over to the caller, and deleting the item does not delete the
    // widget it holds.
    delete item;
  }
  // These pointers lead to widgets about to be deleted. Starting empty also lets buildRow() append
  // in order, so that entry i belongs to row i of the state.
  rowWidgets_.clear();
  for (size_t i = 0; i < state_.rows().size(); ++i) {
    QWidget* row = buildRow(i);
    rows_->insertWidget(static_cast<int>(i), row);
    // Shown now, not on the layout's next turn: fitRows measures the rows at once, and a row not
    // yet shown would count as no height at all.
    row->show();
  }
  // Comes after the loop, as it writes into the new labels by position and then measures the
  // finished rows.
  refreshFigures();
}

void PaymentDialog::fitRows() {
  // The rows take the height they need, up to 250 px; more rows scroll.
  constexpr int kMostRowsHeight = 250;
  // Drops the cached size, because a refusal or an account prompt may just have appeared in a row
  // or gone from it.
  rows_->invalidate();
  // Three rows of 90 px with two gaps of 12 px ask for 294 px and get 250, so they scroll; a
  // single row gets its 90 px.
  rowsScroll_->setFixedHeight(std::min(kMostRowsHeight, rowsHost_->sizeHint().height()));
}

// Builds the box for one row and appends its widgets to rowWidgets_, so it has to be called for
// index 0, 1, 2 and so on after that list was cleared. The handlers keep the index and not the row
// reference, which would dangle once the state's rows move in memory.
QWidget* PaymentDialog::buildRow(size_t index) {
  const PaymentDialogState::Row& row = state_.rows()[index];
  RowWidgets widgets;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("paymentRow"));
  setWidgetStyleSheet(box, QStringLiteral("#paymentRow { border: 1px solid %1; border-radius: 8px; }")
                               .arg(ThemeStyle::cssColor(theme_.divider)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(6);
  auto* fields = new QHBoxLayout;
  fields->setSpacing(12);

  const std::vector<PaymentMethod> methods(PaymentDialogState::kOfferedMethods.begin(),
                                           PaymentDialogState::kOfferedMethods.end());
  // The dropdowns take plain callbacks, not connections that end with this dialog. The guarded
  // pointer turns null when the dialog is destroyed, and the callbacks then do nothing.
  QPointer<PaymentDialog> self(this);
  widgets.method = QuellDropdown::of<PaymentMethod>(
      theme_, qsPay(l10n_.method()), methods, row.allocation.method, methodLabel,
      [self, index](const PaymentMethod& method) {
        if (!self) return;
        // The new method can bring in or take away the account dropdown and the prompt, so
        // refreshing the figures would not be enough.
        self->state_.setMethod(index, method);
        self->rebuildRows();
      });
  widgets.method->setObjectName(QStringLiteral("paymentMethod"));
  fields->addWidget(widgets.method, 3, Qt::AlignBottom);

  if (methodTakesAccount(row.allocation.method)) {
    QStringList names;
    // Stays -1 when the row's ledger matches none of the accounts, and the dropdown then opens
    // with no choice and an empty text. With accounts A, B and C and a row booked to B, it becomes
    // 1.
    int current = -1;
    for (size_t i = 0; i < state_.accounts().size(); ++i) {
      names << qsPay(state_.accounts()[i].name);
      if (row.allocation.ledgerId == state_.accounts()[i].id) current = static_cast<int>(i);
    }
    widgets.account = new QuellDropdown(theme_, qsPay(l10n_.account()), names, current,
                                        current >= 0 ? names[current] : QString(), [self, index](int chosen) {
                                          // A negative choice must be dropped before the cast
                                          // below, which would turn it into a huge index.
                                          if (!self || chosen < 0) return;
                                          self->state_.setAccount(
                                              index, self->state_.accounts()[static_cast<size_t>(chosen)].id);
                                          self->rebuildRows();
                                        });
    widgets.account->setObjectName(QStringLiteral("paymentAccount"));
    fields->addWidget(widgets.account, 4, Qt::AlignBottom);
  } else {
    // A row without an account keeps that column's share of the width as empty space, so the
    // methods and amounts of all rows line up at 3 : 4 : 3.
    fields->addStretch(4);
  }

  auto* amount = new QWidget;
  auto* amountColumn = new QVBoxLayout(amount);
  amountColumn->setContentsMargins(0, 0, 0, 0);
  amountColumn->setSpacing(8);
  amountColumn->addWidget(payLabel(qsPay(l10n_.amount()), theme_.textTheme.bodyMedium, 14, 600, theme_.colors.onSurface));
  // The currency symbol sits in the field's box, before the number.
  auto* amountBox = new QFrame;
  amountBox->setObjectName(QStringLiteral("paymentAmountBox"));
  setWidgetStyleSheet(amountBox,
                      QStringLiteral("#paymentAmountBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(ThemeStyle::cssColor(theme_.colors.surface), ThemeStyle::cssColor(theme_.divider)));
  auto* amountRow = new QHBoxLayout(amountBox);
  amountRow->setContentsMargins(12, 0, 8, 0);
  amountRow->setSpacing(0);
  QFont amountFont = ThemeStyle::font(theme_.textTheme.bodyLarge);
  amountFont.setPixelSize(16);
  amountFont.setWeight(QFont::Bold);
  QLabel* symbol = payLabel(qsPay(money_.symbol()) + QLatin1Char(' '), theme_.textTheme.bodyLarge, 16, 700,
                            theme_.colors.onSurfaceVariant);
  amountRow->addWidget(symbol);
  // Filled from the text in the state, since a rebuild has already let go of the field it was
  // typed into.
  widgets.amount = new QLineEdit(QString::fromStdString(row.amountText));
  widgets.amount->setObjectName(QStringLiteral("paymentAmount"));
  widgets.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  widgets.amount->setFont(amountFont);
  widgets.amount->setFrame(false);
  setWidgetStyleSheet(widgets.amount, QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                          .arg(ThemeStyle::cssColor(theme_.colors.onSurface)));
  widgets.amount->setMinimumHeight(44);
  amountRow->addWidget(widgets.amount, 1);
  amountColumn->addWidget(amountBox);
  fields->addWidget(amount, 3, Qt::AlignBottom);
  // Refreshes the figures only, so the field keeps its focus and cursor while the sums, the
  // refusal and the buttons follow each keystroke. Filling the field in code does not emit
  // textEdited.
  connect(widgets.amount, &QLineEdit::textEdited, this, [this, index](const QString& text) {
    state_.setAmountText(index, text.toStdString());
    refreshFigures();
  });

  // A lone row has no remove button, so the cashier cannot take away the last row.
  if (state_.rows().size() >= 2) {
    widgets.remove = new QToolButton;
    widgets.remove->setObjectName(QStringLiteral("removePaymentRow"));
    widgets.remove->setAutoRaise(true);
    widgets.remove->setToolTip(QStringLiteral("Remove"));
    widgets.remove->setIcon(appIcon(QStringLiteral("trash-2"), ThemeStyle::color(theme_.colors.error)));
    widgets.remove->setIconSize({20, 20});
    widgets.remove->setCursor(Qt::PointingHandCursor);
    connect(widgets.remove, &QToolButton::clicked, this, [self, index] {
      if (!self) return;
      // The rows after this one move up by one place, and the rebuild gives their handlers the new
      // positions.
      self->state_.removeRow(index);
      self->rebuildRows();
    });
    fields->addWidget(widgets.remove, 0, Qt::AlignBottom);
  }
  column->addLayout(fields);

  // Made for each row, empty and hidden. refreshFigures() fills it by position, so a refusal can
  // come and go during typing without a rebuild.
  widgets.refusal = payLabel({}, theme_.textTheme.bodySmall, theme_.textTheme.bodySmall.size, 600, theme_.colors.error);
  widgets.refusal->setObjectName(QStringLiteral("paymentAmountRefusal"));
  widgets.refusal->setWordWrap(true);
  widgets.refusal->hide();
  column->addWidget(widgets.refusal);

  if (methodTakesAccount(row.allocation.method)) {
    // Without an account the row would be booked to Cash: it asks for one, and offers to add one
    // when the shop has no bank account yet.
    widgets.accountPrompt = new QWidget;
    widgets.accountPrompt->setObjectName(QStringLiteral("paymentAccountPrompt"));
    auto* prompt = new QHBoxLayout(widgets.accountPrompt);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->setSpacing(8);
    QLabel* ask = payLabel(qsPay(l10n_.chooseBankAccount()), theme_.textTheme.bodySmall,
                           theme_.textTheme.bodySmall.size, 600, theme_.colors.error);
    ask->setWordWrap(true);
    prompt->addWidget(ask, 1);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("newBankAccountName"));
    name->setPlaceholderText(qsPay(l10n_.bankAccountName()));
    prompt->addWidget(name, 1);
    auto* add = new QPushButton(qsPay(l10n_.addBankAccount()));
    add->setObjectName(QStringLiteral("addBankAccount"));
    add->setCursor(Qt::PointingHandCursor);
    // The field sits in the same row as the button, so it exists whenever the button can be
    // clicked. Its text is handed over as a copy and outlasts the rebuild that follows.
    connect(add, &QPushButton::clicked, this, [self, name] {
      if (self) self->addBankAccount(name->text());
    });
    prompt->addWidget(add);
    column->addWidget(widgets.accountPrompt);
    widgets.accountPrompt->setVisible(state_.rowNeedsAccount(index));
  }
  rowWidgets_.push_back(widgets);
  return box;
}

// Creates a bank account from the prompt in a row. A blank name or a missing organization does
// nothing. On success the rows are rebuilt, so the account dropdown of each bank or cheque row
// lists the new account. On a failure they are left alone, and the typed name stays in its field
// for another try.
void PaymentDialog::addBankAccount(const QString& typed) {
  const std::string name = typed.trimmed().toStdString();
  const std::optional<std::string> orgId = container_.read(currentOrgIdProvider);
  if (name.empty() || !orgId) return;
  try {
    // Made as the Cash & Bank screen makes a bank account, the name as the bank's, so that it is
    // counted as a bank everywhere and not as cash.
    AccountDialogRules::Fields fields;
    fields.isBank = true;
    fields.bankName = name;
    const std::optional<Ledger> ledger =
        AccountDialogRules::createAccount(*container_.read(accountingServiceProvider), *orgId, fields);
    // No ledger back means there is nothing to add to the list, so the rows stay as they are.
    if (!ledger) return;
    state_.addAccount(*ledger);
  } catch (const std::exception& failure) {
    QuellDialog::info(this, qsPay(l10n_.error()), QString::fromStdString(failure.what()));
    return;
  }
  rebuildRows();
}

// Writes everything derived from the state and the cart into the widgets that exist, without
// creating any. It has to run after each change to either: the cart listener, typing, the rebuild
// and both ends of processPayment() call it.
void PaymentDialog::refreshFigures() {
  const CartState& cart = container_.read(cartProvider);
  const bool named = paymentHasCustomer(cart);
  customerName_->setText(named ? QString::fromStdString(paymentCustomerName(cart)) : qsPay(l10n_.walkInCustomer()));
  customerBadge_->setPixmap(appIconPixmap(named ? QStringLiteral("user") : QStringLiteral("shopping-bag"),
                                          ThemeStyle::color(theme_.colors.primary), 24));

  totalPaid_->setText(qsPay(money_.format(state_.totalPaid())));
  balanceDue_->setText(qsPay(money_.format(state_.balanceDue())));
  // A row that would read zero is hidden; the same goes for the change below.
  balanceRow_->setVisible(state_.balanceDue() > 0);
  change_->setText(qsPay(money_.format(state_.changeReturn())));
  changeRow_->setVisible(state_.changeReturn() > 0);
  creditNotice_->setVisible(state_.isCreditBlocked(named));
  // The state may already have gained or lost a row that the widgets have not followed yet, so
  // both counts limit the loop. With three rows in the state and widgets for two, only the first
  // two are written.
  for (size_t i = 0; i < rowWidgets_.size() && i < state_.rows().size(); ++i) {
    const std::string& refusal = state_.rows()[i].refusal;
    rowWidgets_[i].refusal->setText(QString::fromStdString(refusal));
    rowWidgets_[i].refusal->setVisible(!refusal.empty());
    // Only bank and cheque rows have a prompt. It hides as soon as the state no longer asks for an
    // account.
    if (rowWidgets_[i].accountPrompt) rowWidgets_[i].accountPrompt->setVisible(state_.rowNeedsAccount(i));
  }
  // Must follow the loop, since a refusal or prompt that has just been shown makes its row taller.
  fitRows();
  // The same test that processPayment() starts with, so the buttons and the action follow one
  // rule.
  const bool mayConfirm = state_.canConfirm(named);
  confirm_->setEnabled(mayConfirm);
  confirmAndPrint_->setEnabled(mayConfirm);
}

// Completes the sale, then closes the dialog and offers the receipt. If the sale fails, the dialog
// stays open with its rows as entered and shows the reason.
void PaymentDialog::processPayment(bool print) {
  // Asked again at the click, with the buyer read from the cart anew, instead of relying on how
  // the buttons were last drawn.
  if (!state_.canConfirm(hasCustomer())) return;
  // Set before the sale starts, and the refresh then lets both buttons follow the processing
  // state.
  state_.setProcessing(true);
  refreshFigures();
  Invoice invoice;
  try {
    invoice = completeSale(container_.notifier(cartProvider), container_.read(currentOrgIdProvider), state_.plan());
  } catch (...) {
    // The text is made first because std::current_exception() gives the failure only inside this
    // handler. Processing is switched off before the message opens, so the buttons are up to date
    // behind it.
    const QString text = QString::fromStdString(saleFailureText(std::current_exception(), l10n_));
    state_.setProcessing(false);
    refreshFigures();
    QuellDialog::info(this, qsPay(l10n_.error()), text);
    return;
  }
  // Everything needed later is taken out of the dialog before it closes, since its members may be
  // gone afterwards. The theme is copied because the dialog owns its own; the container and the
  // texts are references to objects that live outside the dialog.
  QWidget* window = this->window();
  ProviderContainer& container = container_;
  const ThemeData theme = theme_;
  const AppLocalizations& l10n = l10n_;
  // The dialog goes first; what follows belongs to the window.
  subscriptions_.clear();
  // The cart listeners are gone by now, so a change to the cart can no longer call
  // refreshFigures() on a dialog that is closing.
  QuellDialog::close(this);
  offerReceipt(window, container, theme, l10n, invoice, print);
}

// Tells the cashier that the sale is recorded, then opens the receipt preview at once or offers it
// in a second toast. All it works with comes in as parameters, because the dialog is already
// closed. Nothing that goes wrong while reading the shop's details undoes the sale.
void PaymentDialog::offerReceipt(QWidget* window, ProviderContainer& container, const ThemeData& theme,
                                 const AppLocalizations& l10n, const Invoice& invoice, bool print) {
  if (window == nullptr) return;
  showAppToast(window, qsPay(l10n.saleRecordedSuccess()), {.type = ToastType::success});
  std::optional<Organization> organization;
  std::string businessName;
  try {
    const std::shared_ptr<LocalStorageService> storage = container.read(localStorageServiceProvider);
    organization = storage->getOrganization();
    // The preview needs the organization, so without one the recorded toast is all that is shown.
    if (!organization) return;
    businessName = receiptBusinessName(*organization, container.read(authServiceProvider)->currentUser(),
                                       LocalUserProfileStore(storage));
  } catch (const std::exception&) {
    return;  // the sale stands; only the receipt offer is lost
  }
  // The toast's action may be pressed after the window has gone; the pointer is null by then and
  // the action does nothing.
  QPointer<QWidget> host(window);
  // The toast can keep this callback after the function has returned, so the theme, invoice,
  // organization and name are copied into it. The container and the texts are held by reference
  // and must outlive the toast.
  auto openPreview = [host, &container, theme, &l10n, invoice, organization = *organization, businessName] {
    if (host) ReceiptPreviewScreen::open(host, container, theme, l10n, invoice, organization, invoice.items, businessName);
  };
  // Printing was already asked for, so the preview opens directly and the toast offering it is
  // skipped.
  if (print) {
    openPreview();
    return;
  }
  showAppToast(window, qsPay(l10n.saleComplete()),
               {.type = ToastType::info,
                .duration = std::chrono::seconds(5),
                .actionLabel = qsPay(l10n.printReceipt()),
                .onAction = openPreview});
}

}  // namespace quellix::app
