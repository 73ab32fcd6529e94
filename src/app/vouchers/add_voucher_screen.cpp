/*
 * Builds the entry form for one voucher and turns its fields into a voucher for the voucher
 * service. The constructor lays out the widgets, then subscribes to the ledger lists and the
 * currency, and a ledger change runs rebuildPickers, which puts new pickers into the two slots.
 * The chosen ledgers live in main_ and opposite_ rather than in the pickers, so they outlast such
 * a swap. On saving, readyToSave has to pass before write, because write dereferences both chosen
 * ledgers. The date, its box and the save button are inherited from LedgerEntryForm.
 */
#include "app/vouchers/add_voucher_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/kit/app_icons.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tap_frame.h"
#include "app/kit/text_buffer.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/voucher_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/platform_providers.h"
#include "core/screens/vouchers/voucher_amount.h"
#include "core/screens/vouchers/voucher_form_rules.h"
#include "core/screens/vouchers/voucher_type_texts.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

// The wording handed to the base form. Only the save label and the success message depend on the
// voucher type. It is a free function taking the theme because it runs in the constructor's
// initializer list, before context_ and type_ are set.
LedgerEntryForm::Texts voucherFormTexts(VoucherType type, const ThemeData& theme) {
  LedgerEntryForm::Texts texts;
  texts.noOrganization = QStringLiteral("No Organization Found");
  texts.saveLabel = Parts::text(VoucherTypeTexts::saveButtonLabel(type));
  texts.saveIcon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
  texts.saveName = QStringLiteral("saveVoucher");
  texts.dateBoxName = QStringLiteral("voucherDateBox");
  texts.notLoggedIn = "User not logged in";
  texts.organizationMissing = "Organization context missing";
  texts.failurePrefix = QStringLiteral("Error: ");
  texts.saved = Parts::text(VoucherTypeTexts::savedMessage(type));
  return texts;
}

}  // namespace

// The container, theme and l10n pointers in `context` are dereferenced at once for the base class,
// so they must not be null.
AddVoucherScreen::AddVoucherScreen(const ScreenContext& context, VoucherType type, QWidget* parent)
    : LedgerEntryForm(*context.container, context.router, *context.theme, *context.l10n,
                      voucherFormTexts(type, *context.theme), parent),
      context_(context),
      type_(type) {
  setObjectName(QStringLiteral("AddVoucherScreen"));
  // The form comes first: the callbacks below and rebuildPickers write to amountCaption_ and the
  // picker slots, which need their widgets by then.
  QWidget* form = buildForm();
  ProviderContainer& container = *context_.container;
  // A change in either ledger list rebuilds both pickers, because the opposite side's choices are
  // computed from both lists.
  formWatches_.push_back(
      container.listen(cashBankLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  formWatches_.push_back(
      container.listen(allLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  formWatches_.push_back(container.listen(currencyProvider, [this](const std::string& code) {
    amountCaption_->setText(QStringLiteral("Amount (") + Parts::text(code) + QStringLiteral(")"));
  }));
  // buildForm leaves this caption empty, so the present currency is filled in here; the listener
  // above handles later changes. A code of "USD" gives "Amount (USD)".
  amountCaption_->setText(QStringLiteral("Amount (") + Parts::text(container.read(currencyProvider)) +
                          QStringLiteral(")"));
  rebuildPickers();
  showForm(form);
}

AddVoucherScreen::~AddVoucherScreen() = default;

// Lays out the form from top to bottom and returns the page for showForm. The picker slots get
// their boxes here but no pickers yet; rebuildPickers supplies those.
QWidget* AddVoucherScreen::buildForm() {
  const ThemeData& theme = *context_.theme;
  const VoucherTypeTexts texts = VoucherTypeTexts::of(type_);
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(24, 24, 24, 24);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(20);
  const auto caption = [&](const QString& text) {
    return Parts::label(text, theme.textTheme.titleSmall, QFont::DemiBold, theme.colors.onSurface);
  };

  pickerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
  pickerRow_->setSpacing(16);
  // Both sides have stretch 1, so they share the width equally when the row runs left to right.
  // arrangePickers changes that direction later, which is why the row is kept in pickerRow_.
  pickerRow_->addWidget(slotBox(caption(Parts::text(texts.mainCaption)), main_), 1);
  pickerRow_->addWidget(slotBox(caption(Parts::text(texts.oppositeCaption)), opposite_), 1);
  column->addLayout(pickerRow_);

  auto* amountRow = new QHBoxLayout;
  amountRow->setSpacing(16);
  auto* amountColumn = new QVBoxLayout;
  amountColumn->setSpacing(8);
  amountCaption_ = caption({});
  amountColumn->addWidget(amountCaption_);
  amountText_ = new TextBuffer(this);
  CustomTextField::Options amountOptions;
  amountOptions.buffer = amountText_;
  amountOptions.keyboard = CustomTextField::KeyboardKind::number;
  amountOptions.hint = QStringLiteral("0.00");
  amountOptions.prefix = new QLabel;
  static_cast<QLabel*>(amountOptions.prefix)
      ->setPixmap(appIconPixmap(QStringLiteral("coins"), ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  // Returns the message for the first problem found, or nullopt when the amount is acceptable.
  // write reads its value through the same VoucherAmount::check, so the number that was validated
  // is the number that is saved.
  amountOptions.validator = [this](const QString& text) -> std::optional<QString> {
    switch (VoucherAmount::check(text.toStdString()).problem) {
      case VoucherAmount::Problem::required:
        return QStringLiteral("Required");
      case VoucherAmount::Problem::invalidNumber:
        return QStringLiteral("Invalid number");
      case VoucherAmount::Problem::notPositive:
        return Parts::text(context_.l10n->mustBeGreaterThanZero());
      case VoucherAmount::Problem::none:
        break;
    }
    return std::nullopt;
  };
  amount_ = new CustomTextField(theme, amountOptions);
  amount_->setObjectName(QStringLiteral("voucherAmount"));
  amountColumn->addWidget(amount_);
  amountRow->addLayout(amountColumn, 2);

  auto* dateColumn = new QVBoxLayout;
  dateColumn->setSpacing(8);
  // The caption opens the date picker too, like the box under it.
  auto* dateCaption = new TapFrame([this] { pickDate(); });
  auto* dateCaptionRow = new QVBoxLayout(dateCaption);
  dateCaptionRow->setContentsMargins(0, 0, 0, 0);
  dateCaptionRow->addWidget(caption(QStringLiteral("Date")));
  dateColumn->addWidget(dateCaption);
  dateColumn->addWidget(dateBox());
  // Takes up the spare height, so the date box stays directly under its caption when the amount
  // column is taller.
  dateColumn->addStretch();
  amountRow->addLayout(dateColumn, 1);
  column->addLayout(amountRow);

  column->addWidget(caption(QStringLiteral("Reference No. (Cheque / TRN)")));
  referenceText_ = new TextBuffer(this);
  CustomTextField::Options referenceOptions;
  referenceOptions.buffer = referenceText_;
  reference_ = new CustomTextField(theme, referenceOptions);
  reference_->setObjectName(QStringLiteral("voucherReference"));
  column->addWidget(reference_);

  column->addWidget(caption(QStringLiteral("Notes / Description")));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("voucherNotes"));
  // The sheet selects by object name, so it must match the name set just above or the outline will
  // not apply.
  setWidgetStyleSheet(notes_, QStringLiteral("QPlainTextEdit#voucherNotes { %1 }").arg(outlineSheet(theme)));
  // Room for three lines of text plus 28 pixels for the frame and inner space: a line spacing of
  // 16 gives 16 * 3 + 28 = 76.
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 3 + 28);
  column->addWidget(notes_);

  auto* buttonBox = new QWidget;
  auto* buttonHolder = new QVBoxLayout(buttonBox);
  buttonHolder->setContentsMargins(0, 8, 0, 0);
  column->addWidget(buttonBox);
  holdSaveButton(buttonHolder);

  pageColumn->addWidget(new QuellCard(theme, content));
  pageColumn->addStretch();
  form_ = page;
  return page;
}

// Runs once from the constructor and again on ledger changes. It creates new picker widgets each
// time, so a pointer from mainPicker() or oppositePicker() should not be kept across a reload.
void AddVoucherScreen::rebuildPickers() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<Ledger>>& cashBank = container.read(cashBankLedgersProvider);
  const AsyncValue<std::vector<Ledger>>& all = container.read(allLedgersProvider);
  const ThemeData& theme = *context_.theme;

  // One picker over `ledgers`, or what stands in for it while they load or when they failed. A
  // voucher offers every ledger of the books on one side, so its pickers search as one types.
  const auto place = [&](LedgerSlot& slot, SearchableDropdown*& picker, const AsyncValue<std::vector<Ledger>>& source,
                         std::vector<Ledger> ledgers) {
    // These refer to the slot's own members, not to locals. The picker's callbacks capture them
    // and run long after this function has returned, so the slot must outlive its picker.
    std::vector<Ledger>& choices = slot.choices;
    std::optional<Ledger>& chosen = slot.chosen;
    QWidget* next = nullptr;
    // Stays null unless a picker is built below; chooseMain and chooseOpposite test for that while
    // a loading or error widget fills the slot.
    picker = nullptr;
    if (source.hasError()) {
      next = Parts::label(QStringLiteral("Error loading ledgers"), theme.textTheme.bodyMedium, QFont::Normal,
                          theme.colors.error);
    } else if (source.valueOrNull() == nullptr) {
      next = new QuellLoadingState(theme);
    } else {
      choices = std::move(ledgers);
      SearchableDropdown::Options options;
      std::optional<int> value;
      // The earlier choice is found again by id, since a reloaded list may have a different order.
      // If the chosen ledger has id 7 and now sits third, `value` becomes 2.
      for (size_t i = 0; i < choices.size(); ++i) {
        options.labels << Parts::text(choices[i].name);
        if (chosen && choices[i].id == chosen->id) value = static_cast<int>(i);
      }
      options.value = value;
      options.hint = QStringLiteral("Search account...");
      // `index` is a position in `choices`, so the labels above must be added in the same order as
      // the ledgers.
      options.filter = [&choices](int index, const QString& typed) {
        return VoucherFormRules::matches(choices.at(static_cast<size_t>(index)), typed.toStdString());
      };
      // An empty or out-of-range index clears the choice, which readyToSave then reports as a
      // missing account.
      options.onChanged = [&choices, &chosen](std::optional<int> index) {
        if (index && *index >= 0 && static_cast<size_t>(*index) < choices.size()) {
          chosen = choices[static_cast<size_t>(*index)];
        } else {
          chosen.reset();
        }
      };
      picker = new SearchableDropdown(theme, options);
      next = picker;
    }
    replaceSlot(slot, next);
  };

  // A list that is loading or has failed counts as empty here. `place` checks the state of its own
  // source first, so that empty list is not offered as choices.
  const std::vector<Ledger> cashBankList = cashBank.valueOrNull() ? *cashBank.valueOrNull() : std::vector<Ledger>{};
  const std::vector<Ledger> allList = all.valueOrNull() ? *all.valueOrNull() : std::vector<Ledger>{};
  place(main_, mainPicker_, cashBank, cashBankList);
  // A contra has a cash or bank ledger on both sides, so its opposite picker follows the loading
  // and error state of that shorter list; other types follow the full list.
  const AsyncValue<std::vector<Ledger>>& oppositeSource = type_ == VoucherType::contra ? cashBank : all;
  place(opposite_, oppositePicker_, oppositeSource, VoucherFormRules::oppositeChoices(type_, allList, cashBankList));
  // The names are set on every rebuild because the pickers are new widgets, and only when there is
  // a picker to name.
  if (mainPicker_) mainPicker_->setObjectName(QStringLiteral("mainLedgerPicker"));
  if (oppositePicker_) oppositePicker_->setObjectName(QStringLiteral("oppositeLedgerPicker"));
}

// Updates both the picker and main_.chosen, so what is shown and what is saved agree. An id that
// is not among the choices, or a slot without a picker, changes nothing.
void AddVoucherScreen::chooseMain(int64_t ledgerId) {
  for (size_t i = 0; i < main_.choices.size(); ++i) {
    if (main_.choices[i].id == ledgerId && mainPicker_) {
      mainPicker_->setValue(static_cast<int>(i));
      main_.chosen = main_.choices[i];
    }
  }
}

// Works as chooseMain does, on the opposite slot. It does not compare the two sides; checkLedgers
// does that on saving.
void AddVoucherScreen::chooseOpposite(int64_t ledgerId) {
  for (size_t i = 0; i < opposite_.choices.size(); ++i) {
    if (opposite_.choices[i].id == ledgerId && oppositePicker_) {
      oppositePicker_->setValue(static_cast<int>(i));
      opposite_.chosen = opposite_.choices[i];
    }
  }
}

// Puts the pickers side by side only when more than 600 pixels remain after the 80 for margins and
// padding: a width of 700 leaves 620 and gives a row, while 680 leaves exactly 600 and stacks
// them.
void AddVoucherScreen::arrangePickers() {
  if (pickerRow_ == nullptr) return;
  // The card spans the page less its margins and padding.
  pickerRow_->setDirection(width() - 80 > 600 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void AddVoucherScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangePickers();
}

// Checks the amount first and then the ledgers, stopping at the first problem, so at most one
// toast appears per attempt.
bool AddVoucherScreen::readyToSave() {
  if (!amount_->validate()) return false;
  switch (VoucherFormRules::checkLedgers(main_.chosen, opposite_.chosen)) {
    case VoucherFormRules::LedgerProblem::missing:
      showAppToast(this, QStringLiteral("Please select both accounts"), {.type = ToastType::warning});
      return false;
    case VoucherFormRules::LedgerProblem::same:
      showAppToast(this, QStringLiteral("Cannot select the same account for both fields"), {.type = ToastType::error});
      return false;
    case VoucherFormRules::LedgerProblem::none:
      break;
  }
  return true;
}

// Requires that readyToSave has returned true: both `chosen` values are dereferenced without a
// check. Nothing is caught here, so an exception from the service reaches the caller.
void AddVoucherScreen::write(const std::string& orgId) {
  VoucherFormRules::Input input;
  input.orgId = orgId;
  input.type = type_;
  input.date = date();
  input.amount = VoucherAmount::check(amount_->text().toStdString()).value;
  input.mainLedgerId = main_.chosen->id;
  input.oppositeLedgerId = opposite_.chosen->id;
  input.reference = reference_->text().toStdString();
  input.notes = notes_->toPlainText().toStdString();
  Voucher voucher = VoucherFormRules::buildVoucher(input);
  context_.container->read(voucherServiceProvider)->createVoucher(voucher);
}

// Invalidates both lists, since a new voucher can alter balances in either. The listeners set up
// in the constructor then rebuild the pickers.
void AddVoucherScreen::refreshLedgers() {
  context_.container->invalidate(allLedgersProvider);
  context_.container->invalidate(cashBankLedgersProvider);
}

}  // namespace quellix::app
