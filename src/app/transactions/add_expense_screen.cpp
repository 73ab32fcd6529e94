#include "app/transactions/add_expense_screen.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "app/kit/app_icons.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "app/transactions/transaction_dialog_parts.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/expense_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/platform_providers.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/screens/transactions/expense_form_rules.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

LedgerEntryForm::Texts expenseFormTexts(const AppLocalizations& l10n) {
  LedgerEntryForm::Texts texts;
  texts.noOrganization = Parts::text(l10n.noOrganizationFound());
  texts.saveLabel = Parts::text(l10n.recordExpense());
  texts.saveName = QStringLiteral("saveExpense");
  texts.dateBoxName = QStringLiteral("expenseDateBox");
  texts.notLoggedIn = std::string(l10n.userNotLoggedIn());
  texts.organizationMissing = std::string(l10n.organizationContextMissing());
  texts.failurePrefix = Parts::text(l10n.error()) + QStringLiteral(": ");
  texts.saved = Parts::text(l10n.expenseRecordedSuccess());
  return texts;
}

}  // namespace

AddExpenseScreen::AddExpenseScreen(const ScreenContext& context, QWidget* parent)
    : LedgerEntryForm(*context.container, context.router, *context.theme, *context.l10n,
                      expenseFormTexts(*context.l10n), parent),
      context_(context) {
  setObjectName(QStringLiteral("AddExpenseScreen"));
  QWidget* form = buildForm();
  ProviderContainer& container = *context_.container;
  formWatches_.push_back(
      container.listen(cashBankLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  formWatches_.push_back(container.listen(ledgersByTypeProvider(AccountType::expense),
                                          [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  formWatches_.push_back(container.listen(currencyProvider, [this](const std::string&) { showCurrency(); }));
  showCurrency();
  rebuildPickers();
  showForm(form);
}

AddExpenseScreen::~AddExpenseScreen() = default;

QWidget* AddExpenseScreen::buildForm() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(24, 24, 24, 24);
  auto* content = new QWidget;
  content->setMaximumWidth(720);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(10);
  const auto caption = [&](const QString& text) {
    QLabel* label = Parts::label(text, theme.textTheme.titleSmall, QFont::DemiBold, theme.colors.onSurface);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
  };

  // The amount stands out: large, centred, without a border. Unlike the voucher's, it only refuses
  // an empty text here; what does not read as a number fails when the expense is built.
  auto* amountBox = new QWidget;
  auto* amountColumn = new QVBoxLayout(amountBox);
  amountColumn->setContentsMargins(0, 0, 0, 0);
  QLabel* amountCaption = caption(Parts::text(l10n.amount()));
  amountCaption->setAlignment(Qt::AlignCenter);
  amountColumn->addWidget(amountCaption);
  CustomTextField::Options amountOptions;
  amountOptions.keyboard = CustomTextField::KeyboardKind::number;
  amountOptions.hint = QStringLiteral("0.00");
  amountOptions.alignment = Qt::AlignCenter;
  amountPrefix_ = Parts::label({}, theme.textTheme.headlineMedium, QFont::Bold, theme.colors.onSurfaceVariant);
  amountOptions.prefix = amountPrefix_;
  const QString required = Parts::text(l10n.requiredField());
  amountOptions.validator = [required](const QString& text) -> std::optional<QString> {
    if (ExpenseFormRules::amountMissing(text.toStdString())) return required;
    return std::nullopt;
  };
  amount_ = new CustomTextField(theme, amountOptions);
  amount_->setObjectName(QStringLiteral("expenseAmount"));
  QFont amountFont = amount_->input()->font();
  amountFont.setPointSize(32);
  amountFont.setBold(true);
  amount_->input()->setFont(amountFont);
  setWidgetStyleSheet(amount_->input(), QStringLiteral("border: none; background: transparent;"));
  amountColumn->addWidget(amount_);
  amountCard_ = new QuellCard(theme, amountBox);
  column->addWidget(amountCard_);

  column->addWidget(caption(Parts::text(l10n.tax())));
  CustomTextField::Options taxOptions;
  taxOptions.keyboard = CustomTextField::KeyboardKind::number;
  taxOptions.hint = QStringLiteral("0.00");
  taxSuffix_ = Parts::label({}, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurfaceVariant);
  taxOptions.suffix = taxSuffix_;
  tax_ = new CustomTextField(theme, taxOptions);
  tax_->setObjectName(QStringLiteral("expenseTax"));
  column->addWidget(tax_);

  column->addWidget(slotBox(caption(Parts::text(l10n.paidFrom())), paidFrom_));
  column->addWidget(slotBox(caption(Parts::text(l10n.expenseForLabel())), expenseFor_));

  column->addWidget(caption(Parts::text(l10n.date())));
  column->addWidget(dateBox());

  const auto textField = [&](const QString& label, const QString& hint, const char* name) {
    column->addWidget(caption(label));
    CustomTextField::Options options;
    options.hint = hint;
    auto* field = new CustomTextField(theme, options);
    field->setObjectName(QString::fromLatin1(name));
    column->addWidget(field);
    return field;
  };
  payee_ = textField(Parts::text(l10n.payeeNameOptional()), Parts::text(l10n.enterPayeeName()), "expensePayee");
  reference_ = textField(Parts::text(l10n.referenceNumberOptional()), Parts::text(l10n.enterReferenceNumber()),
                         "expenseReference");

  column->addWidget(caption(Parts::text(l10n.notes()) + QStringLiteral(" ") + Parts::text(l10n.optionalLabel())));
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("expenseNotes"));
  notes_->setPlaceholderText(Parts::text(l10n.enterNote()));
  setWidgetStyleSheet(notes_, QStringLiteral("QPlainTextEdit#expenseNotes { %1 }").arg(outlineSheet(theme)));
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 2 + 28);
  column->addWidget(notes_);

  auto* buttonBox = new QWidget;
  auto* buttonHolder = new QVBoxLayout(buttonBox);
  buttonHolder->setContentsMargins(0, 16, 0, 0);
  column->addWidget(buttonBox);
  holdSaveButton(buttonHolder);

  pageColumn->addWidget(content, 0, Qt::AlignHCenter);
  pageColumn->addStretch();
  content->setMinimumWidth(480);
  return page;
}

void AddExpenseScreen::showCurrency() {
  const QString code = Parts::text(context_.container->read(currencyProvider));
  amountPrefix_->setText(code + QStringLiteral(" "));
  taxSuffix_->setText(code);
}

void AddExpenseScreen::rebuildPickers() {
  ProviderContainer& container = *context_.container;
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;

  // An expense picks from two short lists, so its pickers are plain drop-downs; the voucher form,
  // which offers every ledger, searches instead.
  const auto place = [&](LedgerSlot& slot, QuellDropdown*& picker, const AsyncValue<std::vector<Ledger>>& source,
                         const QString& hint, const QString& failure, const char* name) {
    std::vector<Ledger>& choices = slot.choices;
    std::optional<Ledger>& chosen = slot.chosen;
    QWidget* next = nullptr;
    picker = nullptr;
    if (source.hasError()) {
      next = Parts::label(failure + Parts::text(shownReadFailureText(source.error(), *context_.l10n)),
                          theme.textTheme.bodyMedium, QFont::Normal, theme.colors.error);
    } else if (source.valueOrNull() == nullptr) {
      auto* bar = new QProgressBar;
      bar->setRange(0, 0);
      bar->setTextVisible(false);
      bar->setFixedHeight(4);
      next = bar;
    } else {
      choices = *source.valueOrNull();
      QStringList labels;
      int current = -1;
      for (size_t i = 0; i < choices.size(); ++i) {
        labels << Parts::text(choices[i].name);
        // Ledgers are the same choice when their ids are, so a choice survives a refresh.
        if (chosen && choices[i].id == chosen->id) current = static_cast<int>(i);
      }
      picker = new QuellDropdown(theme, hint, labels, current, current >= 0 ? labels[current] : hint,
                                 [this, &choices, &chosen](int index) {
                                   if (index < 0 || static_cast<size_t>(index) >= choices.size()) return;
                                   chosen = choices[static_cast<size_t>(index)];
                                   // The drop-down shows the new value once built again.
                                   QMetaObject::invokeMethod(this, [this] { rebuildPickers(); }, Qt::QueuedConnection);
                                 });
      picker->setObjectName(QString::fromLatin1(name));
      next = picker;
    }
    replaceSlot(slot, next);
  };
  place(paidFrom_, paidFromPicker_, container.read(cashBankLedgersProvider),
        Parts::text(l10n.selectCashOrBankAccount()), Parts::text(l10n.errorLoadingAssets("")), "paidFromPicker");
  place(expenseFor_, expenseForPicker_, container.read(ledgersByTypeProvider(AccountType::expense)),
        Parts::text(l10n.selectExpenseAccount()), Parts::text(l10n.errorLoadingExpenses("")), "expenseForPicker");
}

void AddExpenseScreen::choosePaidFrom(int64_t ledgerId) {
  for (const Ledger& ledger : paidFrom_.choices) {
    if (ledger.id == ledgerId) paidFrom_.chosen = ledger;
  }
  rebuildPickers();
}

void AddExpenseScreen::chooseExpenseFor(int64_t ledgerId) {
  for (const Ledger& ledger : expenseFor_.choices) {
    if (ledger.id == ledgerId) expenseFor_.chosen = ledger;
  }
  rebuildPickers();
}

bool AddExpenseScreen::readyToSave() {
  if (!amount_->validate()) {
    showRefusedField(amountCard_, amount_->input());
    return false;
  }
  if (!paidFrom_.chosen || !expenseFor_.chosen) {
    showAppToast(this, Parts::text(context_.l10n->pleaseSelectBothAccounts()), {.type = ToastType::warning});
    return false;
  }
  return true;
}

void AddExpenseScreen::write(const std::string& orgId) {
  ExpenseFormRules::Input input;
  input.orgId = orgId;
  input.date = date();
  input.amount = amount_->text().toStdString();
  input.tax = tax_->text().toStdString();
  input.payeeName = payee_->text().toStdString();
  input.referenceNumber = reference_->text().toStdString();
  input.notes = notes_->toPlainText().toStdString();
  input.expenseLedgerId = expenseFor_.chosen->id;
  input.paymentLedgerId = paidFrom_.chosen->id;
  Expense expense = ExpenseFormRules::buildExpense(input);
  context_.container->read(expenseServiceProvider)->createExpense(expense);
}

void AddExpenseScreen::refreshLedgers() {
  context_.container->invalidate(ledgersByTypeProvider(AccountType::asset));
  context_.container->invalidate(ledgersByTypeProvider(AccountType::expense));
}

}  // namespace quellix::app
