/*
 * Lets the user settle a closing date and an equity ledger, then posts the year-end close through
 * the accounting service. The state lives in proposal_ and isClosing_; whatever changes them calls
 * refresh, which brings the widgets in line. Control runs from performClose, through the PIN check
 * when one is enabled and the confirmation, to runClose. Those answers come back in callbacks, so
 * the dialog is held there through a QPointer.
 */
#include "app/admin_settings/year_end_close_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/admin_settings/admin_settings_hooks.h"
#include "app/admin_settings/admin_settings_parts.h"
#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/accounting_service.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/admin_settings/admin_failure_text.h"
#include "core/state/provider_container.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"

namespace quellix::app {

namespace {

QString closeText(std::string_view text) { return AdminSettingsParts::text(text); }

// Returns a copy of the current organisation. Two cases give an empty result: the provider has no
// value yet, or it has one that says there is no organisation.
std::optional<Organization> currentOrganizationOf(ProviderContainer& container) {
  const auto* value = container.read(organizationProvider).valueOrNull();
  if (!value || !*value) return std::nullopt;
  return **value;
}

}  // namespace

// The base class gets an empty widget as content; the body fetches it back through scrollArea()
// and fills it.
YearEndCloseDialog::YearEndCloseDialog(const ScreenContext& context, QWidget* parent)
    : QuellBaseDialog(closeText(context.l10n->yearEndClosing()), new QWidget, {}, *context.theme, parent),
      context_(context),
      theme_(*context.theme) {
  setObjectName(QStringLiteral("YearEndCloseDialog"));
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;
  if (const std::optional<Organization> organization = currentOrganizationOf(container)) {
    try {
      // If loading throws, proposal_ keeps its default state and the dialog still opens after the
      // error toast. Execute stays disabled for as long as the date or the ledger is missing.
      proposal_ = YearEndCloseProposal::load(*container.read(accountingServiceProvider), *organization,
                                             container.read(clockProvider)->now());
    } catch (...) {
      // The dialog is not on screen while it is being constructed, so the toast goes to the parent
      // when there is one.
      showAppToast(parent ? parent : this,
                   closeText(l10n.yearEndCloseError()) + QStringLiteral(": ") +
                       closeText(adminFailureText(std::current_exception())),
                   {.type = ToastType::error});
    }
  }

  QWidget* content = scrollArea()->widget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(AdminSettingsParts::label(theme_, closeText(l10n.yearEndCloseInstruction()), theme_.textTheme.bodyMedium,
                                              400, theme_.colors.onSurfaceVariant, true));
  column->addWidget(AdminSettingsParts::label(theme_, closeText(l10n.closingDateLabel()), theme_.textTheme.labelLarge, 600,
                                              theme_.colors.onSurface));
  auto* dateBox = new TapArea([this] { pickDate(); });
  dateBox->setObjectName(QStringLiteral("closingDateBox"));
  dateBox->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(dateBox, QStringLiteral("QFrame#closingDateBox { border: 1px solid %1; border-radius: 8px; }")
                                   .arg(ThemeStyle::cssColor(theme_.colors.outline.value_or(theme_.divider))));
  auto* dateLine = new QHBoxLayout(dateBox);
  dateLine->setContentsMargins(12, 10, 12, 10);
  auto* calendar = new QLabel;
  calendar->setPixmap(appIconPixmap(QStringLiteral("calendar"), ThemeStyle::color(theme_.colors.primary), 20));
  dateLine->addWidget(calendar);
  dateText_ = AdminSettingsParts::label(theme_, QString(), theme_.textTheme.bodyLarge, 500, theme_.colors.onSurface);
  dateLine->addWidget(dateText_, 1);
  column->addWidget(dateBox);
  column->addWidget(AdminSettingsParts::label(theme_, closeText(l10n.retainedEarningsAccount()), theme_.textTheme.labelLarge,
                                              600, theme_.colors.onSurface));
  // Gives the dropdown a fixed place in the column, since refresh builds a new one each time and
  // adds it here.
  ledgerHolder_ = new QWidget;
  new QVBoxLayout(ledgerHolder_);
  ledgerHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ledgerHolder_);

  // The check backs up the disabled state that refresh sets: the dialog must not go away while a
  // close is being posted.
  cancel_ = new CustomButton(theme_, closeText(l10n.cancel()), {.onPressed = [this] {
                                                                 if (!isClosing_) QuellDialog::close(this);
                                                               },
                                                               .type = ButtonType::text});
  // Holds the place in the action row. refresh, called below, already swaps it for a button that
  // matches the state.
  execute_ = new CustomButton(theme_, closeText(l10n.executeClosing()), {.onPressed = [this] { performClose(); }});
  // The kit frame lays out the actions it is given; these are added to its last row.
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(cancel_);
  actions->addWidget(execute_);
  // The cast relies on the base dialog using a vertical box layout. A change of layout there has
  // to be followed here, as static_cast checks nothing at run time.
  static_cast<QVBoxLayout*>(layout())->addLayout(actions);
  // Has to come last: it uses the date label, the ledger holder and both buttons.
  refresh();
}

// The constructor gets `over` as parent so that a load error has somewhere to appear. The dialog
// is then detached before QuellDialog::custom shows it, and the overlay may come back null.
QuellDialogOverlay* YearEndCloseDialog::open(QWidget* over, const ScreenContext& context) {
  auto* dialog = new YearEndCloseDialog(context, over);
  dialog->setParent(nullptr);
  QuellDialogOverlay* overlay = QuellDialog::custom(over, dialog, {});
  if (overlay) overlay->setDismissible(false);
  return overlay;
}

// Redraws the date, ledger list and buttons from proposal_ and isClosing_. The dropdown and the
// execute button are built anew, so pointers to them do not outlast a call.
void YearEndCloseDialog::refresh() {
  const AppLocalizations& l10n = *context_.l10n;
  if (!proposal_.closingDate) {
    dateText_->setText(closeText(l10n.selectDate()));
  } else {
    const std::shared_ptr<const OrgDateFormatters> dates = context_.container->read(orgDateFormattersProvider);
    const std::optional<Organization> organization = currentOrganizationOf(*context_.container);
    const bool bs = organization && organization->dateType == DateType::BS;
    // In the usual pattern letters a single d leaves the day unpadded and dd pads it to two
    // digits, so the 5th reads as 5 under the first pattern and 05 under the second.
    dateText_->setText(closeText(dates->formatDate(*proposal_.closingDate, bs ? "MMM d, y" : "MMM dd, yyyy")));
  }
  // Deleted later, not at once, because refresh can be running from this dropdown's own callback
  // by way of selectLedger.
  if (ledgers_) ledgers_->deleteLater();
  QStringList names;
  // Names go in ledger order, so an index in the dropdown is also an index into equityLedgers.
  for (const Ledger& ledger : proposal_.equityLedgers) names << closeText(ledger.name);
  // -1 stands for no selection. With the third ledger selected, current is 2 and the shown text is
  // names[2]; with none, names is not indexed and the text stays empty.
  const int current = proposal_.selectedLedger ? static_cast<int>(*proposal_.selectedLedger) : -1;
  ledgers_ = new QuellDropdown(theme_, QString(), names, current, current >= 0 ? names[current] : QString(),
                               [this](int index) { selectLedger(static_cast<size_t>(index)); });
  ledgerHolder_->layout()->addWidget(ledgers_);
  execute_ = AdminSettingsParts::replaceButton(
      execute_, new CustomButton(theme_, closeText(l10n.executeClosing()),
                                 {.onPressed = [this] { performClose(); }, .loading = isClosing_}));
  // The same two conditions that performClose checks before it starts.
  execute_->setEnabled(proposal_.closingDate && proposal_.selectedLedger);
  cancel_->setEnabled(!isClosing_);
}

// Converts to local time before cutting to the start of the day; the other order could land on the
// wrong day. At 5:45 ahead of UTC, 20:00 UTC on the 14th is 01:45 on the 15th, so the closing date
// becomes the start of the 15th.
void YearEndCloseDialog::setClosingDate(const DateTime& pickedDay) {
  proposal_.closingDate = pickedDay.toLocal().startOfDay();
  refresh();
}

void YearEndCloseDialog::selectLedger(size_t index) {
  // Also catches a dropdown index of -1: cast to size_t it becomes the largest value of that type,
  // which is beyond any list.
  if (index >= proposal_.equityLedgers.size()) return;
  proposal_.selectedLedger = index;
  refresh();
}

void YearEndCloseDialog::pickDate() {
  const DateTime now = context_.container->read(clockProvider)->now();
  // The picker opens on the proposed date, or on today when there is none. Leaving it without a
  // choice keeps the proposal as it was.
  const DateTime initial = proposal_.closingDate.value_or(now);
  if (auto day = DatePickerUtils::showQuellDatePicker(this, *context_.container, DateTime::local(2000, 1, 1), initial,
                                                      DateTime::local(2100, 1, 1))) {
    setClosingDate(*day);
  }
}

// Starts the close but posts nothing itself. It returns before the user has answered; the work
// goes on in the callbacks.
void YearEndCloseDialog::performClose() {
  if (isClosing_ || !proposal_.closingDate || !proposal_.selectedLedger) return;
  ProviderContainer& container = *context_.container;
  const bool* pinValue = container.read(isPinEnabledProvider).valueOrNull();
  // The dialog may be gone by the time the PIN check or the confirmation answers. The pointer is
  // then null and the callbacks do nothing.
  QPointer<YearEndCloseDialog> self(this);
  const auto confirm = [self] {
    if (!self) return;
    const AppLocalizations& l10n = *self->context_.l10n;
    QuellDialog::confirmation(self, closeText(l10n.confirmYearEndClose()), closeText(l10n.yearEndCloseConfirmMessage()),
                              closeText(l10n.proceed()), {.cancelText = closeText(l10n.cancel())},
                              [self](std::optional<bool> answer) {
                                // An empty answer, where the question was left without a choice,
                                // does not equal true and so counts as a refusal.
                                if (self && answer == true) self->runClose();
                              });
  };
  if (pinValue && *pinValue) {
    adminSettingsHooks().verifyPin(this, context_, [confirm](bool verified) {
      if (verified) confirm();
    });
    return;
  }
  confirm();
}

// Relies on performClose having checked the date and ledger, as both are dereferenced below
// without another test. The flag is set and shown first, so the buttons reflect the running close.
void YearEndCloseDialog::runClose() {
  isClosing_ = true;
  refresh();
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;
  try {
    const std::optional<Organization> organization = currentOrganizationOf(container);
    // Caught just below, so a missing organisation is reported in the same toast as a failed
    // posting.
    if (!organization) throw Error("Organization not found.");
    container.read(accountingServiceProvider)
        ->performYearEndClose(organization->orgId, *proposal_.closingDate,
                              proposal_.equityLedgers[*proposal_.selectedLedger].id);
    showAppToast(this, closeText(l10n.yearEndCloseSuccess()), {.type = ToastType::success});
    // The true result tells the opener that the close went through. isClosing_ stays set on this
    // path, so no second close can start while the dialog is going away.
    QuellDialog::close(this, QVariant(true));
    return;
  } catch (...) {
    showAppToast(this,
                 closeText(l10n.yearEndCloseError()) + QStringLiteral(": ") +
                     closeText(adminFailureText(std::current_exception())),
                 {.type = ToastType::error});
  }
  // Reached only after a failure: the dialog stays open with its date and ledger, ready for
  // another try.
  isClosing_ = false;
  refresh();
}

}  // namespace quellix::app
