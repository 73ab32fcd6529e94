/*
 * Shows employees and payroll history as two tabs under one search field, and edits employees in a
 * dialog. Provider changes, typing and tab changes lead to showEmployees and showHistory, which
 * read the providers afresh and turn their stack to a loading, error, empty or list page. The
 * dialog's fields work on text buffers owned by the screen, so these are filled before openDialog
 * and read back by saveEmployee. editing_ holds the employee being changed, or nothing for a new
 * one. Saving does not touch the lists directly; they are filled again when the employee stream
 * reports.
 */
#include "app/payroll/payroll_dashboard_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tab_selection_controller.h"
#include "app/kit/text_buffer.h"
#include "app/payroll/payroll_row_list.h"
#include "app/payroll/payroll_texts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/payroll_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/payroll/payroll_lists.h"
#include "core/screens/payroll/payroll_run_figures.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

// The values are positions in each QStackedWidget and must match the order in which makeStack adds
// its pages.
enum PayrollStackPage { kPayrollLoading = 0, kPayrollError = 1, kPayrollEmpty = 2, kPayrollList = 3 };
// Positions in inputs_, which the constructor fills with five buffers; a further field needs a
// value here and one more buffer there.
enum PayrollDialogInput { kInputName = 0, kInputPhone, kInputEmail, kInputJob, kInputSalary };

// Gives an empty string for an empty name, since left(1) of empty text is empty.
QString payrollLetterOf(const std::string& name) { return payrollText(name).left(1).toUpper(); }

// Puts a new page at a fixed index without moving the others. Inserting at 1 pushes the old page
// to 2 and the list to 4; removing the old page brings the list back to 3. The stack does not
// delete a removed widget, so that is asked for separately.
void replacePayrollPage(QStackedWidget* stack, int index, QWidget* page) {
  QWidget* old = stack->widget(index);
  stack->insertWidget(index, page);
  if (old) {
    stack->removeWidget(old);
    old->deleteLater();
  }
}

// An exception_ptr can be read only by throwing it again. A null pointer, or an exception not
// derived from std::exception, ends at the general text.
QString payrollErrorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

// Keeps blank input from being stored as an empty string: "  " becomes nullopt, while " Sales "
// becomes "Sales".
std::optional<std::string> payrollOptionalText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed.toStdString();
}

// The employee dialog's frame: wide enough for its 440-point form, within the window.
class EmployeeDialogFrame : public QuellBaseDialog {
 public:
  using QuellBaseDialog::QuellBaseDialog;
  // Leaves 32 of the window's width free until the frame reaches 512. A window 1000 wide gives
  // 512, and one 500 wide gives 468.
  void fitTo(int windowWidth) override { setFixedWidth(std::min(windowWidth - 32, 440 + 72)); }
};

}  // namespace

PayrollDashboardScreen::PayrollDashboardScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), theme_(*context.theme) {
  setObjectName(QStringLiteral("PayrollDashboardScreen"));
  const AppLocalizations& l10n = *context_.l10n;
  // The buffers belong to the screen and not to the dialog, so their text is still there when a
  // dialog's fields are gone.
  for (int i = 0; i < 5; ++i) inputs_.push_back(new TextBuffer(this));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(12);
  tabs_ = new TabSelectionController(2, this);
  column->addWidget(new SegmentedTabBar(theme_, {QStringLiteral("Employees"), QStringLiteral("Payroll History")}, tabs_));
  search_ = new QuellSearchField(
      theme_, payrollText(l10n.search()) + QStringLiteral("..."),
      [this](const QString& text) {
        // searchText_ is an optional: unset means no filter, and emptyState also uses it to choose
        // its wording. Both lists are filled again, so the hidden tab follows the same search.
        searchText_ = payrollSearchOf(text.toStdString());
        showEmployees();
        showHistory();
      },
      nullptr, true);
  column->addWidget(search_);

  pages_ = new QStackedWidget;
  // Makes the four pages of one tab and hands the list back through the reference, which sets
  // employeeList_ or historyList_. History rows get no menu, so their handler stays empty.
  const auto makeStack = [this](PayrollRowListView*& list, bool withMenu) {
    auto* stack = new QStackedWidget;
    stack->addWidget(new QuellLoadingState(theme_));
    // This blank page and the next hold the error and empty positions, so that the list lands at
    // index 3. showEmployees and showHistory put real pages there when needed.
    stack->addWidget(new QWidget);
    stack->addWidget(new QWidget);
    std::function<void(int, QPoint)> onMenu;
    if (withMenu) {
      onMenu = [this](int row, QPoint at) {
        QMenu menu(this);
        QAction* edit = menu.addAction(appIcon(QStringLiteral("pencil"), ThemeStyle::color(theme_.colors.onSurface)),
                                       QStringLiteral("Edit Employee"));
        edit->setData(QStringLiteral("edit"));
        // exec waits until the menu closes and returns the chosen action, or null when it is
        // dismissed, so a dismissal edits nothing.
        if (menu.exec(at) == edit) editEmployee(row);
      };
    }
    list = new PayrollRowListView(theme_, onMenu);
    stack->addWidget(list);
    return stack;
  };
  employeeStack_ = makeStack(employeeList_, true);
  historyStack_ = makeStack(historyList_, false);
  pages_->addWidget(employeeStack_);
  pages_->addWidget(historyStack_);
  column->addWidget(pages_, 1);

  fab_ = new QPushButton(this);
  fab_->setObjectName(QStringLiteral("payrollFab"));
  fab_->setIcon(appIcon(QStringLiteral("plus"), ThemeStyle::color(theme_.colors.onPrimary)));
  fab_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      fab_, QStringLiteral("QPushButton#payrollFab { background: %1; color: %2; border: none; border-radius: 16px;"
                           " padding: 14px 20px; font-weight: 600; }")
                .arg(ThemeStyle::cssColor(theme_.colors.primary), ThemeStyle::cssColor(theme_.colors.onPrimary)));
  auto* fabRow = new QHBoxLayout;
  fabRow->addStretch();
  fabRow->addWidget(fab_);
  column->addLayout(fabRow);
  connect(fab_, &QPushButton::clicked, this, [this] {
    // One button serves both tabs, so its action is decided at the click. onTabSettled changes its
    // text to match.
    if (tabs_->index() == 0) {
      addEmployee();
    } else {
      context_.router->go("/payroll/run");
    }
  });
  connect(tabs_, &TabSelectionController::indexChanged, this, [this](int index) { onTabSettled(index); });
  // Sets up the first tab directly, without waiting for a change of index. It uses the search
  // field, the stacks and the button, so it has to come after they are made.
  onTabSettled(0);

  ProviderContainer& container = *context_.container;
  // History rows carry employee names, so a change of employees fills both lists again. Payroll
  // entries affect the history alone.
  subscriptions_.push_back(container.listen(employeesStreamProvider, [this](const AsyncValue<std::vector<Employee>>&) {
    showEmployees();
    showHistory();
  }));
  subscriptions_.push_back(
      container.listen(payrollEntriesStreamProvider, [this](const AsyncValue<std::vector<PayrollEntry>>&) { showHistory(); }));
  // The symbol is written into the row texts when they are built, so a new currency needs new rows
  // in both lists.
  subscriptions_.push_back(container.listen(currencySymbolProvider, [this](const std::string&) {
    showEmployees();
    showHistory();
  }));
  showEmployees();
  showHistory();
}

QString PayrollDashboardScreen::symbol() const {
  return payrollText(context_.container->read(currencySymbolProvider));
}

// With a search active the text speaks of no matches, even if the list has no entries at all; the
// caller's title and message appear only without a search. The caller places the returned widget
// in a stack.
QuellEmptyState* PayrollDashboardScreen::emptyState(const QString& title, const QString& message) const {
  const QIcon icon = appIcon(QStringLiteral("banknote"), ThemeStyle::color(theme_.colors.primary));
  if (searchText_) {
    return new QuellEmptyState(theme_, payrollText(context_.l10n->noMatchesFound()),
                               QStringLiteral("Try a different search term."), {.icon = icon});
  }
  return new QuellEmptyState(theme_, title, message, {.icon = icon});
}

void PayrollDashboardScreen::onTabSettled(int index) {
  // Switches the page first, then drops the search and fills both lists.
  pages_->setCurrentIndex(index);
  // Each tab starts unfiltered.
  if (!search_->input()->text().isEmpty()) search_->input()->clear();
  // Reset here as well, so that the filter is gone even when the field was already empty and
  // clear() was not called.
  searchText_.reset();
  showEmployees();
  showHistory();
  fab_->setText(index == 0 ? QStringLiteral("Add Employee") : QStringLiteral("Run Payroll"));
}

// Chooses one of the four pages from the state of the employee stream. An error is tested first,
// so it is shown even if a value is also present; no value yet means loading.
void PayrollDashboardScreen::showEmployees() {
  const AppLocalizations& l10n = *context_.l10n;
  const AsyncValue<std::vector<Employee>>& value = context_.container->read(employeesStreamProvider);
  if (value.hasError()) {
    replacePayrollPage(employeeStack_, kPayrollError, new QuellErrorState(theme_, payrollErrorText(value.error())));
    employeeStack_->setCurrentIndex(kPayrollError);
    return;
  }
  const auto* all = value.valueOrNull();
  if (!all) {
    employeeStack_->setCurrentIndex(kPayrollLoading);
    return;
  }
  // Kept as a member because the row numbers sent by the menu refer to this filtered list, not to
  // the full one. The rows below must stay in the same order.
  shownEmployees_ = filterPayrollEmployees(*all, searchText_);
  if (shownEmployees_.empty()) {
    employeeEmpty_ = emptyState(QStringLiteral("No employees yet"), QStringLiteral("Add your first employee to get started."));
    replacePayrollPage(employeeStack_, kPayrollEmpty, employeeEmpty_);
    employeeStack_->setCurrentIndex(kPayrollEmpty);
    return;
  }
  const QString sym = symbol();
  // A success colour of 0 counts as not set and is replaced by a fixed green.
  const Argb green = theme_.customColors.success != 0 ? theme_.customColors.success : 0xFF10B981;
  std::vector<PayrollRowView> rows;
  for (const Employee& employee : shownEmployees_) {
    PayrollRowView row;
    // An active employee takes the primary colour for both avatar and amount; an inactive one
    // takes the outline colour, or grey if the theme has none.
    const Argb accent = employee.isActive ? theme_.colors.primary : theme_.colors.outline.value_or(kGrey);
    row.letter = payrollLetterOf(employee.name);
    row.avatarColour = accent;
    row.title = payrollText(employee.name);
    // The job title and its separator go in together or not at all, so a missing or empty title
    // leaves no stray dot before the joining date.
    if (employee.jobTitle && !employee.jobTitle->empty()) row.firstLine = payrollText(*employee.jobTitle) + QStringLiteral(" • ");
    row.firstLine += payrollText(l10n.joined()) + QStringLiteral(" ") + payrollText(payrollGregorianDate(employee.joinDate));
    if (employee.contactNumber) {
      row.secondLine = QStringLiteral("\u260E ") + payrollText(*employee.contactNumber);
      row.secondLineColour = theme_.colors.onSurfaceVariant;
    }
    row.amount = sym + QStringLiteral(" ") + payrollText(payrollGroupedAmount(employee.baseSalary)) + QStringLiteral(" ") +
                 payrollText(l10n.perMonth());
    row.amountColour = accent;
    row.underIsBadge = true;
    row.under = employee.isActive ? payrollText(l10n.active()) : QStringLiteral("Terminated");
    row.badgeColour = employee.isActive ? green : kGrey;
    row.hasMenu = true;
    rows.push_back(std::move(row));
  }
  employeeList_->rowModel()->setRows(std::move(rows));
  employeeStack_->setCurrentIndex(kPayrollList);
}

// Follows the same order of states as showEmployees, but for payroll entries. Only the entry
// stream decides between loading and error; the employee stream merely supplies names.
void PayrollDashboardScreen::showHistory() {
  const AppLocalizations& l10n = *context_.l10n;
  const AsyncValue<std::vector<PayrollEntry>>& value = context_.container->read(payrollEntriesStreamProvider);
  if (value.hasError()) {
    replacePayrollPage(historyStack_, kPayrollError, new QuellErrorState(theme_, payrollErrorText(value.error())));
    historyStack_->setCurrentIndex(kPayrollError);
    return;
  }
  const auto* entries = value.valueOrNull();
  if (!entries) {
    historyStack_->setCurrentIndex(kPayrollLoading);
    return;
  }
  // Employees may still be loading when the entries arrive. An empty list is used until then, and
  // the employee listener calls this method again once they are there.
  const auto* employees = context_.container->read(employeesStreamProvider).valueOrNull();
  const std::vector<PayrollHistoryRow> shown =
      payrollHistoryRows(*entries, employees ? *employees : std::vector<Employee>{}, searchText_);
  if (shown.empty()) {
    historyEmpty_ =
        emptyState(QStringLiteral("No payroll runs yet"), QStringLiteral("Run your first payroll to see history here."));
    replacePayrollPage(historyStack_, kPayrollEmpty, historyEmpty_);
    historyStack_->setCurrentIndex(kPayrollEmpty);
    return;
  }
  const QString sym = symbol();
  std::vector<PayrollRowView> rows;
  for (const PayrollHistoryRow& history : shown) {
    const PayrollEntry& entry = history.entry;
    PayrollRowView row;
    row.title = history.employeeName ? payrollText(*history.employeeName) : QStringLiteral("Unknown Employee");
    // Taken from the title and not from the name, so an entry without a known employee gets "U"
    // from "Unknown Employee" rather than an empty avatar.
    row.letter = payrollLetterOf(row.title.toStdString());
    row.avatarColour = theme_.colors.secondary;
    row.firstLine = payrollText(entry.salaryMonth) + QStringLiteral(" • ") + payrollText(l10n.paid()) +
                    QStringLiteral(" ") + payrollText(payrollGregorianDate(entry.date));
    // A run without deducted tax gets no second line instead of a line showing zero.
    if (entry.deductedTax > 0) {
      row.secondLine = payrollText(l10n.tdsWithheld()) + QStringLiteral(": ") + sym + QStringLiteral(" ") +
                       payrollText(payrollGroupedAmount(entry.deductedTax));
      row.secondLineColour = theme_.colors.tertiary;
    }
    // Net, gross and tax are each shown as the entry holds them; nothing is subtracted here. The
    // net amount stands large and the gross one goes under it.
    row.amount = sym + QStringLiteral(" ") + payrollText(payrollGroupedAmount(entry.netAmount));
    row.amountColour = theme_.colors.secondary;
    row.under = payrollText(l10n.ofAmount()) + QStringLiteral(" ") + sym + QStringLiteral(" ") +
                payrollText(payrollGroupedAmount(entry.grossSalary)) + QStringLiteral(" ") + payrollText(l10n.grossText());
    rows.push_back(std::move(row));
  }
  historyList_->rowModel()->setRows(std::move(rows));
  historyStack_->setCurrentIndex(kPayrollList);
}

void PayrollDashboardScreen::addEmployee() {
  // The buffers still hold the text of the last dialog, so they are emptied before a new employee
  // is entered.
  for (TextBuffer* input : inputs_) input->setText({});
  openDialog(std::nullopt);
}

// A row outside the shown list is ignored. Absent optional values become empty text, which
// saveEmployee turns back into nullopt.
void PayrollDashboardScreen::editEmployee(int shownRow) {
  if (shownRow < 0 || static_cast<std::size_t>(shownRow) >= shownEmployees_.size()) return;
  // A copy, because showEmployees replaces shownEmployees_ whenever it finds a value in the
  // stream.
  const Employee employee = shownEmployees_[static_cast<std::size_t>(shownRow)];
  inputs_[kInputName]->setText(payrollText(employee.name));
  inputs_[kInputPhone]->setText(payrollText(employee.contactNumber.value_or("")));
  inputs_[kInputEmail]->setText(payrollText(employee.email.value_or("")));
  inputs_[kInputJob]->setText(payrollText(employee.jobTitle.value_or("")));
  // Written in the plain form rather than the grouped one of the rows, because saveEmployee reads
  // this same text back as a number.
  inputs_[kInputSalary]->setText(payrollText(payrollPlainAmount(employee.baseSalary)));
  openDialog(employee);
}

// Opens the form for a new employee when given nullopt, and for an existing one otherwise. The
// buffers must already hold the starting texts, since this method fills none of them.
void PayrollDashboardScreen::openDialog(std::optional<Employee> employee) {
  // Ends a dialog that is still open and empties fields_, so that two dialogs never share the
  // buffers and no field of the old one is validated.
  closeDialog();
  editing_ = std::move(employee);
  const AppLocalizations& l10n = *context_.l10n;
  const QString required = payrollText(l10n.requiredField());
  auto* form = new QWidget;
  form->setFixedWidth(440);
  auto* formColumn = new QVBoxLayout(form);
  formColumn->setContentsMargins(0, 0, 0, 0);
  const QColor iconColour = ThemeStyle::color(theme_.colors.onSurfaceVariant);
  const auto iconLabel = [&iconColour](const char* name) {
    auto* label = new QLabel;
    label->setPixmap(appIconPixmap(QString::fromLatin1(name), iconColour, 18));
    return label;
  };
  fields_.clear();
  fields_.push_back(new CustomTextField(
      theme_, {.label = payrollText(l10n.fullName()), .hint = payrollText(l10n.enterFullName()),
               .buffer = inputs_[kInputName],
               .validator = [required](const QString& text) -> std::optional<QString> {
                 if (validateEmployeeName(text.toStdString())) return required;
                 return std::nullopt;
               },
               .prefix = iconLabel("user")}));
  fields_.push_back(new CustomTextField(theme_, {.label = QStringLiteral("Phone Number (optional)"),
                                                 .hint = QStringLiteral("e.g. +977 98XXXXXXXX"),
                                                 .buffer = inputs_[kInputPhone], .prefix = iconLabel("phone")}));
  fields_.push_back(new CustomTextField(theme_, {.label = QStringLiteral("Email (optional)"),
                                                 .hint = payrollText(l10n.egEmail()),
                                                 .buffer = inputs_[kInputEmail],
                                                 .keyboard = CustomTextField::KeyboardKind::email,
                                                 .prefix = iconLabel("mail")}));
  fields_.push_back(new CustomTextField(theme_, {.label = QStringLiteral("Job Title (optional)"),
                                                 .hint = QStringLiteral("e.g. Sales Manager"),
                                                 .buffer = inputs_[kInputJob], .prefix = iconLabel("briefcase")}));
  fields_.push_back(new CustomTextField(
      theme_, {.label = QStringLiteral("Base Monthly Salary"), .hint = QStringLiteral("0.00"),
               .buffer = inputs_[kInputSalary],
               .validator = [required](const QString& text) -> std::optional<QString> {
                 const auto problem = validateBaseSalary(text.toStdString());
                 if (!problem) return std::nullopt;
                 // An empty salary gets the same localised message as an empty name; other
                 // problems get the text that belongs to them.
                 if (*problem == PayrollFieldProblem::required) return required;
                 return QString::fromStdString(payrollProblemText(*problem));
               },
               .keyboard = CustomTextField::KeyboardKind::number, .prefix = payrollPrefixLabel(theme_, symbol())}));
  for (CustomTextField* field : fields_) formColumn->addWidget(field);

  std::vector<QWidget*> actions;
  actions.push_back(new CustomButton(theme_, payrollText(l10n.cancel()),
                                     {.onPressed = [this] { closeDialog(); }, .type = ButtonType::text}));
  // The middle button depends on the record: an active employee can be terminated, an inactive one
  // re-activated, and a new one gets neither.
  if (editing_ && editing_->isActive) {
    actions.push_back(new CustomButton(theme_, QStringLiteral("Terminate"),
                                       {.onPressed = [this] { terminateEmployee(); }, .type = ButtonType::text,
                                        .foregroundColor = theme_.colors.error}));
  } else if (editing_) {
    actions.push_back(new CustomButton(theme_, QStringLiteral("Re-activate"),
                                       {.onPressed = [this] { reactivateEmployee(); }, .type = ButtonType::text}));
  }
  actions.push_back(new CustomButton(theme_, QStringLiteral("Save Employee"),
                                     {.onPressed = [this] { saveEmployee(); }, .success = true}));
  auto* box = new EmployeeDialogFrame(editing_ ? QStringLiteral("Edit Employee") : QStringLiteral("Add Employee"), form,
                                  actions, theme_);
  // The overlay's answer is ignored because each button calls its own method on the screen, and
  // those methods close the dialog.
  dialog_ = new QuellDialogOverlay(this, box, [](std::optional<QVariant>) {});
}

// Can be called when no dialog is open. A dialog that has already finished is not finished a
// second time. fields_ is emptied because its pointers belong to the closed form; editing_ is left
// as it is.
void PayrollDashboardScreen::closeDialog() {
  if (dialog_ && !dialog_->isFinished()) dialog_->finish(std::nullopt);
  dialog_ = nullptr;
  fields_.clear();
}

void PayrollDashboardScreen::saveEmployee() {
  if (!dialog_) return;
  bool valid = true;
  // validate() stands before && so that it runs for each field even after one has failed; the
  // other way round, the first error would keep later ones from being shown.
  for (CustomTextField* field : fields_) valid = field->validate() && valid;
  if (!valid) return;
  const auto* organization = context_.container->read(organizationProvider).valueOrNull();
  // The first test covers an organisation that has not loaded, the second a loaded value that
  // holds none. In both cases nothing is written and the dialog stays open.
  if (!organization || !*organization) return;

  const DateTime now = context_.container->read(localStorageServiceProvider)->clock().now();
  Employee employee;
  if (editing_) {
    // Starting from the existing record keeps what the form does not show, such as the joining
    // date, the creation time and whether the employee is active.
    employee = *editing_;
  } else {
    employee.isActive = true;
    employee.joinDate = now;
    employee.createdAt = now;
  }
  employee.orgId = (*organization)->orgId;
  employee.name = inputs_[kInputName]->text().trimmed().toStdString();
  employee.contactNumber = payrollOptionalText(inputs_[kInputPhone]->text());
  employee.email = payrollOptionalText(inputs_[kInputEmail]->text());
  employee.jobTitle = payrollOptionalText(inputs_[kInputJob]->text());
  // The salary validator has accepted this text by now; 0 is used if it still gives no number.
  employee.baseSalary = readPayrollDecimal(inputs_[kInputSalary]->text().toStdString()).value_or(0);
  employee.updatedAt = now;
  try {
    context_.container->read(payrollServiceProvider)->saveEmployee(employee);
    // Reached only when the save did not throw. After a failure the dialog stays open with the
    // typed values, and the toast gives the reason.
    closeDialog();
  } catch (const std::exception& failure) {
    showAppToast(this, QStringLiteral("Error: ") + QString::fromUtf8(failure.what()), {.type = ToastType::error});
  }
}

// Saves the given record with a new active flag and time. Text typed into the form is not read, so
// unsaved edits are dropped when the dialog closes.
void PayrollDashboardScreen::writeEmployee(Employee employee, bool active, const QString& toast, bool success) {
  employee.isActive = active;
  employee.updatedAt = context_.container->read(localStorageServiceProvider)->clock().now();
  try {
    context_.container->read(payrollServiceProvider)->saveEmployee(employee);
    closeDialog();
    showAppToast(this, toast, {.type = success ? ToastType::success : ToastType::warning});
  } catch (const std::exception& failure) {
    showAppToast(this, QStringLiteral("Error: ") + QString::fromUtf8(failure.what()), {.type = ToastType::error});
  }
}

void PayrollDashboardScreen::terminateEmployee() {
  if (!editing_) return;
  // Copied into the callback because the answer comes later, when editing_ may already hold
  // another employee.
  const Employee employee = *editing_;
  const AppLocalizations& l10n = *context_.l10n;
  const QPointer<PayrollDashboardScreen> self(this);
  QuellDialog::confirmation(this, QStringLiteral("Terminate Contract"),
                            payrollText(l10n.terminateContractConfirmText(employee.name)), QStringLiteral("Terminate"),
                            {.cancelText = payrollText(l10n.cancel()), .isDestructive = true},
                            [self, employee](std::optional<bool> yes) {
                              // Nothing is written unless the answer is an explicit yes, the
                              // screen still exists and an employee dialog is still open.
                              if (!self || !yes || !*yes || !self->dialog_) return;
                              self->writeEmployee(employee, false,
                                                  payrollText(self->context_.l10n->employeeTerminated(employee.name)),
                                                  false);
                            });
}

void PayrollDashboardScreen::reactivateEmployee() {
  if (!editing_) return;
  // Runs without a confirmation, unlike a termination. writeEmployee takes its own copy, so
  // editing_ itself keeps the old flag.
  writeEmployee(*editing_, true, payrollText(context_.l10n->employeeReactivated(editing_->name)), true);
}

}  // namespace quellix::app
