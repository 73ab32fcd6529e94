/*
 * Turns a set of options into a configured text field, and lays out the dialogs' two buttons in a
 * row. The eye button is made before the field, which takes it as its suffix, but can be wired
 * only afterwards, because its click handler works on the field's input.
 */
#include "app/security/pin_entry_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "app/kit/app_icons.h"
#include "app/kit/custom_text_field.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// Empty text passes, so the field can be cleared. The comparison admits just 0 to 9, while
// QChar::isDigit would also accept the digits of other scripts.
bool allDigits(const QString& text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

CustomTextField* makePinEntryField(const ThemeData& theme, PinEntryFieldOptions options) {
  QToolButton* eye = nullptr;
  if (options.eyeButton) {
    eye = new QToolButton;
    eye->setObjectName(QStringLiteral("pinEyeButton"));
    eye->setAutoRaise(true);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setIconSize({20, 20});
    setWidgetStyleSheet(eye, QStringLiteral("QToolButton { border: none; background: transparent; }"));
  }
  const int maxDigits = options.maxDigits;
  CustomTextField::Options fieldOptions;
  fieldOptions.label = options.label;
  fieldOptions.hint = options.hint;
  fieldOptions.helperText = options.helperText;
  fieldOptions.obscure = true;
  fieldOptions.keyboard = CustomTextField::KeyboardKind::number;
  fieldOptions.suffix = eye;
  fieldOptions.autofocus = options.autofocus;
  fieldOptions.alignment = options.alignment;
  // A bad edit is refused whole by returning the earlier text: with a limit of 6, pasting 7 digits
  // into an empty field leaves it empty instead of keeping the first 6. The limit is copied into
  // the lambda because the filter outlives `options`.
  fieldOptions.inputFilters = {[maxDigits](const QString& before, const QString& after) {
    if (!allDigits(after)) return before;
    if (maxDigits > 0 && after.size() > maxDigits) return before;
    return after;
  }};
  fieldOptions.onChanged = std::move(options.onChanged);
  if (options.validator) fieldOptions.validator = std::move(options.validator);
  // The typed text is dropped here, as onSubmitted takes no argument; the caller gets the PIN
  // through onChanged or from the field.
  if (options.onSubmitted) fieldOptions.onSubmitted = [submit = std::move(options.onSubmitted)](const QString&) { submit(); };
  auto* field = new CustomTextField(theme, std::move(fieldOptions));
  field->input()->setObjectName(QStringLiteral("pinInput"));
  if (eye) {
    const QColor tint = ThemeStyle::color(theme.colors.onSurfaceVariant);
    // An open eye while the digits are hidden (press to show them), a crossed one while shown.
    const auto showState = [eye, field, tint] {
      const bool hidden = field->input()->echoMode() == QLineEdit::Password;
      eye->setIcon(appIcon(hidden ? QStringLiteral("eye") : QStringLiteral("eye-off"), tint));
    };
    // Sets the first icon from the field's actual echo mode; later clicks change the mode first
    // and then call this again.
    showState();
    // With the field as context object the connection ends when the field is destroyed, so the
    // handler cannot run on a deleted one.
    QObject::connect(eye, &QToolButton::clicked, field, [field, showState] {
      QLineEdit* input = field->input();
      input->setEchoMode(input->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
      showState();
    });
  }
  return field;
}

QWidget* pinDialogButtonRow(QWidget* cancel, QWidget* primary) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(cancel, 1);
  layout->addWidget(primary, 1);
  return row;
}

}  // namespace quellix::app
