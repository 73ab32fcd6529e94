#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quellix::app {

class CustomTextField;
struct ThemeData;

// The PIN field of the PIN dialogs: digits only, hidden, an optional eye button that shows and
// hides the digits, and an optional limit on the number of digits.
struct PinEntryFieldOptions {
  QString label;
  QString hint;
  QString helperText;
  int maxDigits = 0;  // 0: no limit
  bool eyeButton = true;
  bool autofocus = false;
  Qt::Alignment alignment = Qt::AlignLeft;
  std::function<void()> onSubmitted;
  std::function<void(const QString&)> onChanged;
  // The message shown under the field when it is checked; none when the digits are fine.
  std::function<std::optional<QString>(const QString&)> validator;
};

CustomTextField* makePinEntryField(const ThemeData& theme, PinEntryFieldOptions options);

// Two buttons of equal width, 12 px apart: the dialogs' Cancel and their primary action.
QWidget* pinDialogButtonRow(QWidget* cancel, QWidget* primary);

}  // namespace quellix::app
