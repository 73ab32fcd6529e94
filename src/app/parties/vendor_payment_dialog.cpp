/*
 * Builds the form that records a payment to one vendor and shows it in a dialog frame. The
 * constructor lays out the fields and sets the starting date and ledger; open() then places the
 * form and its two buttons in the frame and turns the dialog's answer into a bool for the opener.
 * Picks go through chooseLedger and setPaymentDate, which keep the stored choice and the shown one
 * in step. Pay leads to savePayment, which checks the form, stores the payment, invalidates the
 * history providers and closes with true. A failure leaves the form open with its input.
 */
#include "app/parties/vendor_payment_dialog.h"

#include <QEvent>
#include <stdexcept>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/date_picker_utils.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/accounting_providers.h"
#include "core/formatting/currency.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/parties/party_history_providers.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/screens/parties/vendor_payment_form.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

CustomTextField* paymentField(const ThemeData& theme, const QString& label, QWidget* prefix, QString hint = {},
                              CustomTextField::Validator validator = {},
                              CustomTextField::KeyboardKind keyboard = CustomTextField::KeyboardKind::plain) {
  CustomTextField::Options options;
  options.label = label;
  options.hint = std::move(hint);
  options.validator = std::move(validator);
  options.keyboard = keyboard;
  options.prefix = prefix;
  options.dense = true;
  return new CustomTextField(theme, std::move(options));
}

// The left margin of 12 matches the one on the currency symbol, so the prefixes of the amount,
// date and notes fields start at the same place.
QLabel* paymentIcon(const ThemeData& theme, const QString& icon) {
  auto* picture = new QLabel;
  picture->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.onSurfaceVariant), 18));
  picture->setContentsMargins(12, 0, 0, 0);
  return picture;
}

}  // namespace

// date_ is read through context_, not through the parameter, so context_ must stay declared before
// date_ in the class. The time comes from the storage service's clock, the same source the app can
// set, not from the system directly.
VendorPaymentDialog::VendorPaymentDialog(const ScreenContext& context, Vendor vendor, QWidget* parent)
    : QWidget(parent), context_(context), vendor_(std::move(vendor)), date_(context_.container->read(localStorageServiceProvider)->clock().now()) {
  setObjectName(QStringLiteral("VendorPaymentDialog"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QLabel* payingTo = Parts::label(Parts::text(l10n.payingTo(vendor_.name)), theme.textTheme.bodyLarge, QFont::Bold,
                                  theme.colors.onSurface);
  // A long name goes on over more lines; unwrapped it widened the form past the dialog's edge.
  payingTo->setWordWrap(true);
  column->addWidget(payingTo);
  column->addSpacing(8);
  const std::string owed = container.read(orgMoneyFormattersProvider)->format(vendor_.currentBalance);
  // A balance above 0 is money still owed and takes the error colour; 0 or a negative balance
  // takes the success colour. The figure comes from the vendor copy given at opening and does not
  // change while the form is open.
  balance_ = Parts::label(Parts::text(l10n.currentBalanceYouOwe(owed)), theme.textTheme.bodyMedium, QFont::Bold,
                          vendor_.currentBalance > 0 ? theme.colors.error : theme.customColors.success);
  balance_->setObjectName(QStringLiteral("paymentVendorBalance"));
  column->addWidget(balance_);
  column->addSpacing(16);
  column->addWidget(Parts::label(Parts::text(l10n.paymentModeFrom()), theme.textTheme.bodyMedium, QFont::DemiBold,
                                 theme.colors.onSurface));
  column->addSpacing(8);
  // The holder keeps the dropdown's place in the column, because buildDropdown replaces the
  // dropdown itself after each pick.
  dropdownHolder_ = new QWidget;
  auto* holder = new QVBoxLayout(dropdownHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(dropdownHolder_);
  ledgerError_ = Parts::label(Parts::text(l10n.required()), theme.textTheme.bodySmall, QFont::Normal,
                              theme.colors.error);
  ledgerError_->setObjectName(QStringLiteral("paymentLedgerError"));
  ledgerError_->setContentsMargins(12, 4, 0, 0);
  // Hidden until savePayment finds no ledger selected; chooseLedger hides it again.
  ledgerError_->hide();
  column->addWidget(ledgerError_);
  column->addSpacing(16);

  auto* symbol = new QLabel(Parts::text(getCurrencySymbol(container.read(currencyProvider))));
  symbol->setContentsMargins(12, 0, 0, 0);
  setWidgetStyleSheet(
      symbol, QStringLiteral("color: %1; font-weight: 600;").arg(ThemeStyle::cssColor(theme.colors.onSurfaceVariant)));
  // The validator returns the message to show, or nullopt when the amount is accepted. savePayment
  // runs it through validate() before it reads the number.
  amount_ = paymentField(theme, Parts::text(l10n.amount()), symbol, {},
                         [&l10n](const QString& text) -> std::optional<QString> {
                           if (auto error = VendorPaymentForm::amountError(text.toStdString(), l10n)) {
                             return Parts::text(*error);
                           }
                           return std::nullopt;
                         },
                         CustomTextField::KeyboardKind::number);
  amount_->setObjectName(QStringLiteral("paymentAmountField"));
  column->addWidget(amount_);
  column->addSpacing(16);
  dateField_ = paymentField(theme, Parts::text(l10n.date()), paymentIcon(theme, QStringLiteral("calendar")));
  dateField_->setObjectName(QStringLiteral("paymentDateField"));
  // Typing is blocked so that the text can come only from setPaymentDate; otherwise the field
  // could show a date that differs from date_. A click reaches eventFilter, which opens the
  // picker.
  dateField_->input()->setReadOnly(true);
  dateField_->input()->setCursor(Qt::PointingHandCursor);
  dateField_->input()->installEventFilter(this);
  column->addWidget(dateField_);
  column->addSpacing(16);
  notes_ = paymentField(theme, Parts::text(l10n.notesReference()), paymentIcon(theme, QStringLiteral("file-text")),
                        Parts::text(l10n.checkExample()));
  notes_->setObjectName(QStringLiteral("paymentNotesField"));
  column->addWidget(notes_);

  // Neither this button nor payHolder_ is added to the column: open() hands both to the frame as
  // its actions. Cancel closes without a true answer, so the opener is told that nothing was paid.
  auto* cancel = new CustomButton(theme, Parts::text(l10n.cancel()),
                                  CustomButton::Options{[this] { QuellDialog::close(this); }, false, ButtonType::text});
  cancel->setObjectName(QStringLiteral("paymentCancel"));
  cancel_ = cancel;
  payHolder_ = new QWidget;
  auto* payRow = new QHBoxLayout(payHolder_);
  payRow->setContentsMargins(0, 0, 0, 0);
  // Needs the row layout made just above, since makePayButton puts the button into it.
  makePayButton(false);

  setPaymentDate(date_);
  // Comes last because it ends in buildDropdown, which needs dropdownHolder_ and its layout.
  loadPaymentLedgers();
}

QuellDialogOverlay* VendorPaymentDialog::open(QWidget* context, const ScreenContext& screen, const Vendor& vendor,
                                        std::function<void(bool paid)> done) {
  auto* content = new VendorPaymentDialog(screen, vendor);
  auto* frame = new QuellBaseDialog(Parts::text(screen.l10n->recordPaymentTitle()), content,
                                    {content->cancel_, content->payHolder_}, *screen.theme);
  frame->setObjectName(QStringLiteral("paymentDialogFrame"));
  frame->setFixedWidth(400);
  // Measured after the constructor has added every field, so the hint covers the whole form. A
  // form 420 high gives the scroll area a minimum of 444.
  frame->scrollArea()->setMinimumHeight(content->sizeHint().height() + 24);
  return QuellDialog::custom(context, frame, [done = std::move(done)](std::optional<QVariant> answer) {
    // A dialog dismissed without an answer counts as not paid: nullopt gives false, and
    // QVariant(true) from savePayment gives true.
    if (done) done(answer && answer->toBool());
  });
}

// Returns a copy, or nullopt when nothing is selected or the index lies past the list. With three
// ledgers, index 2 gives the last one and index 3 gives nullopt.
std::optional<Ledger> VendorPaymentDialog::selectedLedger() const {
  if (!selected_ || *selected_ >= ledgers_.size()) return std::nullopt;
  return ledgers_[*selected_];
}

// An index outside the list is ignored and the earlier choice stays. The test for a negative index
// must come before the cast, which would turn -1 into a huge size_t.
void VendorPaymentDialog::chooseLedger(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ledgers_.size()) return;
  selected_ = static_cast<size_t>(index);
  ledgerError_->hide();
  buildDropdown();
}

// Changes the stored date and the shown text together; the constructor and pickDate both go
// through here.
void VendorPaymentDialog::setPaymentDate(const DateTime& date) {
  date_ = date;
  dateField_->input()->setText(Parts::text(VendorPaymentForm::dateText(date_)));
}

void VendorPaymentDialog::loadPaymentLedgers() {
  ProviderContainer& container = *context_.container;
  const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
  if (orgId) {
    // Cash and bank ledgers only: the engine leaves out what shares their group but pays nothing
    // (stock, receivables, tax receivable).
    ledgers_ = container.read(accountingServiceProvider)->getCashBankLedgers(*orgId);
    selected_ = VendorPaymentForm::defaultLedgerIndex(ledgers_);
  }
  // Runs without an organisation too: the dropdown then appears with no entries, and savePayment
  // stops at the missing ledger.
  buildDropdown();
}

// Makes a new dropdown from ledgers_ and selected_ and swaps it for the old one. Labels are added
// in the order of ledgers_, so the index the dropdown reports is also the ledger's index.
void VendorPaymentDialog::buildDropdown() {
  const ThemeData& theme = *context_.theme;
  QStringList labels;
  for (const Ledger& ledger : ledgers_) labels << Parts::text(ledger.name);
  // -1 stands for no selection. The label is looked up only from 0 upwards, because
  // QStringList::at needs a valid index.
  const int current = selected_ ? static_cast<int>(*selected_) : -1;
  auto* next = new QuellDropdown(theme, Parts::text(context_.l10n->selectPaymentAccount()), labels, current,
                                 current >= 0 ? labels.at(current) : QString(), [this](int index) {
                                   // Rebuilt after the pick has been handled, not inside it.
                                   QMetaObject::invokeMethod(this, [this, index] { chooseLedger(index); },
                                                             Qt::QueuedConnection);
                                 });
  next->setObjectName(QStringLiteral("paymentLedgerDropdown"));
  auto* holder = static_cast<QVBoxLayout*>(dropdownHolder_->layout());
  if (dropdown_) {
    // replaceWidget puts the new dropdown in the old one's place but does not delete the old
    // widget, so it is hidden at once and deleted later.
    holder->replaceWidget(dropdown_, next);
    dropdown_->hide();
    dropdown_->deleteLater();
  } else {
    holder->addWidget(next);
  }
  dropdown_ = next;
}

// The busy state is set when a button is made, so changing it means making a new button.
// savePayment reads that state back through isLoading().
void VendorPaymentDialog::makePayButton(bool busy) {
  const ThemeData& theme = *context_.theme;
  CustomButton::Options options;
  options.loading = busy;
  options.success = true;
  options.icon = appIcon(QStringLiteral("hand-coins"), ThemeStyle::color(theme.colors.onPrimary));
  options.onPressed = [this] { savePayment(); };
  auto* next = new CustomButton(theme, Parts::text(context_.l10n->pay()), std::move(options));
  next->setObjectName(QStringLiteral("paymentPay"));
  auto* row = static_cast<QHBoxLayout*>(payHolder_->layout());
  if (pay_) {
    row->replaceWidget(pay_, next);
    pay_->hide();
    // savePayment runs from this button's own onPressed and replaces the button on the way.
    // Deleting it directly would destroy it while its press is still being handled; deleteLater
    // waits for the event loop.
    pay_->deleteLater();
  } else {
    row->addWidget(next);
  }
  pay_ = next;
}

// Opens the picker when the mouse is released over the date input and returns true, so the input
// does not handle that release as well. Other events take the normal path.
bool VendorPaymentDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dateField_->input() && event->type() == QEvent::MouseButtonRelease) {
    pickDate();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The picker opens at the current date_ and is bounded by the start of 2000 and the start of 2100.
// When it is closed without a pick, date_ stays as it was.
void VendorPaymentDialog::pickDate() {
  const std::optional<DateTime> picked = DatePickerUtils::showQuellDatePicker(
      this, *context_.container, DateTime::local(2000, 1, 1), date_, DateTime::local(2100, 1, 1));
  if (picked) setPaymentDate(*picked);
}

void VendorPaymentDialog::savePayment() {
  // While a payment is being stored the button is in its loading state, so a second call returns
  // here and does not record the payment twice.
  if (pay_ && pay_->isLoading()) return;
  const AppLocalizations& l10n = *context_.l10n;
  // The result is kept rather than returned on at once, so that a bad amount and a missing ledger
  // are both marked in one press.
  const bool amountValid = amount_->validate();
  ledgerError_->setVisible(!selected_);
  if (!amountValid || !selected_) return;
  const std::optional<Ledger> ledger = selectedLedger();
  if (!ledger) {
    showAppToast(this, Parts::text(l10n.selectPaymentMode()), {.type = ToastType::warning});
    return;
  }
  ProviderContainer& container = *context_.container;
  const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
  if (!orgId) return;
  makePayButton(true);
  // Taken before the dialog closes, because the success message must appear on the window that
  // stays, not on the closing form.
  QWidget* window = this->window();
  try {
    const std::optional<double> amount = VendorPaymentForm::amount(amount_->text().toStdString());
    // Thrown inside the try so that an unreadable amount ends like a failed write: an error toast,
    // and a Pay button that can be pressed again.
    if (!amount) throw std::runtime_error("The payment amount must be a number greater than 0.");
    container.read(vendorServiceProvider)
        ->recordPayment(*orgId, vendor_.id, *amount, ledger->id, date_,
                        VendorPaymentForm::notes(notes_->text().toStdString()));
  } catch (...) {
    // current_exception() holds the failure only while this handler runs, so the text has to be
    // made here.
    showAppToast(this,
                 Parts::text(l10n.error()) + QStringLiteral(": ") +
                     Parts::text(PartyInvoiceVoids::failureText(std::current_exception(), l10n)),
                 {.type = ToastType::error});
    makePayButton(false);
    return;
  }
  // The vendor's history pages were read before the payment: whichever screen shows them reads
  // them again (a rebuilt organisation no longer refreshes them by the way).
  container.invalidate(vendorHistoryProvider);
  container.invalidate(vendorHistoryCountProvider);
  // The true answer reaches the opener through the callback set in open(). The history providers
  // are invalidated by then, so a refresh by the opener does not meet the old pages.
  QuellDialog::close(this, QVariant(true));
  showAppToast(window, Parts::text(l10n.paymentRecordedSuccess()), {.type = ToastType::success});
}

}  // namespace quellix::app
