/*
 * Asks for a PIN and answers its opener with true or false. The entry field's submit and the
 * Verify button share verify(), which passes the typed text to the form and either closes with
 * true or shows the form's error and keeps the dialog open. Cancel closes with an explicit false,
 * and open() reduces whatever answer arrives to a single bool.
 */
#include "app/security/verify_pin_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/text_buffer.h"
#include "app/security/current_profile_header.h"
#include "app/security/pin_dialog_error_slot.h"
#include "app/security/pin_dialog_opening.h"
#include "app/security/pin_dialog_shell.h"
#include "app/security/pin_entry_field.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

// form_ takes *controller_, so controller_ has to be declared first in the class; otherwise the
// form would be built from a pointer not yet set.
VerifyPinDialog::VerifyPinDialog(const ScreenContext& context, QWidget* parent)
    : QFrame(parent),
      controller_(context.container->read(securityControllerProvider)),
      form_(*controller_, *context.l10n) {
  setObjectName(QStringLiteral("verifyPinDialog"));
  const ThemeData& theme = *context.theme;
  auto* header = new CurrentProfileHeader(context, {.badgeText = QStringLiteral("Confirm Identity")});
  pin_ = makePinEntryField(theme, {.label = QStringLiteral("Enter PIN"),
                                   .autofocus = true,
                                   .onSubmitted = [this] { verify(); }});
  error_ = new PinDialogErrorSlot(theme, Qt::AlignLeft);
  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"),
                                  {.onPressed = [this] { QuellDialog::close(this, QVariant(false)); },
                                   .type = ButtonType::secondary});
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* primary = new CustomButton(theme, QStringLiteral("Verify"), {.onPressed = [this] { verify(); }});
  primary->setObjectName(QStringLiteral("verifyButton"));
  auto* spacer = new QWidget;
  spacer->setFixedHeight(24);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PinDialogShell(theme, {header, spacer, pin_, error_, pinDialogButtonRow(cancel, primary)}));
}

QuellDialogOverlay* VerifyPinDialog::open(QWidget* host, const ScreenContext& context, bool dismissible,
                                          std::function<void(bool)> done) {
  return openPinDialog(host, new VerifyPinDialog(context), dismissible,
                       [done = std::move(done)](std::optional<QVariant> answer) {
                         // answeredTrue() folds a missing answer, as after a click outside, and
                         // Cancel's false into the same false. An empty callback is allowed and
                         // skipped.
                         if (done) done(answeredTrue(answer));
                       });
}

void VerifyPinDialog::verify() {
  if (form_.submit(pin_->text().toStdString())) {
    QuellDialog::close(this, QVariant(true));
    return;
  }
  // The form decides whether a refused entry is wiped; otherwise the typed text stays for
  // correction.
  if (form_.clearsField()) pin_->buffer()->setText(QString());
  // Set after each refusal, with nullopt when the form gives no error, so the slot follows the
  // latest attempt.
  error_->setMessage(form_.error() ? std::optional<QString>(QString::fromStdString(*form_.error())) : std::nullopt);
}

}  // namespace quellix::app
