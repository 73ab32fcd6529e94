/*
 * Builds a card with one text field for a recovery code and hands the accepted code to the
 * callback given to open(). Submitting the field and pressing Verify both lead to verify(), which
 * leaves the judgement to the form. The form owns the error state and showError() only copies it
 * into the error box, so a step that may change that state has to call showError() afterwards.
 * Success closes the dialog with a string and Cancel closes it without a value; open() turns these
 * two answers into an optional.
 */
#include "app/kit/wrapping_label.h"
#include "app/security/recovery_code_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/security/pin_dialog_opening.h"
#include "app/security/pin_entry_field.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/security/recovery_code_formatter.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {
// The exact width of the card, as setFixedWidth() sets both bounds. With margins of 24 on each
// side, 400 - 24 - 24 = 352 px are left for the contents.
constexpr int kRecoveryInputMaxWidth = 400;
}  // namespace

// The form is built from *controller_, so controller_ must stay declared before form_ in the
// class: members are initialised in declaration order.
RecoveryCodeInputDialog::RecoveryCodeInputDialog(const ScreenContext& context, std::optional<std::string> userId,
                                                 QWidget* parent)
    : QFrame(parent),
      controller_(context.container->read(securityControllerProvider)),
      form_(*controller_, std::move(userId)) {
  setObjectName(QStringLiteral("recoveryCodeInputDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  const ThemeData& theme = *context.theme;
  // The selector carries the object name because QLabel and the error box are QFrames too; a bare
  // QFrame rule would give them this background and these corners as well.
  setWidgetStyleSheet(this, QStringLiteral("QFrame#recoveryCodeInputDialog { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  setFixedWidth(kRecoveryInputMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("rotate-ccw"), ThemeStyle::color(theme.colors.primary), 28));
  titleRow->addWidget(icon);
  auto* title = new QLabel(QStringLiteral("Enter Recovery Code"));
  title->setTextFormat(Qt::PlainText);
  applyKitText(title, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  column->addSpacing(24);
  auto* intro = new WrappingLabel(QStringLiteral("Please enter the 12-character recovery code you saved during setup."));
  intro->setTextFormat(Qt::PlainText);
  applyKitText(intro, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurfaceVariant);
  column->addWidget(intro);
  column->addSpacing(16);

  CustomTextField::Options options;
  options.label = QStringLiteral("Recovery Code");
  options.hint = QStringLiteral("XXXX-XXXX-XXXX");
  options.inputFilters = {[](const QString& before, const QString& after) {
    return QString::fromStdString(formatRecoveryCodeEdit(before.toStdString(), after.toStdString()));
  }};
  // The handlers reach code_, errorBox_ and errorText_ through `this` when they run. All three are
  // still null here, so nothing may edit or submit the field before the error box below is built.
  options.onChanged = [this](const QString&) {
    // The grouped text always leaves the caret at its end.
    code_->input()->setCursorPosition(static_cast<int>(code_->input()->text().size()));
    // The message belongs to the attempt before this edit. The form is cleared first, since
    // showError() shows whatever the form holds.
    form_.clearError();
    showError();
  };
  options.onSubmitted = [this](const QString&) { verify(); };
  code_ = new CustomTextField(theme, std::move(options));
  code_->input()->setObjectName(QStringLiteral("recoveryCodeInput"));
  column->addWidget(code_);

  errorBox_ = new QFrame;
  errorBox_->setObjectName(QStringLiteral("recoveryErrorBox"));
  setWidgetStyleSheet(errorBox_, QStringLiteral("QFrame#recoveryErrorBox { background: %1; border-radius: 8px; }")
                                     .arg(ThemeStyle::cssColor(withOpacity(theme.colors.error, 0.12))));
  auto* errorRow = new QHBoxLayout(errorBox_);
  errorRow->setContentsMargins(12, 12, 12, 12);
  errorRow->setSpacing(8);
  auto* errorIcon = new QLabel;
  errorIcon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error), 20));
  errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
  errorText_ = new WrappingLabel;
  errorText_->setObjectName(QStringLiteral("recoveryError"));
  errorText_->setTextFormat(Qt::PlainText);
  applyKitText(errorText_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
  errorRow->addWidget(errorText_, 1);
  column->addSpacing(12);
  column->addWidget(errorBox_);
  column->addSpacing(24);

  cancel_ = new CustomButton(theme, QStringLiteral("Cancel"),
                             {.onPressed = [this] { QuellDialog::close(this); }, .type = ButtonType::secondary});
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  auto* primary = new CustomButton(theme, QStringLiteral("Verify"), {.onPressed = [this] { verify(); }});
  primary->setObjectName(QStringLiteral("verifyButton"));
  column->addWidget(pinDialogButtonRow(cancel_, primary));

  // Comes last because showError() writes to the widgets made above; it also hides the box from
  // the start when the form has no error.
  form_.open();
  showError();
}

QuellDialogOverlay* RecoveryCodeInputDialog::open(QWidget* host, const ScreenContext& context,
                                                  std::optional<std::string> userId,
                                                  std::function<void(std::optional<QString>)> done) {
  return openPinDialog(host, new RecoveryCodeInputDialog(context, std::move(userId)), false,
                       [done = std::move(done)](std::optional<QVariant> answer) {
                         if (!done) return;
                         // Only a string counts as a code. An absent answer, as after Cancel, or a
                         // value of another type reaches the callback as nullopt.
                         if (answer && answer->typeId() == QMetaType::QString) {
                           done(answer->toString());
                         } else {
                           done(std::nullopt);
                         }
                       });
}

void RecoveryCodeInputDialog::verify() {
  // The form returns the code to pass on, and that string is used rather than the field's own
  // text. On refusal it returns nothing and showError() shows the reason it kept.
  if (std::optional<std::string> accepted = form_.verify(code_->text().toStdString())) {
    QuellDialog::close(this, QVariant(QString::fromStdString(*accepted)));
    return;
  }
  showError();
}

// Asks isHidden() and not isVisible(): the latter is also false while the dialog itself is not on
// screen, which would hide an error that is already set.
QString RecoveryCodeInputDialog::errorText() const { return errorBox_->isHidden() ? QString() : errorText_->text(); }

void RecoveryCodeInputDialog::showError() {
  errorText_->setText(QString::fromStdString(form_.error().value_or("")));
  // Visibility follows the presence of an error, not its wording, so an error with empty text
  // would still show the box.
  errorBox_->setVisible(form_.error().has_value());
}

}  // namespace quellix::app
