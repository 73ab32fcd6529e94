/*
 * Leads the owner through the PIN steps as a view on a form object that holds the step, the typed
 * texts and the error. Typing writes straight into the form's strings; submit() and back() move
 * the form, and refresh() copies its state into the widgets, so a change to the form that stays on
 * screen needs a refresh after it. A saved PIN passes through the recovery code dialog to
 * finishSaved(), while a disabled one closes the dialog at once.
 */
#include "app/security/pin_setup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/text_buffer.h"
#include "app/security/current_profile_header.h"
#include "app/security/pin_dialog_error_slot.h"
#include "app/security/pin_dialog_opening.h"
#include "app/security/pin_dialog_shell.h"
#include "app/security/pin_entry_field.h"
#include "app/security/recovery_code_display_dialog.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/recovery_code_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

// The form is built from the two services, so they must stay declared before it. The lasting
// widgets are made once here; what depends on the step is left to the refresh() at the end, which
// needs them all to exist.
PinSetupDialog::PinSetupDialog(const ScreenContext& context, PinDialogMode mode, QWidget* parent)
    : QFrame(parent),
      context_(context),
      controller_(context.container->read(securityControllerProvider)),
      recoveryCodes_(context.container->read(recoveryCodeServiceProvider)),
      form_(mode, *controller_, *recoveryCodes_, *context.l10n) {
  setObjectName(QStringLiteral("pinSetupDialog"));
  const ThemeData& theme = *context.theme;
  auto* header = new CurrentProfileHeader(context, {.badgeText = QString::fromStdString(form_.badgeText()),
                                                    .avatarSize = 64,
                                                    .failureIconSize = 48,
                                                    .iconWithoutProfile = true});
  auto* gap = new QWidget;
  gap->setFixedHeight(24);

  auto* titleRow = new QWidget;
  auto* titleLayout = new QHBoxLayout(titleRow);
  titleLayout->setContentsMargins(0, 0, 0, 16);
  titleLayout->setSpacing(8);
  backArrow_ = new QToolButton;
  backArrow_->setObjectName(QStringLiteral("pinBackButton"));
  backArrow_->setAutoRaise(true);
  backArrow_->setIcon(appIcon(QStringLiteral("arrow-left"), ThemeStyle::color(theme.colors.onSurface)));
  backArrow_->setIconSize({24, 24});
  setWidgetStyleSheet(backArrow_, QStringLiteral("QToolButton { border: none; background: transparent; }"));
  connect(backArrow_, &QToolButton::clicked, this, &PinSetupDialog::back);
  titleLayout->addWidget(backArrow_);
  stepTitle_ = new QLabel;
  stepTitle_->setObjectName(QStringLiteral("pinStepTitle"));
  stepTitle_->setTextFormat(Qt::PlainText);
  applyKitText(stepTitle_, theme.textTheme.titleSmall, 600, theme.colors.onSurface);
  titleLayout->addWidget(stepTitle_, 1);

  const QString note = form_.showsDigitsNote() ? qtText(context.l10n->pinMustBeDigits()) : QString();
  // Ties a field to one of the form's own strings. The reference is kept in onChanged, so the
  // string must stay in place as long as the field can report changes; in return submit() has no
  // text to collect.
  const auto field = [&](std::string& text) {
    return makePinEntryField(theme, {.hint = QStringLiteral("******"),
                                     .helperText = note,
                                     .maxDigits = 6,
                                     .eyeButton = false,
                                     .autofocus = true,
                                     .alignment = Qt::AlignHCenter,
                                     .onSubmitted = [this] { submit(); },
                                     .onChanged = [&text](const QString& typed) { text = typed.toStdString(); }});
  };
  current_ = field(form_.currentPin());
  newPin_ = field(form_.newPin());
  confirmation_ = field(form_.confirmation());
  // The order of the pages matters, because refresh() picks them by number: 0 is the current PIN,
  // 1 the new one, 2 the confirmation.
  fields_ = new QStackedWidget;
  fields_->addWidget(current_);
  fields_->addWidget(newPin_);
  fields_->addWidget(confirmation_);
  error_ = new PinDialogErrorSlot(theme, Qt::AlignLeft);
  auto* gapBeforeButtons = new QWidget;
  gapBeforeButtons->setFixedHeight(24);
  // Stays empty until refresh() has rebuildButtons() fill it.
  buttonHolder_ = new QWidget;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new PinDialogShell(theme, {header, gap, titleRow, fields_, error_, gapBeforeButtons, buttonHolder_}));
  refresh();
}

QuellDialogOverlay* PinSetupDialog::open(QWidget* host, const ScreenContext& context, PinDialogMode mode,
                                         std::function<void(bool)> done) {
  return openPinDialog(host, new PinSetupDialog(context, mode), false,
                       [done = std::move(done)](std::optional<QVariant> answer) {
                         if (done) done(answeredTrue(answer));
                       });
}

// Gives null when the stack shows no page of this type, hence the check in submit().
CustomTextField* PinSetupDialog::shownField() const { return qobject_cast<CustomTextField*>(fields_->currentWidget()); }

// Lets the form judge the current step and acts on the outcome; the form already has the typed
// text through the fields' onChanged.
void PinSetupDialog::submit() {
  switch (form_.submit()) {
    case PinSetupForm::Outcome::stay:
    case PinSetupForm::Outcome::advanced:
      // Both outcomes need the same work: a refused entry shows its error, an accepted one the
      // next field. The focus is set after the refresh, because the visible field may have changed
      // by then.
      refresh();
      if (CustomTextField* field = shownField()) field->input()->setFocus();
      return;
    case PinSetupForm::Outcome::saved:
      // Drops the provider's cached value, which the save may have made stale. It is done before
      // the recovery code appears, so readers need not wait until that dialog is closed.
      context_.container->invalidate(isPinEnabledProvider);
      refresh();
      // This dialog stays open under the recovery code and ends when that one reports back. The
      // guarded pointer covers the case that this dialog is destroyed in the meantime.
      RecoveryCodeDisplayDialog::open(this, context_, QString::fromStdString(form_.recoveryCode()),
                                      [self = QPointer<PinSetupDialog>(this)] {
                                        if (self) self->finishSaved();
                                      });
      return;
    case PinSetupForm::Outcome::disabled: {
      context_.container->invalidate(isPinEnabledProvider);
      form_.finish();
      // The window and the text are fetched before closing, because the dialog may not outlive the
      // close. The toast goes to the window for the same reason.
      QWidget* window = this->window();
      const QString message = qtText(context_.l10n->pinDisabledSuccess());
      QuellDialog::close(this, QVariant(true));
      showAppToast(window, message, {.type = ToastType::success});
      return;
    }
  }
}

// Second half of a save, run once the recovery code dialog has closed. As when disabling, whatever
// the toast needs is taken from the dialog before it closes.
void PinSetupDialog::finishSaved() {
  form_.finish();
  QWidget* window = this->window();
  const QString message = qtText(form_.mode() == PinDialogMode::change ? context_.l10n->pinChangedSuccess()
                                                                        : context_.l10n->pinSetSuccess());
  QuellDialog::close(this, QVariant(true));
  showAppToast(window, message, {.type = ToastType::success});
}

void PinSetupDialog::back() {
  // Has to be noted first, since the form's back() changes the step.
  const bool leavesConfirmation = form_.step() == PinSetupForm::Step::confirm;
  form_.back();
  // Empties the confirmation field when the user leaves it, so that the repeat is typed afresh;
  // the other fields are not touched here.
  if (leavesConfirmation) confirmation_->buffer()->setText(QString());
  refresh();
}

// Brings the widgets in line with the form. It can be called repeatedly, as it sets each value
// anew and adds nothing to the earlier state.
void PinSetupDialog::refresh() {
  const bool disabling = form_.mode() == PinDialogMode::disable;
  // The step's numeric value serves as the page number, so the enum's order must match the order
  // in which the pages were added: the confirmation step has to be 2. Disabling asks for the
  // current PIN alone and therefore stays on page 0.
  fields_->setCurrentIndex(disabling ? 0 : static_cast<int>(form_.step()));
  stepTitle_->setText(QString::fromStdString(form_.stepTitle()));
  backArrow_->setVisible(form_.showsBackArrow());
  error_->setMessage(form_.error() ? std::optional<QString>(QString::fromStdString(*form_.error())) : std::nullopt);
  rebuildButtons();
}

// Replaces both buttons, since label, icon, style and loading state are given to a button when it
// is made. primary_ points to a new button after each refresh, so a pointer obtained earlier from
// primaryButton() should not be kept.
void PinSetupDialog::rebuildButtons() {
  const ThemeData& theme = *context_.theme;
  QLayout* holder = emptiedLayout(buttonHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  auto* cancel = new CustomButton(theme, qtText(context_.l10n->cancel()),
                                  {.onPressed = form_.busy() ? std::function<void()>()
                                                             : [this] { QuellDialog::close(this, QVariant(false)); },
                                   .type = ButtonType::secondary});
  cancel->setObjectName(QStringLiteral("cancelButton"));
  CustomButton::Options primary{.onPressed = [this] { submit(); }, .loading = form_.busy()};
  // A step that saves gets the save icon and the success look; on other steps the button keeps its
  // plain options.
  if (form_.primaryIsSave()) {
    primary.icon = appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary));
    primary.success = true;
  }
  primary_ = new CustomButton(theme, QString::fromStdString(form_.primaryLabel()), std::move(primary));
  primary_->setObjectName(QStringLiteral("primaryButton"));
  holder->addWidget(pinDialogButtonRow(cancel, primary_));
}

}  // namespace quellix::app
