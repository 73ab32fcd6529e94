/*
 * Edits a journal entry made of several debit and credit lines and records it through the
 * accounting service. A draft object holds the date, narration and lines; edits go into it first,
 * and the cards, totals and difference are drawn from it. Three stacked panels show loading,
 * failure or the form, depending on the state of the ledger list. Line handlers remember their
 * line by index, so adding or removing a line rebuilds the cards. Saving asks the draft for a
 * problem first, then records the entry, marks the recent entries as stale and leaves the page.
 */
#include "app/accounting/create_journal_entry_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/field_in_view.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/journal_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/accounting/amount_text.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

// Works on a copy of the theme's body style, so the changed size affects this caption alone.
QLabel* journalCaption(const ThemeData& theme, const QString& text, int size, int weight) {
  auto* caption = new QLabel(text);
  TextStyle style = theme.textTheme.bodyMedium;
  style.size = size;
  applyKitText(caption, style, weight, theme.colors.onSurface);
  return caption;
}

QLineEdit* journalAmountInput(const QString& objectName) {
  auto* input = new QLineEdit;
  input->setObjectName(objectName);
  // This only guides on-screen keyboards and rejects no characters. The draft therefore has to
  // cope with whatever text is typed.
  input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  input->setPlaceholderText(QStringLiteral("0.00"));
  return input;
}

// Opens the picker when the read-only date box is clicked.
class DateBoxClick : public QObject {
 public:
  // The box becomes this object's parent and deletes it, so the caller can create one with new and
  // keep no pointer. The callback must stay valid for as long as the box lives.
  DateBoxClick(QWidget* box, std::function<void()> onClick) : QObject(box), onClick_(std::move(onClick)) {
    box->installEventFilter(this);
  }
  // Reacts to the release of the left button and consumes it; other events go on to the box
  // untouched.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      onClick_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

// Builds the panels and the form, subscribes to the ledgers and formatters, and draws everything
// once at the end. The draft starts with the present time from the storage service's clock as its
// date.
CreateJournalEntryScreen::CreateJournalEntryScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      draft_(context.container->read(localStorageServiceProvider)->clock().now()) {
  setObjectName(QStringLiteral("CreateJournalEntryScreen"));
  const ThemeData& theme = *context.theme;
  const AppLocalizations& l10n = *context.l10n;
  setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(this, QStringLiteral("#CreateJournalEntryScreen { background: %1; }")
                                .arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  panels_ = new QStackedLayout(this);
  loading_ = new QuellLoadingState(theme);
  error_ = centredPanelMessage(theme, {});
  // Failure text is shown literally. By default a QLabel may take text that looks like markup for
  // rich text.
  error_->setTextFormat(Qt::PlainText);
  form_ = new QWidget;
  // The cast gives the braced list a single element type, which the loop needs to deduce it. The
  // first panel added is the current one, so loading shows until showLedgers() decides otherwise.
  for (QWidget* panel : {loading_, static_cast<QWidget*>(error_), form_}) panels_->addWidget(panel);

  auto* formColumn = new QVBoxLayout(form_);
  formColumn->setContentsMargins(0, 0, 0, 0);
  formColumn->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("journalEditorScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("journalEditorBody"));
  setWidgetStyleSheet(
      body,
      QStringLiteral("#journalEditorBody { background: %1; }").arg(ThemeStyle::cssColor(theme.scaffoldBackground)));
  scroll_->setWidget(body);
  formColumn->addWidget(scroll_, 1);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  // The header card: date and number side by side, the narration below.
  auto* header = new QWidget;
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(8);
  auto* topRow = new QHBoxLayout;
  topRow->setSpacing(16);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->addWidget(journalCaption(theme, LedgerUiParts::text(l10n.date()), 14, QFont::DemiBold));
  auto* dateBox = new QFrame;
  dateBox->setObjectName(QStringLiteral("journalDateBox"));
  dateBox->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(dateBox, QStringLiteral("#journalDateBox { border: 1px solid %1; border-radius: 8px; }")
                                   .arg(ThemeStyle::cssColor(theme.colors.outline.value_or(theme.divider))));
  auto* dateRow = new QHBoxLayout(dateBox);
  dateRow->setContentsMargins(12, 8, 12, 8);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.primary), 18));
  dateText_ = new QLabel;
  dateText_->setObjectName(QStringLiteral("journalDate"));
  applyKitText(dateText_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
  dateRow->addWidget(calendar);
  dateRow->addWidget(dateText_, 1);
  // Needs no owner here: the date box is its parent and deletes it.
  new DateBoxClick(dateBox, [this] { pickDate(); });
  dateColumn->addWidget(dateBox);
  auto* numberColumn = new QVBoxLayout;
  numberColumn->addWidget(journalCaption(theme, LedgerUiParts::text(l10n.voucherNoAuto()), 14, QFont::DemiBold));
  auto* number = new QLineEdit;
  number->setObjectName(QStringLiteral("voucherNumber"));
  number->setEnabled(false);  // made at save time
  numberColumn->addWidget(number);
  dateColumn->setSpacing(8);
  numberColumn->setSpacing(8);
  // The date box is a plain frame, so it borrows the height of the number field beside it to keep
  // the two level.
  dateBox->setFixedHeight(number->sizeHint().height());
  dateColumn->addStretch();
  numberColumn->addStretch();
  topRow->addLayout(dateColumn, 1);
  topRow->addLayout(numberColumn, 1);
  headerColumn->addLayout(topRow);
  headerColumn->addWidget(journalCaption(theme, LedgerUiParts::text(l10n.narrationDescription()), 14, QFont::DemiBold));
  narration_ = new QPlainTextEdit;
  narration_->setObjectName(QStringLiteral("narration"));
  narration_->setFixedHeight(2 * narration_->fontMetrics().lineSpacing() + 40);
  narration_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The handler uses narrationError_, which is created a few lines further down. Nothing may set
  // the narration's text before then.
  connect(narration_, &QPlainTextEdit::textChanged, this, [this] {
    draft_.setNarration(narration_->toPlainText().toStdString());
    // The message goes once the draft has a narration, without waiting for the next save. Emptying
    // the field does not bring it back; only save() shows it.
    if (!draft_.narration().empty()) narrationError_->hide();
  });
  headerColumn->addWidget(narration_);
  narrationError_ = new QLabel(LedgerUiParts::text(l10n.requiredField()));
  applyKitText(narrationError_, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  narrationError_->hide();
  headerColumn->addWidget(narrationError_);
  headerCard_ = new QuellCard(theme, header);
  column->addWidget(headerCard_);

  auto* lineHeading = new QLabel(LedgerUiParts::text(l10n.lineItems()));
  TextStyle headingStyle = theme.textTheme.titleLarge;
  headingStyle.size = 18;
  applyKitText(lineHeading, headingStyle, QFont::Bold, theme.colors.onSurface);
  column->addWidget(lineHeading);
  linesColumn_ = new QVBoxLayout;
  linesColumn_->setSpacing(8);
  column->addLayout(linesColumn_);
  CustomButton::Options addOptions;
  addOptions.type = ButtonType::secondary;
  addOptions.onPressed = [this] { addLine(); };
  addOptions.icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.primary));
  addLine_ = new CustomButton(theme, LedgerUiParts::text(l10n.addLine()), addOptions);
  addLine_->setObjectName(QStringLiteral("addLine"));
  column->addWidget(addLine_, 0, Qt::AlignHCenter);
  column->addStretch();

  // The fixed bottom panel.
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("journalTotalsPanel"));
  setWidgetStyleSheet(panel, QStringLiteral("#journalTotalsPanel { background: %1; border-top-left-radius: 16px;"
                                            " border-top-right-radius: 16px; border-top: 1px solid %2; }")
                                 .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.divider)));
  auto* panelColumn = new QVBoxLayout(panel);
  panelColumn->setContentsMargins(24, 16, 24, 16);
  panelColumn->setSpacing(8);
  auto* totalsRow = new QHBoxLayout;
  totalDebits_ = journalCaption(theme, {}, 14, QFont::Bold);
  totalDebits_->setObjectName(QStringLiteral("totalDebits"));
  totalCredits_ = journalCaption(theme, {}, 14, QFont::Bold);
  totalCredits_->setObjectName(QStringLiteral("totalCredits"));
  totalsRow->addWidget(totalDebits_);
  totalsRow->addStretch();
  totalsRow->addWidget(totalCredits_);
  panelColumn->addLayout(totalsRow);
  difference_ = journalCaption(theme, {}, 14, QFont::Bold);
  difference_->setObjectName(QStringLiteral("difference"));
  setKitTextColour(difference_, 0xFFEF4444);
  panelColumn->addWidget(difference_);
  CustomButton::Options saveOptions;
  saveOptions.onPressed = [this] { save(); };
  saveOptions.success = true;
  saveOptions.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
  save_ = new CustomButton(theme, LedgerUiParts::text(l10n.saveJournalEntry()), saveOptions);
  save_->setObjectName(QStringLiteral("saveJournalEntry"));
  panelColumn->addWidget(save_);
  // Added to the form beside the scroll area and not inside it, so totals and save button stay
  // visible however many lines there are.
  formColumn->addWidget(panel);

  ProviderContainer& container = *context.container;
  // The listeners ignore the value they are handed and read the provider again, so the same
  // methods also serve direct calls. Each captures this, which is why the subscriptions are kept
  // in a member of the screen.
  subscriptions_.push_back(
      container.listen(allLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>&) { showLedgers(); }));
  subscriptions_.push_back(container.listen(orgMoneyFormattersProvider,
                                            [this](const std::shared_ptr<const OrgMoneyFormatters>&) { refreshTotals(); }));
  subscriptions_.push_back(container.listen(orgDateFormattersProvider,
                                            [this](const std::shared_ptr<const OrgDateFormatters>&) { refreshDate(); }));
  // The first drawing, from whatever values are present. The cards are made first, as
  // showLedgers() goes through them to fill in the ledger choices.
  rebuildLines();
  refreshDate();
  refreshTotals();
  showLedgers();
}

QWidget* CreateJournalEntryScreen::currentPanel() const { return panels_->currentWidget(); }

// Picks the panel that fits the state of the ledger list. An error is tested first, so it wins
// even if a value is held as well. Leaving the form for another panel destroys nothing: the draft
// and the line cards are still there when the ledgers return.
void CreateJournalEntryScreen::showLedgers() {
  const AsyncValue<std::vector<Ledger>>& ledgers = context_.container->read(allLedgersProvider);
  if (ledgers.hasError()) {
    error_->setText(LedgerUiParts::text(context_.l10n->error()) + QStringLiteral(": ") +
                    QString::fromStdString(shownReadFailureText(ledgers.error(), *context_.l10n)));
    panels_->setCurrentWidget(error_);
    return;
  }
  if (!ledgers.valueOrNull()) {
    panels_->setCurrentWidget(loading_);
    return;
  }
  // A copy, which the drop-downs' indexes refer to. Replacing it must be followed by rebuilding
  // each line's drop-down, or an index could select the wrong ledger.
  ledgers_ = *ledgers.valueOrNull();
  // Only the choices change: what was typed stays where it is.
  for (std::size_t i = 0; i < lines_.size(); ++i) rebuildLedgerDropdown(i);
  panels_->setCurrentWidget(form_);
}

// Throws away the cards in lines_ and makes one for each line of the draft. Anything not stored in
// the draft is lost, and the amount boxes come back with the draft's amounts rather than the
// characters typed. The ledger list need not have arrived yet, since showLedgers() refreshes the
// drop-downs later.
void CreateJournalEntryScreen::rebuildLines() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  // Deletes at once, so this must not run from a signal sent by a widget inside one of these
  // cards. removeLine() is called from such a signal and therefore empties lines_ itself
  // beforehand.
  for (LineInputs& inputs : lines_) delete inputs.card;
  lines_.clear();
  for (std::size_t i = 0; i < draft_.lines().size(); ++i) {
    const JournalDraftLine& line = draft_.lines()[i];
    LineInputs inputs;
    auto* content = new QWidget;
    auto* cardColumn = new QVBoxLayout(content);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    auto* ledgerRow = new QHBoxLayout;
    // The drop-down carries the "Ledger Account" caption itself.
    inputs.ledgerHolder = new QVBoxLayout;
    ledgerRow->addLayout(inputs.ledgerHolder, 1);
    inputs.remove = new QToolButton;
    inputs.remove->setObjectName(QStringLiteral("removeLine"));
    inputs.remove->setAutoRaise(true);
    inputs.remove->setIcon(appIcon(QStringLiteral("trash-2"), ThemeStyle::color(theme.colors.error)));
    inputs.remove->setIconSize({20, 20});
    // The index is fixed when the card is made and would be wrong after a line before it was
    // removed. That is why the cards are rebuilt instead of being taken out singly.
    connect(inputs.remove, &QToolButton::clicked, this, [this, i] { removeLine(i); });
    ledgerRow->addWidget(inputs.remove, 0, Qt::AlignBottom);
    cardColumn->addLayout(ledgerRow);

    auto* amountsRow = new QHBoxLayout;
    amountsRow->setSpacing(12);
    // The note is optional in the draft; a missing one appears as an empty field.
    inputs.note = new QLineEdit(line.note ? QString::fromStdString(*line.note) : QString());
    inputs.note->setObjectName(QStringLiteral("lineNote"));
    inputs.debit = journalAmountInput(QStringLiteral("lineDebit"));
    inputs.debit->setText(LedgerUiParts::text(AmountText::inputText(line.debit)));
    inputs.credit = journalAmountInput(QStringLiteral("lineCredit"));
    inputs.credit->setText(LedgerUiParts::text(AmountText::inputText(line.credit)));
    const std::pair<QString, QLineEdit*> columns[] = {{LedgerUiParts::text(l10n.lineNoteOptional()), inputs.note},
                                                      {LedgerUiParts::text(l10n.debit()), inputs.debit},
                                                      {LedgerUiParts::text(l10n.credit()), inputs.credit}};
    for (const auto& [caption, input] : columns) {
      auto* cell = new QVBoxLayout;
      cell->setSpacing(4);
      cell->addWidget(journalCaption(theme, caption, 12, QFont::Normal));
      cell->addWidget(input);
      amountsRow->addLayout(cell, 1);
    }
    cardColumn->addLayout(amountsRow);
    // Local copies of the pointers for the handlers below: inputs itself ends with this pass of
    // the loop.
    QLineEdit* debit = inputs.debit;
    QLineEdit* credit = inputs.credit;
    // textEdited is sent for the user's typing but not for setText() or clear(). Filling the
    // fields from the draft therefore does not write back into it.
    connect(inputs.note, &QLineEdit::textEdited, this,
            [this, i](const QString& text) { draft_.setNote(i, text.toStdString()); });
    // The draft takes the text and reports whether the credit box has to be emptied. Clearing it
    // sends no textEdited, so the credit handler does not run in turn and cannot disturb the debit
    // just stored.
    connect(debit, &QLineEdit::textEdited, this, [this, i, credit](const QString& text) {
      if (draft_.setDebitText(i, text.toStdString())) credit->clear();
      refreshTotals();
    });
    // The mirror image of the debit handler: if the draft says so, entering a credit empties the
    // debit box on the same line.
    connect(credit, &QLineEdit::textEdited, this, [this, i, debit](const QString& text) {
      if (draft_.setCreditText(i, text.toStdString())) debit->clear();
      refreshTotals();
    });
    inputs.card = new QuellCard(theme, content);
    linesColumn_->addWidget(inputs.card);
    // Must come before the drop-down is built, because rebuildLedgerDropdown() looks the line up
    // in lines_ and at() would throw for a missing one. It also stores the new drop-down in that
    // entry, not in the local copy.
    lines_.push_back(inputs);
    rebuildLedgerDropdown(i);
  }
}

// Renews one line's ledger drop-down from the draft's choice and the current ledgers, leaving the
// note and amounts alone. Both lines_ and the draft must already have this line; at() throws
// otherwise.
void CreateJournalEntryScreen::rebuildLedgerDropdown(std::size_t line) {
  LineInputs& inputs = lines_.at(line);
  // The old drop-down may be the one reporting a choice right now: it goes once that returns.
  if (inputs.ledger) {
    inputs.ledger->hide();
    // Frees its place in the holder's layout immediately, so the new drop-down does not stand next
    // to it until the deletion takes place.
    inputs.ledger->setParent(nullptr);
    inputs.ledger->deleteLater();
  }
  const std::optional<Ledger>& chosen = draft_.lines().at(line).ledger;
  QStringList names;
  // Stays -1 if nothing is chosen or the chosen ledger is no longer in the list. In the second
  // case the draft keeps its choice, and the name is still passed on from there.
  int current = -1;
  for (std::size_t i = 0; i < ledgers_.size(); ++i) {
    names << LedgerUiParts::text(ledgers_[i].name);
    if (chosen && ledgers_[i].id == chosen->id) current = static_cast<int>(i);
  }
  inputs.ledger = new QuellDropdown(*context_.theme, LedgerUiParts::text(context_.l10n->ledgerAccount()), names,
                                    current, chosen ? LedgerUiParts::text(chosen->name) : QString(),
                                    [this, line](int index) { chooseLedger(line, index); });
  inputs.ledger->setObjectName(QStringLiteral("lineLedger"));
  inputs.ledgerHolder->addWidget(inputs.ledger);
  // The form may be on screen already, and Qt does not at once show a child added to a visible
  // parent.
  inputs.ledger->show();
}

// Stores a copy of the picked ledger in the draft and redraws that line's drop-down. An index
// outside the list, including -1, changes nothing; the sign is tested before the cast, which would
// turn -1 into a huge number.
void CreateJournalEntryScreen::chooseLedger(std::size_t line, int ledgerIndex) {
  if (ledgerIndex < 0 || static_cast<std::size_t>(ledgerIndex) >= ledgers_.size()) return;
  draft_.setLedger(line, ledgers_[static_cast<std::size_t>(ledgerIndex)]);
  rebuildLedgerDropdown(line);
}

void CreateJournalEntryScreen::removeLine(std::size_t line) {
  // The draft decides whether the line may go. If it refuses, nothing has changed and the cards
  // still match it, so a warning is enough.
  if (!draft_.removeLine(line)) {
    showAppToast(this, LedgerUiParts::text(context_.l10n->minimumTwoLinesRequired()), {.type = ToastType::warning});
    return;
  }
  // Every remaining card shows its own line again; the pressed button goes once its call returns.
  for (LineInputs& inputs : lines_) {
    inputs.card->hide();
    inputs.card->deleteLater();
    inputs.card = nullptr;
  }
  lines_.clear();
  rebuildLines();
  refreshTotals();
}

// The cards can be deleted at once here, since the button that calls this stands outside them.
// What was entered in the other lines comes back from the draft.
void CreateJournalEntryScreen::addLine() {
  draft_.addLine();
  rebuildLines();
  refreshTotals();
}

void CreateJournalEntryScreen::pickDate() {
  const std::optional<DateTime> day = DatePickerUtils::showQuellDatePicker(
      this, *context_.container, DateTime::local(2000, 1, 1), draft_.date(), DateTime::local(2100, 1, 1));
  // No day means the picker was closed without a choice, and the draft keeps its date.
  if (!day) return;
  draft_.setDate(*day);
  refreshDate();
}

// Formats the draft's date with the current organisation formatter. It runs after a new choice and
// whenever that formatter changes.
void CreateJournalEntryScreen::refreshDate() {
  dateText_->setText(LedgerUiParts::text(context_.container->read(orgDateFormattersProvider)->formatDate(draft_.date())));
}

// Redraws the totals and the difference from the draft and decides whether saving is possible.
// Whatever alters an amount, the number of lines or busy_ has to call this afterwards, or the
// button would keep its old state.
void CreateJournalEntryScreen::refreshTotals() {
  const std::shared_ptr<const OrgMoneyFormatters>& money = context_.container->read(orgMoneyFormattersProvider);
  const AppLocalizations& l10n = *context_.l10n;
  totalDebits_->setText(LedgerUiParts::text(l10n.totalDebitsAmount(money->format(draft_.totalDebits()))));
  totalCredits_->setText(LedgerUiParts::text(l10n.totalCreditsAmount(money->format(draft_.totalCredits()))));
  const bool balanced = draft_.isBalanced();
  difference_->setText(LedgerUiParts::text(l10n.differenceAmount(money->format(draft_.difference()))));
  difference_->setVisible(!balanced);
  // Only the balance is checked here. A missing narration, a missing ledger or a zero total leaves
  // the button enabled, and save() explains the problem when it is pressed.
  save_->setEnabled(balanced && !busy_);
}

// Checks the draft, records the entry and leaves the page. A refused or failed save keeps the page
// and the draft, so the user can correct the entry and press again.
void CreateJournalEntryScreen::save() {
  if (busy_) return;
  const AppLocalizations& l10n = *context_.l10n;
  // Each problem returns before busy_ is set, so nothing has to be undone. The draft reports one
  // problem at a time; a draft with several needs several presses to show them.
  switch (draft_.saveProblem()) {
    case JournalEntryDraft::SaveProblem::narrationMissing:
      narrationError_->show();
      // The save button stays below the lines; with enough of them the narration is scrolled away.
      bringFieldIntoView(scroll_, headerCard_, narration_);
      return;
    case JournalEntryDraft::SaveProblem::outOfBalance: {
      // The button waits for a balanced entry; a save reached otherwise still posts nothing.
      const std::shared_ptr<const OrgMoneyFormatters>& money = context_.container->read(orgMoneyFormattersProvider);
      showAppToast(this,
                   LedgerUiParts::text(l10n.entryNotBalanced()) + QLatin1Char(' ') +
                       LedgerUiParts::text(l10n.differenceAmount(money->format(draft_.difference()))),
                   {.type = ToastType::error});
      return;
    }
    case JournalEntryDraft::SaveProblem::zeroTotal:
      showAppToast(this, LedgerUiParts::text(l10n.totalAmountCannotBeZero()), {.type = ToastType::error});
      return;
    case JournalEntryDraft::SaveProblem::ledgerMissing:
      showAppToast(this, LedgerUiParts::text(l10n.selectLedgerForAllLines()), {.type = ToastType::error});
      return;
    case JournalEntryDraft::SaveProblem::none:
      break;
  }
  busy_ = true;
  // Called for its effect on the save button, which is disabled now that busy_ is set.
  refreshTotals();
  // Becomes null if the screen is destroyed while the entry is being recorded. After that call the
  // code tests it before using any member.
  QPointer<CreateJournalEntryScreen> alive(this);
  ProviderContainer& container = *context_.container;
  try {
    const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
    // Thrown inside the try block on purpose, so a missing organisation is reported by the same
    // toast as a failed recording.
    if (!orgId) throw Error(std::string(l10n.organizationContextMissing()));
    // Reads the clock again, so the time of saving is passed separately from the date the user
    // chose for the entry.
    JournalEntry entry = draft_.toEntry(*orgId, container.read(localStorageServiceProvider)->clock().now());
    container.read(accountingServiceProvider)->recordTransaction(entry);
    if (alive) {
      // Makes the list of recent entries load again, so it includes the one just recorded.
      container.invalidate(recentJournalEntriesProvider);
      showAppToast(this, LedgerUiParts::text(l10n.journalEntrySavedSuccess()), {.type = ToastType::success});
      // Reset before navigating, since leaving may destroy the screen, and the return avoids the
      // code at the end. With nothing to go back to, the journal list is opened.
      busy_ = false;
      if (!context_.router->pop()) context_.router->go("/ledger/journal-entries");
      return;
    }
  } catch (...) {
    if (alive) {
      showAppToast(this,
                   LedgerUiParts::text(l10n.error()) + QStringLiteral(": ") +
                       LedgerUiParts::failureText(std::current_exception(), l10n),
                   {.type = ToastType::error});
    }
  }
  // A living screen gets here only after a failure. Resetting busy_ must come before
  // refreshTotals(), which reads it to enable the button again.
  if (alive) {
    busy_ = false;
    refreshTotals();
  }
}

}  // namespace quellix::app
