/*
 * Asks for the PIN of one given owner and tells the caller whether it was right. The form holds
 * the profile, the hint, the digit limit and the error text, while the dialog passes it what is
 * typed and shows what it answers. A submit that succeeds closes the dialog with true; one that
 * fails leaves it open with the form's message. The opener behind "Recover PIN" is shared by all
 * dialogs of this class and is looked up as each one is built.
 */
#include "app/security/admin_pin_unlock_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog.h"
#include "app/security/pin_dialog_error_slot.h"
#include "app/security/pin_dialog_identity_header.h"
#include "app/security/pin_dialog_opening.h"
#include "app/security/pin_dialog_primary_badge.h"
#include "app/security/pin_dialog_shell.h"
#include "app/security/pin_entry_field.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

// Kept as a function-local static, so it is constructed on first use and can be set at any point
// of startup. It is empty until setRecoverPinOpener fills it.
AdminPinUnlockDialog::RecoverPinOpener& recoverPinOpener() {
  static AdminPinUnlockDialog::RecoverPinOpener opener;
  return opener;
}

}  // namespace

// Reaches only dialogs built afterwards: an open one keeps the copy, or the lack of a link, that
// it was constructed with.
void AdminPinUnlockDialog::setRecoverPinOpener(RecoverPinOpener opener) { recoverPinOpener() = std::move(opener); }

// The form is built from *controller_, so controller_ has to stay declared before form_ in the
// class. Holding the shared pointer keeps the controller alive as long as the dialog. The owner is
// moved into the form, and for that reason the code below reads the profile back from form_.
AdminPinUnlockDialog::AdminPinUnlockDialog(const ScreenContext& context, SwitcherProfile owner, QWidget* parent)
    : QFrame(parent),
      controller_(context.container->read(securityControllerProvider)),
      form_(std::move(owner), *controller_, *context.l10n) {
  setObjectName(QStringLiteral("adminPinUnlockDialog"));
  const ThemeData& theme = *context.theme;
  const SwitcherProfile& profile = form_.profile();
  const QString name = QString::fromStdString(profile.name);
  auto* header = new PinDialogIdentityHeader(
      theme, {.avatarName = QString::fromStdString(profile.avatarPath.value_or("")),
              .photoUrl = QString::fromStdString(profile.avatarUrl.value_or("")),
              .initialSource = name,
              .icon = appIcon(QStringLiteral("user-cog"), ThemeStyle::color(theme.colors.primary)),
              .name = name,
              .badge = pinDialogPrimaryBadge(theme, QStringLiteral("Admin"))});
  auto* spacer = new QWidget;
  spacer->setFixedHeight(24);
  // Submitting from the field runs the same unlock as the button, and every change of the text is
  // passed to the form as it happens.
  pin_ = makePinEntryField(theme, {.label = QStringLiteral("Enter PIN"),
                                   .hint = QString::fromStdString(form_.hint()),
                                   .maxDigits = form_.maxDigits(),
                                   .onSubmitted = [this] { unlock(); },
                                   .onChanged = [this](const QString& text) { form_.typed(text.toStdString()); }});
  error_ = new PinDialogErrorSlot(theme, Qt::AlignHCenter);
  std::vector<QWidget*> content{header, spacer, pin_, error_};
  if (const RecoverPinOpener& opener = recoverPinOpener()) {
    auto* recover = new QPushButton(QStringLiteral("Recover PIN"));
    recover->setObjectName(QStringLiteral("recoverPinButton"));
    recover->setFlat(true);
    recover->setCursor(Qt::PointingHandCursor);
    setWidgetStyleSheet(recover, QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                                " font-weight: 600; padding: 8px; }")
                                     .arg(ThemeStyle::cssColor(theme.colors.primary)));
    // The context and the opener are captured by value, because the click comes long after the
    // constructor's reference parameters have gone out of scope.
    connect(recover, &QPushButton::clicked, this, [this, context, opener] { opener(this, context, form_.profile().id); });
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 8);
    rowLayout->addStretch(1);
    rowLayout->addWidget(recover);
    content.push_back(row);
  }
  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"),
                                  {.onPressed = [this] { QuellDialog::close(this, QVariant(false)); },
                                   .type = ButtonType::secondary});
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* primary = new CustomButton(theme, QStringLiteral("Unlock"), {.onPressed = [this] { unlock(); }});
  primary->setObjectName(QStringLiteral("unlockButton"));
  content.push_back(pinDialogButtonRow(cancel, primary));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PinDialogShell(theme, content));
}

// The dialog may end without any answer, so the callback gets an optional. answeredTrue reduces it
// to a plain bool, and done is tested first because the caller may pass an empty function.
QuellDialogOverlay* AdminPinUnlockDialog::open(QWidget* host, const ScreenContext& context, SwitcherProfile owner,
                                               std::function<void(bool)> done) {
  return openPinDialog(host, new AdminPinUnlockDialog(context, std::move(owner)), false,
                       [done = std::move(done)](std::optional<QVariant> answer) {
                         if (done) done(answeredTrue(answer));
                       });
}

// Submits the text the field holds at this moment, not what the change callback last reported.
// After a failure the digits are left in the field.
void AdminPinUnlockDialog::unlock() {
  if (form_.submit(pin_->text().toStdString())) {
    QuellDialog::close(this, QVariant(true));
    return;
  }
  // The slot is set on every failed try, with nullopt when the form has no message, so that it
  // follows the form's present state and not an earlier one.
  error_->setMessage(form_.error() ? std::optional<QString>(QString::fromStdString(*form_.error())) : std::nullopt);
}

}  // namespace quellix::app
