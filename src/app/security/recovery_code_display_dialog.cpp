/*
 * Shows a recovery code and lets the user continue only after ticking that it is saved. The
 * constructor stacks the title, warning, code, copy button, checkbox and Continue button, and the
 * rest reacts to clicks. The checkbox leads to setConfirmed(), which switches Continue on or off;
 * Continue closes the dialog, and the callback given to open() runs. Copying is separate from
 * this: it changes the copy button but does not enable Continue.
 */
#include "app/kit/wrapping_label.h"
#include "app/security/recovery_code_display_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/show_app_toast.h"
#include "app/security/pin_dialog_opening.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {
constexpr int kDisplayDialogMaxWidth = 500;
}  // namespace

RecoveryCodeDisplayDialog::RecoveryCodeDisplayDialog(const ScreenContext& context, const QString& code,
                                                     QWidget* parent)
    : QFrame(parent), context_(context), codeText_(code) {
  setObjectName(QStringLiteral("recoveryCodeDisplayDialog"));
  setAttribute(Qt::WA_StyledBackground, true);
  const ThemeData& theme = *context.theme;
  // The selector names this object because a bare QFrame rule would also reach the frames and
  // labels inside, QLabel being a QFrame too.
  setWidgetStyleSheet(this, QStringLiteral("QFrame#recoveryCodeDisplayDialog { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  // Equal maximum and minimum fix the width at 500 px, so the wrapping texts have a known width to
  // break at: 452 px between the side margins.
  setMaximumWidth(kDisplayDialogMaxWidth);
  setMinimumWidth(kDisplayDialogMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(16);
  auto* key = new QLabel;
  key->setPixmap(appIconPixmap(QStringLiteral("key-round"), ThemeStyle::color(theme.colors.primary), 32));
  titleRow->addWidget(key);
  auto* title = new WrappingLabel(QStringLiteral("Save Your Recovery Code"));
  title->setTextFormat(Qt::PlainText);
  applyKitText(title, theme.textTheme.headlineSmall, 700, theme.colors.onSurface);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  column->addSpacing(16);

  auto* warning = new QFrame;
  warning->setObjectName(QStringLiteral("recoveryWarning"));
  setWidgetStyleSheet(
      warning, QStringLiteral("QFrame#recoveryWarning { background: %1; border: 1px solid %2; border-radius: 8px; }")
                   .arg(ThemeStyle::cssColor(withOpacity(theme.colors.error, 0.12)),
                        ThemeStyle::cssColor(withOpacity(theme.colors.error, 0.5))));
  auto* warningRow = new QHBoxLayout(warning);
  warningRow->setContentsMargins(12, 12, 12, 12);
  warningRow->setSpacing(12);
  auto* triangle = new QLabel;
  triangle->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(theme.colors.error), 20));
  warningRow->addWidget(triangle, 0, Qt::AlignTop);
  auto* warningText =
      new WrappingLabel(QStringLiteral("This is the ONLY way to recover your account if you forget your PIN. Keep it safe!"));
  warningText->setTextFormat(Qt::PlainText);
  // Keeps the warning text free of a border and fill of its own, so the tinted box behind it shows
  // through.
  setWidgetStyleSheet(warningText, QStringLiteral("border: none; background: transparent;"));
  applyKitText(warningText, theme.textTheme.bodyMedium, 500, theme.colors.onSurface);
  warningRow->addWidget(warningText, 1);
  column->addWidget(warning);
  column->addSpacing(24);

  auto* codeBox = new QFrame;
  codeBox->setObjectName(QStringLiteral("recoveryCodeBox"));
  setWidgetStyleSheet(
      codeBox, QStringLiteral("QFrame#recoveryCodeBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                   .arg(ThemeStyle::cssColor(theme.colors.surfaceContainer),
                        ThemeStyle::cssColor(withOpacity(theme.colors.onSurfaceVariant, 0.2))));
  auto* codeColumn = new QVBoxLayout(codeBox);
  codeColumn->setContentsMargins(16, 20, 16, 20);
  code_ = new QLabel(code);
  code_->setObjectName(QStringLiteral("recoveryCode"));
  // The code is shown character by character as given; Qt's automatic format detection could
  // otherwise take some text for markup.
  code_->setTextFormat(Qt::PlainText);
  code_->setAlignment(Qt::AlignCenter);
  // Lets the user select the code by mouse as a second way to copy it.
  code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A fixed-pitch font gives each character the same width, and the extra 2 px between them make
  // the code easier to read and copy by hand.
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(24);
  mono.setBold(true);
  mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  code_->setFont(mono);
  // Sets the colour but no font property, so that the font chosen above stays in force.
  setWidgetStyleSheet(code_, QStringLiteral("border: none; background: transparent; color: %1;")
                                 .arg(ThemeStyle::cssColor(theme.colors.onSurface)));
  codeColumn->addWidget(code_);
  column->addWidget(codeBox);
  column->addSpacing(16);

  copy_ = new QPushButton(QStringLiteral("Copy Code"));
  copy_->setObjectName(QStringLiteral("copyCodeButton"));
  copy_->setFlat(true);
  copy_->setCursor(Qt::PointingHandCursor);
  copy_->setIcon(appIcon(QStringLiteral("copy"), ThemeStyle::color(theme.colors.primary)));
  setWidgetStyleSheet(copy_,
                      QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-weight: 600;"
                                     " padding: 8px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.primary)));
  connect(copy_, &QPushButton::clicked, this, &RecoveryCodeDisplayDialog::copyCode);
  column->addWidget(copy_, 0, Qt::AlignHCenter);
  column->addSpacing(24);
  auto* divider = new QFrame;
  // A frame one pixel high, filled by its background, serves as the line.
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider,
                      QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.5))));
  column->addWidget(divider);
  column->addSpacing(16);

  confirm_ = new QCheckBox(QStringLiteral("I have securely saved this recovery code"));
  confirm_->setObjectName(QStringLiteral("savedConfirmation"));
  setWidgetStyleSheet(
      confirm_,
      QStringLiteral("QCheckBox { font-weight: 500; color: %1; }").arg(ThemeStyle::cssColor(theme.colors.onSurface)));
  // Comparing with Qt::Checked turns the three-valued state into a yes or no; a partly checked
  // state would count as not confirmed.
  connect(confirm_, &QCheckBox::stateChanged, this,
          [this](int state) { setConfirmed(state == Qt::Checked); });
  column->addWidget(confirm_);
  column->addSpacing(16);

  continue_ = new CustomButton(theme, QStringLiteral("Continue"),
                               {.onPressed = [this] { QuellDialog::close(this, QVariant(true)); }});
  continue_->setObjectName(QStringLiteral("continueButton"));
  // Matches the checkbox, which starts unticked. stateChanged fires only on a change, so nothing
  // else would disable the button at the start.
  continue_->setEnabled(false);
  column->addWidget(continue_);
}

// The answer is ignored: `done` hears that the dialog has closed, not how. PinSetupDialog relies
// on this call to finish a saved PIN, so leaving it out would keep that dialog open.
QuellDialogOverlay* RecoveryCodeDisplayDialog::open(QWidget* host, const ScreenContext& context, const QString& code,
                                                    std::function<void()> done) {
  QuellDialogOverlay* overlay = openPinDialog(host, new RecoveryCodeDisplayDialog(context, code), false,
                                              [done = std::move(done)](std::optional<QVariant>) {
                                                if (done) done();
                                              });
  return overlay;
}

void RecoveryCodeDisplayDialog::copyCode() {
  // Takes the string kept from the constructor, not the label's text, so a change to how the code
  // is displayed would not alter what is copied.
  QApplication::clipboard()->setText(codeText_);
  copied_ = true;
  // The button keeps this text and the check mark for as long as the dialog is open; another click
  // copies the code again.
  copy_->setText(QStringLiteral("Copied to Clipboard"));
  copy_->setIcon(appIcon(QStringLiteral("check"), ThemeStyle::color(context_.theme->colors.primary)));
  showAppToast(this, QStringLiteral("Recovery code copied to clipboard"),
               {.type = ToastType::info, .duration = std::chrono::milliseconds(2000)});
}

// Serves both the checkbox's signal and direct calls. setConfirmed(true) on an unticked box calls
// setChecked, whose signal enters here again; the box now matches, so the inner call just enables
// Continue and the outer one repeats that without effect. When the user ticks the box, it matches
// from the start and setChecked is skipped.
void RecoveryCodeDisplayDialog::setConfirmed(bool confirmed) {
  if (confirm_->isChecked() != confirmed) confirm_->setChecked(confirmed);
  continue_->setEnabled(confirmed);
}

}  // namespace quellix::app
