/*
 * Records one salary payment. Typed texts live in the buffers, while the chosen employee, ledger
 * and date are members. Changes to the three amount buffers or the currency symbol lead to
 * recompute(), which refreshes the figures on display; changes to the employee or ledger lists
 * rebuild the matching drop-down. process() checks the inputs, works out the figures again from
 * the same buffers, fills a PayrollRun and passes it to the payroll service, then goes to the
 * payroll route. The busy flag keeps a second run from starting meanwhile.
 */
#include "app/payroll/run_payroll_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/field_in_view.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/payroll/payroll_texts.h"
#include "app/theme/theme_style.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/payroll_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/payroll/payroll_run_figures.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

// Counts whole days since 1 January 1970, the form the day picker works with. The local calendar
// day is read again as midnight UTC, where every day has the same length, so the division leaves
// no remainder and daylight saving cannot move the result. Any hour of 1 January 2000, local time,
// gives 10957.
int64_t payrollDayNumber(const DateTime& date) {
  const DateTime local = date.toLocal();
  return DateTime::utc(local.year(), local.month(), local.day()).microsecondsSinceEpoch() / DateTime::kMicrosPerDay;
}

// Adapts a payroll rule to the form a text field expects, where no value means the text is
// accepted. Two problems have localized messages; the others take theirs from
// payrollProblemText(). The returned function keeps a reference to l10n, so the localizations must
// outlive the field that holds it.
CustomTextField::Validator payrollValidator(std::optional<PayrollFieldProblem> (*rule)(std::string_view),
                                            const AppLocalizations& l10n) {
  return [rule, &l10n](const QString& text) -> std::optional<QString> {
    const std::optional<PayrollFieldProblem> problem = rule(text.toStdString());
    if (!problem) return std::nullopt;
    if (*problem == PayrollFieldProblem::required) return payrollText(l10n.requiredField());
    if (*problem == PayrollFieldProblem::invalidAmount) return payrollText(l10n.enterValidAmount());
    return QString::fromStdString(payrollProblemText(*problem));
  };
}

}  // namespace

RunPayrollScreen::RunPayrollScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      theme_(*context.theme),
      monthText_(new TextBuffer(this)),
      grossText_(new TextBuffer(this)),
      rateText_(new TextBuffer(this)),
      otherText_(new TextBuffer(this)),
      notesText_(new TextBuffer(this)) {
  setObjectName(QStringLiteral("RunPayrollScreen"));
  ProviderContainer& container = *context_.container;
  const AppLocalizations& l10n = *context_.l10n;
  // Today comes from the storage service's clock, the same one pickPaymentDate() asks. The date
  // must be set before the next line, which proposes its month as the salary month. Picking
  // another payment date later leaves the month text alone.
  paymentDate_ = container.read(localStorageServiceProvider)->clock().now().toLocal();
  monthText_->setText(QString::fromStdString(payrollMonthOf(paymentDate_.year(), paymentDate_.month())));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("runPayrollScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  scroll_ = scroll;
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  scroll->setWidget(page);

  // Employee & Period.
  auto* periodBody = new QWidget;
  auto* periodColumn = new QVBoxLayout(periodBody);
  periodColumn->setContentsMargins(0, 0, 0, 0);
  // An empty layout that holds the place for the drop-down, so that each rebuilt box lands above
  // the error label again. ledgerSlot_ and buttonSlot_ serve the same purpose.
  employeeSlot_ = new QVBoxLayout;
  periodColumn->addLayout(employeeSlot_);
  employeeError_ = payrollErrorLabel(theme_, QStringLiteral("Please select an employee"));
  periodColumn->addWidget(employeeError_);
  auto* periodRow = new QHBoxLayout;
  auto* monthColumn = new QVBoxLayout;
  monthColumn->addWidget(caption(QStringLiteral("Salary Month")));
  month_ = new CustomTextField(theme_, {.hint = QStringLiteral("YYYY-MM"), .buffer = monthText_,
                                        .validator = payrollValidator(&validateSalaryMonth, l10n)});
  monthColumn->addWidget(month_);
  monthColumn->addStretch();
  periodRow->addLayout(monthColumn, 1);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->addWidget(caption(QStringLiteral("Payment Date")));
  auto* dateBox = new QWidget;
  auto* dateRow = new QHBoxLayout(dateBox);
  auto* calendarIcon = new QLabel;
  calendarIcon->setPixmap(appIconPixmap("calendar", ThemeStyle::color(theme_.colors.primary), 18));
  dateRow->addWidget(calendarIcon);
  dateText_ = new QLabel;
  dateText_->setTextFormat(Qt::PlainText);
  applyKitText(dateText_, theme_.textTheme.bodyLarge, std::nullopt, theme_.colors.onSurface);
  dateRow->addWidget(dateText_, 1);
  auto* dateCard = new QuellCard(theme_, dateBox, {.padding = QMargins(12, 8, 12, 8), .onTap = [this] { pickPaymentDate(); },
                                                   .border = QuellCard::Border{1, theme_.divider}});
  dateCard->setObjectName(QStringLiteral("paymentDateBox"));
  dateColumn->addWidget(dateCard);
  dateColumn->addStretch();
  periodRow->addLayout(dateColumn, 1);
  periodColumn->addLayout(periodRow);
  column->addWidget(sectionCard(QStringLiteral("Employee & Period"), periodBody));

  // Salary Breakdown.
  auto* breakdownBody = new QWidget;
  auto* breakdownColumn = new QVBoxLayout(breakdownBody);
  breakdownColumn->setContentsMargins(0, 0, 0, 0);
  breakdownColumn->addWidget(caption(QStringLiteral("Gross Salary")));
  gross_ = new CustomTextField(theme_, {.hint = QStringLiteral("0.00"), .buffer = grossText_,
                                        .validator = payrollValidator(&validatePayrollGross, l10n),
                                        .keyboard = CustomTextField::KeyboardKind::number,
                                        .prefix = payrollPrefixLabel(theme_, symbol())});
  breakdownColumn->addWidget(gross_);
  auto* deductionRow = new QHBoxLayout;
  auto* rateColumn = new QVBoxLayout;
  rateColumn->addWidget(caption(QStringLiteral("TDS Rate")));
  rate_ = new CustomTextField(theme_, {.hint = QStringLiteral("0"), .buffer = rateText_,
                                       .validator = payrollValidator(&validateTdsRate, l10n),
                                       .keyboard = CustomTextField::KeyboardKind::number,
                                       .suffix = payrollPrefixLabel(theme_, QStringLiteral("%"))});
  rateColumn->addWidget(rate_);
  tdsLine_ = new QLabel;
  tdsLine_->setTextFormat(Qt::PlainText);
  applyKitText(tdsLine_, theme_.textTheme.bodySmall, std::nullopt, theme_.colors.primary);
  rateColumn->addWidget(tdsLine_);
  rateColumn->addStretch();
  deductionRow->addLayout(rateColumn, 1);
  auto* otherColumn = new QVBoxLayout;
  otherColumn->addWidget(caption(QStringLiteral("Other Deductions")));
  // This field has no validator, and process() does not ask it on its own: its text counts only
  // through the figures and the check on them.
  other_ = new CustomTextField(theme_, {.hint = QStringLiteral("0.00"), .buffer = otherText_,
                                        .keyboard = CustomTextField::KeyboardKind::number,
                                        .prefix = payrollPrefixLabel(theme_, symbol())});
  otherColumn->addWidget(other_);
  otherColumn->addStretch();
  deductionRow->addLayout(otherColumn, 1);
  breakdownColumn->addLayout(deductionRow);

  auto* summaryBox = new QWidget;
  auto* summaryRow = new QHBoxLayout(summaryBox);
  auto* summaryText = new QVBoxLayout;
  auto* netCaption = new QLabel(QStringLiteral("Net Payable Amount"));
  applyKitText(netCaption, theme_.textTheme.titleSmall, 600, theme_.colors.onSurface);
  summaryText->addWidget(netCaption);
  summary_ = new QLabel;
  summary_->setTextFormat(Qt::PlainText);
  applyKitText(summary_, theme_.textTheme.bodySmall, std::nullopt, theme_.colors.onSurfaceVariant);
  summaryText->addWidget(summary_);
  summaryRow->addLayout(summaryText, 1);
  net_ = new QLabel;
  net_->setTextFormat(Qt::PlainText);
  applyKitText(net_, theme_.textTheme.headlineSmall, 700, theme_.colors.primary);
  net_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The size hint becomes the minimum width, so a long amount is not squeezed by the summary text,
  // which takes the stretch.
  net_->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
  summaryRow->addWidget(net_);
  breakdownColumn->addWidget(new QuellCard(theme_, summaryBox,
                                           {.padding = QMargins(16, 12, 16, 12),
                                            .colour = withOpacity(theme_.colors.primary, 0.08),
                                            .elevation = 0.0}));
  column->addWidget(sectionCard(QStringLiteral("Salary Breakdown"), breakdownBody));

  // Payment Details.
  auto* paymentBody = new QWidget;
  auto* paymentColumn = new QVBoxLayout(paymentBody);
  paymentColumn->setContentsMargins(0, 0, 0, 0);
  ledgerSlot_ = new QVBoxLayout;
  paymentColumn->addLayout(ledgerSlot_);
  ledgerError_ = payrollErrorLabel(theme_, QStringLiteral("Please select a payment account"));
  paymentColumn->addWidget(ledgerError_);
  paymentColumn->addWidget(caption(payrollText(l10n.notes())));
  notes_ = new CustomTextField(theme_, {.hint = QStringLiteral("e.g. Includes performance bonus"), .buffer = notesText_});
  notes_->input()->setMinimumHeight(56);
  paymentColumn->addWidget(notes_);
  column->addWidget(sectionCard(QStringLiteral("Payment Details"), paymentBody));

  buttonSlot_ = new QVBoxLayout;
  column->addLayout(buttonSlot_);
  column->addStretch();
  // Also creates the first button, so buttonSlot_ has to be in place by now.
  setBusy(false);

  // Side by side, a field must not give up height when its neighbour's message comes and goes.
  for (CustomTextField* field : {month_, gross_, rate_, other_, notes_}) {
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // chooseEmployee() depends on this connection too: it sets the gross text and does not call
  // recompute() itself.
  for (TextBuffer* buffer : {grossText_, rateText_, otherText_}) {
    connect(buffer, &TextBuffer::textChanged, this, [this] { recompute(); });
  }
  subscriptions_.push_back(container.listen(activeEmployeesProvider, [this](const std::vector<Employee>& list) {
    employees_ = list;
    rebuildEmployeeBox();
  }));
  subscriptions_.push_back(
      container.listen(cashBankLedgersProvider, [this](const AsyncValue<std::vector<Ledger>>& value) {
        // Without a value the list is emptied, so the drop-down offers nothing until one arrives.
        // An account already chosen stays in ledger_.
        const auto* list = value.valueOrNull();
        ledgers_ = list ? *list : std::vector<Ledger>{};
        rebuildLedgerBox();
      }));
  subscriptions_.push_back(container.listen(currencySymbolProvider, [this](const std::string&) { recompute(); }));
  // The present values are read once here, so the boxes are filled without waiting for a change to
  // be reported. Both rebuilds must follow, because they take their labels from these lists.
  employees_ = container.read(activeEmployeesProvider);
  if (const auto* list = container.read(cashBankLedgersProvider).valueOrNull()) ledgers_ = *list;
  rebuildEmployeeBox();
  rebuildLedgerBox();
  // Sets the same date again, this time to fill the label, which did not exist when the date was
  // first read.
  setPaymentDate(paymentDate_);
  recompute();
}

QString RunPayrollScreen::symbol() const {
  return QString::fromStdString(context_.container->read(currencySymbolProvider));
}

QLabel* RunPayrollScreen::caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, theme_.textTheme.bodyMedium, 500, theme_.colors.onSurface);
  return label;
}

QWidget* RunPayrollScreen::sectionCard(const QString& title, QWidget* body) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* heading = new QLabel(title);
  heading->setTextFormat(Qt::PlainText);
  applyKitText(heading, theme_.textTheme.titleMedium, 700, theme_.colors.primary);
  column->addWidget(heading);
  column->addWidget(body);
  return new QuellCard(theme_, content);
}

// Replaces the whole drop-down, since its labels, current index and shown text are given at
// construction. The chosen employee is looked up by id, not by position, so a reordered list still
// marks the right row. With ids A, B, C and B chosen, current is 1; once B has left the list it is
// -1, while the box goes on showing B's name from the copy in employee_.
void RunPayrollScreen::rebuildEmployeeBox() {
  delete employeeBox_;
  QStringList labels;
  int current = -1;
  for (std::size_t i = 0; i < employees_.size(); ++i) {
    labels << QString::fromStdString(employees_[i].name);
    if (employee_ && employees_[i].id == employee_->id) current = static_cast<int>(i);
  }
  const QString shown = employee_ ? QString::fromStdString(employee_->name) : QStringLiteral("Select an employee");
  employeeBox_ = new QuellDropdown(theme_, QStringLiteral("Select Employee"), labels, current, shown, [this](int index) {
    // The index refers to employees_ as it was when the box was built. Whoever replaces that list
    // must therefore rebuild the box as well, or a pick could name a different employee.
    if (index >= 0 && static_cast<std::size_t>(index) < employees_.size()) {
      chooseEmployee(employees_[static_cast<std::size_t>(index)]);
    }
  });
  employeeBox_->setObjectName(QStringLiteral("employeeDropdown"));
  employeeSlot_->addWidget(employeeBox_);
  // A widget added to a page already on screen does not appear at once by itself.
  employeeBox_->show();
}

// Works like rebuildEmployeeBox(): the account is matched by id, and a chosen one that is no
// longer listed keeps its name on show with current at -1. Here too, a new ledgers_ needs a new
// box.
void RunPayrollScreen::rebuildLedgerBox() {
  delete ledgerBox_;
  QStringList labels;
  int current = -1;
  for (std::size_t i = 0; i < ledgers_.size(); ++i) {
    labels << QString::fromStdString(ledgers_[i].name);
    if (ledger_ && ledgers_[i].id == ledger_->id) current = static_cast<int>(i);
  }
  const QString shown = ledger_ ? QString::fromStdString(ledger_->name) : QStringLiteral("Select Cash / Bank account");
  ledgerBox_ = new QuellDropdown(theme_, QStringLiteral("Payment Account"), labels, current, shown, [this](int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < ledgers_.size()) {
      chooseLedger(ledgers_[static_cast<std::size_t>(index)]);
    }
  });
  ledgerBox_->setObjectName(QStringLiteral("ledgerDropdown"));
  ledgerSlot_->addWidget(ledgerBox_);
  ledgerBox_->show();
}

// The choice is stored first because the rebuild reads employee_ for the marked row and the shown
// name. The error goes away with the choice instead of waiting for the next press of the button.
void RunPayrollScreen::chooseEmployee(const Employee& employee) {
  employee_ = employee;
  // A new employee's salary replaces whatever was typed as the gross.
  grossText_->setText(QString::fromStdString(payrollPlainAmount(employee.baseSalary)));
  employeeError_->hide();
  rebuildEmployeeBox();
}

void RunPayrollScreen::chooseLedger(const Ledger& ledger) {
  ledger_ = ledger;
  ledgerError_->hide();
  rebuildLedgerBox();
}

// Keeps the date and its label together; a change made to paymentDate_ alone would leave the old
// day on show.
void RunPayrollScreen::setPaymentDate(const DateTime& date) {
  paymentDate_ = date;
  dateText_->setText(QString::fromStdString(payrollGregorianDate(date)));
}

void RunPayrollScreen::pickPaymentDate() {
  DayPickRequest request;
  request.calendar = PickerCalendar::gregorian;
  // The bounds become day numbers 10957 and 47482, that is 1 January of 2000 and of 2100.
  request.firstDay = payrollDayNumber(DateTime::local(2000, 1, 1));
  request.lastDay = payrollDayNumber(DateTime::local(2100, 1, 1));
  request.initialDay = payrollDayNumber(paymentDate_);
  const int64_t today =
      payrollDayNumber(context_.container->read(localStorageServiceProvider)->clock().now());
  // The picker returns only when the user is done, and the screen may be gone by then. The guard
  // is tested before any member is touched; a picker closed without a day leaves the date as it
  // was.
  const QPointer<RunPayrollScreen> self(this);
  const std::optional<int64_t> day = DatePickerUtils::pickDay(this, request, today);
  if (!self || !day) return;
  // The way back from payrollDayNumber(): 10957 becomes 1 January 2000 in UTC, and its year, month
  // and day are then taken as a local date. Converting the moment itself to local time could land
  // on the day before.
  const DateTime chosen = DateTime::utc(1970, 1, 1).addDays(*day);
  setPaymentDate(DateTime::local(chosen.year(), chosen.month(), chosen.day()));
}

// Reads the raw texts and writes only to labels; no figure is stored. process() runs the same
// calculation on the same buffers, so what is recorded matches what is shown here, provided both
// keep using PayrollRunFigures::of with the texts in this order.
void RunPayrollScreen::recompute() {
  const PayrollRunFigures figures = PayrollRunFigures::of(grossText_->text().toStdString(),
                                                          rateText_->text().toStdString(),
                                                          otherText_->text().toStdString());
  const AppLocalizations& l10n = *context_.l10n;
  const QString sym = symbol();
  const auto amount = [](double value) { return QString::fromStdString(payrollPlainAmount(value)); };
  tdsLine_->setText(payrollText(l10n.tdsWithheld()) + QStringLiteral(": ") + sym + QStringLiteral(" ") +
                    amount(figures.tdsWithheld));
  summary_->setText(payrollText(l10n.gross()) + QStringLiteral(" ") + sym + amount(figures.gross) + QStringLiteral(" ") +
                    payrollText(l10n.minusTds()) + QStringLiteral(" ") + sym + amount(figures.tdsWithheld) +
                    QStringLiteral(" ") + payrollText(l10n.minusOther()) + QStringLiteral(" ") + sym +
                    amount(figures.otherDeductions));
  net_->setText(sym + QStringLiteral(" ") + amount(figures.netAmount));
}

// The loading state is given to the button at construction, so a change of state means a new
// button. It goes into the same slot under the same object name, and busy_ is what process()
// tests.
void RunPayrollScreen::setBusy(bool busy) {
  busy_ = busy;
  delete button_;
  button_ = new CustomButton(theme_, QStringLiteral("Process Payroll & Record Entry"),
                             {.onPressed = [this] { process(); }, .loading = busy, .success = true});
  button_->setObjectName(QStringLiteral("processPayrollButton"));
  buttonSlot_->addWidget(button_);
  button_->show();
}

void RunPayrollScreen::process() {
  if (busy_) return;
  // All three fields are validated before anything is refused, so that every message shows after
  // one press. Joining the calls with && would stop at the first failure and leave the later
  // fields without theirs.
  const bool monthValid = month_->validate();
  const bool grossValid = gross_->validate();
  const bool rateValid = rate_->validate();
  employeeError_->setVisible(!employee_);
  ledgerError_->setVisible(!ledger_);
  // The first refusal in the page's order is brought into view: the button may stand a screen
  // below it.
  const std::pair<QWidget*, QWidget*> refusals[] = {
      {!employee_ ? employeeError_ : nullptr, nullptr},
      {!monthValid ? month_ : nullptr, month_->input()},
      {!grossValid ? gross_ : nullptr, gross_->input()},
      {!rateValid ? rate_ : nullptr, rate_->input()},
      {!ledger_ ? ledgerError_ : nullptr, nullptr},
  };
  // The first of each pair is null when that input is fine; the second is the input to focus, null
  // for the drop-downs' error labels. If the rate and the payment account are both refused, the
  // first three entries are skipped, rate_ is brought into view and the account's message waits
  // further down.
  for (const auto& [refused, focus] : refusals) {
    if (refused == nullptr) continue;
    bringFieldIntoView(scroll_, refused, focus);
    return;
  }

  // Taken from the texts again rather than from the labels, which hold formatted amounts with the
  // currency symbol.
  const PayrollRunFigures figures = PayrollRunFigures::of(grossText_->text().toStdString(),
                                                          rateText_->text().toStdString(),
                                                          otherText_->text().toStdString());
  // Fields that pass one by one can still add up to figures that are refused, so this comes after
  // the field checks. The problem belongs to no single field and is shown as a toast.
  if (const auto problem = payrollNetProblem(figures)) {
    showAppToast(this, QString::fromStdString(*problem), {.type = ToastType::error});
    return;
  }
  const auto* organization = context_.container->read(organizationProvider).valueOrNull();
  // Two things can be absent: the provider's value, and the organization inside it. In both cases
  // nothing is recorded, and as the busy state is not yet set, the button stays usable.
  if (!organization || !*organization) return;

  PayrollRun run;
  run.orgId = (*organization)->orgId;
  // employee_ and ledger_ can be read without a test here, because the refusals above have already
  // returned if either was not set.
  run.employeeId = employee_->id;
  run.date = paymentDate_;
  run.salaryMonth = std::string(trimmedPayrollText(monthText_->text().toStdString()));
  run.grossSalary = figures.gross;
  run.deductedTax = figures.tdsWithheld;
  run.otherDeductions = figures.otherDeductions;
  run.netAmount = figures.netAmount;
  run.paymentLedgerId = ledger_->id;
  const std::string notes(trimmedPayrollText(notesText_->text().toStdString()));
  // Notes with nothing left after trimming are not passed on, so run.notes keeps its initial
  // state.
  if (!notes.empty()) run.notes = notes;

  // Set only after the last early return; any return beyond this point has to clear it again, or
  // the button would stay in its loading state.
  setBusy(true);
  const QPointer<RunPayrollScreen> self(this);
  try {
    context_.container->read(payrollServiceProvider)->processPayroll(run);
    showAppToast(this, QStringLiteral("Payroll processed successfully!"), {.type = ToastType::success});
    // The busy state is cleared before the navigation, which may take this screen away. Nothing of
    // the screen is used after go(), and the return skips the clean-up below.
    setBusy(false);
    context_.router->go("/payroll");
    return;
  } catch (const std::exception& failure) {
    // A failure keeps the screen open with its inputs, ready for another try. The screen may have
    // gone during the call, so both the message and the reset ask the guard first.
    if (self) showAppToast(this, QStringLiteral("Error: ") + QString::fromUtf8(failure.what()), {.type = ToastType::error});
  }
  if (self) setBusy(false);
}

}  // namespace quellix::app
