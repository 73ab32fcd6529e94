#include "app/transactions/add_expense_screen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <tuple>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/kit/tap_frame.h"
#include "app/transactions/transaction_dialog_parts.h"
#include "app/kit/view_parts.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/dashboard_providers.h"
#include "core/accounting/expense_providers.h"
#include "core/accounting/journal_providers.h"
#include "core/accounting/reports_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/platform/auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/screens/transactions/expense_form_rules.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

QString expenseOutlineSheet(const ThemeData& theme) {
  return QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 8px; background: transparent; color: %2;")
      .arg(ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)),
           ThemeStyle::cssColor(theme.colors.onSurface));
}

}  // namespace

AddExpenseScreen::AddExpenseScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("AddExpenseScreen"));
  // The form keeps the time of day it was opened at until a date is picked.
  date_ = context_.container->read(localStorageServiceProvider)->clock().now();
  const Parts::StateBody state = Parts::stateBody(this, *context_.theme);
  body_ = state.stack;
  loading_ = state.loading;
  stateText_ = state.text;
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildForm());
  body_->addWidget(scroll);

  ProviderContainer& container = *context_.container;
  watches_.push_back(container.listen(organizationProvider,
                                      [this](const AsyncValue<std::optional<Organization>>&) { followOrganization(); }));
  watches_.push_back(container.listen(cashBankLedgersProvider,
                                      [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  watches_.push_back(container.listen(ledgersByTypeProvider(AccountType::expense),
                                      [this](const AsyncValue<std::vector<Ledger>>&) { rebuildPickers(); }));
  watches_.push_back(container.listen(currencyProvider, [this](const std::string&) { showCurrency(); }));
  watches_.push_back(container.listen(orgDateFormattersProvider,
                                      [this](const std::shared_ptr<const OrgDateFormatters>&) { showDate(); }));
  showCurrency();
  showDate();
  rebuildPickers();
  followOrganization();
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

  // The amount stands out: large, centred, without a border.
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
  amount_->input()->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
  amountColumn->addWidget(amount_);
  column->addWidget(new QuellCard(theme, amountBox));

  column->addWidget(caption(Parts::text(l10n.tax())));
  CustomTextField::Options taxOptions;
  taxOptions.keyboard = CustomTextField::KeyboardKind::number;
  taxOptions.hint = QStringLiteral("0.00");
  taxSuffix_ = Parts::label({}, theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurfaceVariant);
  taxOptions.suffix = taxSuffix_;
  tax_ = new CustomTextField(theme, taxOptions);
  tax_->setObjectName(QStringLiteral("expenseTax"));
  column->addWidget(tax_);

  for (auto [holder, slot, text] :
       {std::tuple{&paidFromHolder_, &paidFromSlot_, l10n.paidFrom()},
        std::tuple{&expenseForHolder_, &expenseForSlot_, l10n.expenseForLabel()}}) {
    auto* box = new QWidget;
    *holder = new QVBoxLayout(box);
    (*holder)->setContentsMargins(0, 0, 0, 0);
    (*holder)->setSpacing(8);
    (*holder)->addWidget(caption(Parts::text(text)));
    *slot = new QWidget;
    (*holder)->addWidget(*slot);
    column->addWidget(box);
  }

  column->addWidget(caption(Parts::text(l10n.date())));
  auto* dateBox = new TapFrame([this] { pickDate(); });
  dateBox->setObjectName(QStringLiteral("expenseDateBox"));
  dateBox->setStyleSheet(QStringLiteral("QFrame#expenseDateBox { %1 }").arg(expenseOutlineSheet(theme)));
  auto* dateRow = new QHBoxLayout(dateBox);
  dateRow->setContentsMargins(8, 6, 8, 6);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.primary), 18));
  dateRow->addWidget(calendar);
  dateText_ = Parts::label({}, theme.textTheme.bodyLarge, QFont::Normal, theme.colors.onSurface);
  dateRow->addWidget(dateText_, 1);
  column->addWidget(dateBox);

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
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit#expenseNotes { %1 }").arg(expenseOutlineSheet(theme)));
  notes_->setFixedHeight(QFontMetrics(notes_->font()).lineSpacing() * 2 + 28);
  column->addWidget(notes_);

  auto* buttonBox = new QWidget;
  buttonHolder_ = new QVBoxLayout(buttonBox);
  buttonHolder_->setContentsMargins(0, 16, 0, 0);
  column->addWidget(buttonBox);
  rebuildSaveButton();

  pageColumn->addWidget(content, 0, Qt::AlignHCenter);
  pageColumn->addStretch();
  content->setMinimumWidth(480);
  return page;
}

void AddExpenseScreen::followOrganization() {
  if (Parts::showOrganization(context_.container->read(organizationProvider), {body_, loading_, stateText_},
                              Parts::text(context_.l10n->noOrganizationFound()))) {
    body_->setCurrentIndex(2);
  }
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

  const auto place = [&](QVBoxLayout* holder, QWidget*& slot, QuellDropdown*& picker,
                         const AsyncValue<std::vector<Ledger>>& source, std::vector<Ledger>& choices,
                         std::optional<Ledger>& chosen, const QString& hint, const QString& failure,
                         const char* name) {
    QWidget* next = nullptr;
    picker = nullptr;
    if (source.hasError()) {
      next = Parts::label(failure + Parts::text(source.errorMessage()), theme.textTheme.bodyMedium, QFont::Normal,
                          theme.colors.error);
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
    holder->replaceWidget(slot, next);
    slot->hide();
    slot->deleteLater();
    slot = next;
  };
  place(paidFromHolder_, paidFromSlot_, paidFromPicker_, container.read(cashBankLedgersProvider), paidFromChoices_,
        paidFrom_, Parts::text(l10n.selectCashOrBankAccount()), Parts::text(l10n.errorLoadingAssets("")),
        "paidFromPicker");
  place(expenseForHolder_, expenseForSlot_, expenseForPicker_, container.read(ledgersByTypeProvider(AccountType::expense)),
        expenseForChoices_, expenseFor_, Parts::text(l10n.selectExpenseAccount()),
        Parts::text(l10n.errorLoadingExpenses("")), "expenseForPicker");
}

void AddExpenseScreen::choosePaidFrom(int64_t ledgerId) {
  for (const Ledger& ledger : paidFromChoices_) {
    if (ledger.id == ledgerId) paidFrom_ = ledger;
  }
  rebuildPickers();
}

void AddExpenseScreen::chooseExpenseFor(int64_t ledgerId) {
  for (const Ledger& ledger : expenseForChoices_) {
    if (ledger.id == ledgerId) expenseFor_ = ledger;
  }
  rebuildPickers();
}

void AddExpenseScreen::rebuildSaveButton() {
  const ThemeData& theme = *context_.theme;
  CustomButton::Options options;
  options.onPressed = [this] { save(); };
  options.loading = busy_;
  options.success = true;
  auto* next = new CustomButton(theme, Parts::text(context_.l10n->recordExpense()), options);
  next->setObjectName(QStringLiteral("saveExpense"));
  if (save_) {
    buttonHolder_->replaceWidget(save_, next);
    save_->hide();
    save_->deleteLater();
  } else {
    buttonHolder_->addWidget(next);
  }
  save_ = next;
}

void AddExpenseScreen::showDate() {
  dateText_->setText(Parts::text(context_.container->read(orgDateFormattersProvider)->formatDate(date_)));
}

void AddExpenseScreen::pickDate() {
  const auto picked = DatePickerUtils::showQuellDatePicker(this, *context_.container, DateTime::local(2000, 1, 1), date_,
                                                           DateTime::local(2100, 1, 1));
  if (!picked) return;
  date_ = *picked;
  showDate();
}

void AddExpenseScreen::save() {
  if (busy_) return;
  if (!amount_->validate()) return;
  const AppLocalizations& l10n = *context_.l10n;
  if (!paidFrom_ || !expenseFor_) {
    showAppToast(this, Parts::text(l10n.pleaseSelectBothAccounts()), {.type = ToastType::warning});
    return;
  }
  busy_ = true;
  rebuildSaveButton();
  QPointer<AddExpenseScreen> self(this);
  ProviderContainer& container = *context_.container;
  AppRouter* router = context_.router;
  const QString errorWord = Parts::text(l10n.error());
  try {
    if (!container.read(authServiceProvider)->currentUser()) throw Error(std::string(l10n.userNotLoggedIn()));
    const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
    if (!orgId) throw Error(std::string(l10n.organizationContextMissing()));
    ExpenseFormRules::Input input;
    input.orgId = *orgId;
    input.date = date_;
    input.amount = amount_->text().toStdString();
    input.tax = tax_->text().toStdString();
    input.payeeName = payee_->text().toStdString();
    input.referenceNumber = reference_->text().toStdString();
    input.notes = notes_->toPlainText().toStdString();
    input.expenseLedgerId = expenseFor_->id;
    input.paymentLedgerId = paidFrom_->id;
    Expense expense = ExpenseFormRules::buildExpense(input);
    container.read(expenseServiceProvider)->createExpense(expense);

    container.invalidate(dashboardProvider);
    container.invalidate(recentJournalEntriesProvider);
    container.invalidate(ledgersByTypeProvider(AccountType::asset));
    container.invalidate(ledgersByTypeProvider(AccountType::expense));
    container.invalidate(trialBalanceProvider);
    container.invalidate(balanceSheetProvider);
    container.invalidate(incomeStatementProvider);
    // The toast stands over the window, so it outlives this page.
    showAppToast(this, Parts::text(l10n.expenseRecordedSuccess()), {.type = ToastType::success});
    if (router->canPop()) {
      router->pop();
    } else {
      router->go("/ledger");
    }
  } catch (...) {
    if (self) {
      showAppToast(this, errorWord + QStringLiteral(": ") + Parts::failureText(std::current_exception()),
                   {.type = ToastType::error});
    }
  }
  if (!self) return;
  busy_ = false;
  rebuildSaveButton();
}

}  // namespace quellix::app
