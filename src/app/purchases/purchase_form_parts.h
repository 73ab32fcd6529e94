#pragma once

#include <QString>

#include "app/kit/custom_text_field.h"
#include "app/theme/theme_data.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quellix::app {

// Small pieces the purchase invoice's cards share.
struct PurchaseFormParts {
  // Keeps the leading digits of a typed amount, with at most one point and two decimals.
  static CustomTextField::InputFilter amountFilter();
  // A decimal field for quantities, amounts and rates.
  static CustomTextField* amountField(const ThemeData& theme, const QString& label, const QString& hint,
                                      QWidget* prefix, QWidget* suffix,
                                      std::function<void(const QString&)> onChanged);
  // A number field of a line's row: outlined in the theme's muted colour, which shows in a dark
  // theme as well as a light one, and with less room around the digits, so that a narrow field of
  // the row still reads.
  static void compactNumberField(CustomTextField* field, const ThemeData& theme);
  static QLabel* text(const QString& text, const TextStyle& style, int weight, Argb colour);
  // The semi-bold label above a field.
  static QLabel* fieldLabel(const ThemeData& theme, const QString& text);
  // A column laid out on `host` without margins.
  static QVBoxLayout* column(QWidget* host, int spacing);
  // A small muted label before or after a field's text ("Rs", "%", "pcs").
  static QLabel* affix(const ThemeData& theme, const QString& text);
  // An icon and a bold title, as the cards begin.
  static QWidget* sectionTitle(const ThemeData& theme, const QString& icon, const QString& title);
  // A field-like button that shows a date and asks for another when pressed.
  static QPushButton* dateButton(const ThemeData& theme);
  // Writes `text` into the field unless it shows it already (keeps the caret while typing).
  static void showText(CustomTextField* field, const std::string& text);
};

}  // namespace quellix::app
