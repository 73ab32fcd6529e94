/*
 * Builds and styles the small widgets that the purchase page is put together from, as static
 * functions that keep no state between calls. The labels made here go through one text helper, so
 * they share the same plain text handling, fonts and colours. New widgets are returned without a
 * parent, and the layout or card they are added to takes them over. Amount fields join an input
 * filter with the caller's callback, and showText carries stored text back into a field.
 */
#include "app/purchases/purchase_form_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/purchases/purchase_form_numbers.h"

namespace quellix::app {

// The text before the edit is ignored: the result is cut from the edited text alone, so a pasted
// text is trimmed by the same rule as a single key press.
CustomTextField::InputFilter PurchaseFormParts::amountFilter() {
  return [](const QString&, const QString& after) {
    return QString::fromStdString(PurchaseFormNumbers::typedAmountPrefix(after.toStdString()));
  };
}

CustomTextField* PurchaseFormParts::amountField(const ThemeData& theme, const QString& label, const QString& hint,
                                                QWidget* prefix, QWidget* suffix,
                                                std::function<void(const QString&)> onChanged) {
  CustomTextField::Options options;
  options.label = label;
  options.hint = hint;
  options.keyboard = CustomTextField::KeyboardKind::number;
  options.prefix = prefix;
  options.suffix = suffix;
  options.inputFilters = {amountFilter()};
  options.onChanged = std::move(onChanged);
  options.dense = true;
  return new CustomTextField(theme, std::move(options));
}

void PurchaseFormParts::compactNumberField(CustomTextField* field, const ThemeData& theme) {
  // The frame is found by its object name. A field without such a frame goes without the outline,
  // and its input still gets the style below.
  if (auto* box = field->findChild<QFrame*>(QStringLiteral("textFieldBox"))) {
    setWidgetStyleSheet(
        box, QStringLiteral("QFrame#textFieldBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                 .arg(ThemeStyle::cssColor(theme.colors.surface),
                      ThemeStyle::cssColor(withOpacity(theme.colors.onSurfaceVariant, 0.6))));
  }
  // The input's own border is made transparent, so that only the outline of the box around it is
  // seen.
  setWidgetStyleSheet(field->input(),
                      QStringLiteral("QLineEdit { border-color: transparent; padding: 8px 10px; color: %1; }")
                          .arg(ThemeStyle::cssColor(theme.colors.onSurface)));
}

QLabel* PurchaseFormParts::text(const QString& text, const TextStyle& style, int weight, Argb colour) {
  auto* label = WrappingLabel::unwrapped(text);
  // Without this, Qt guesses the format, and a name or translation that looks like HTML would be
  // drawn as rich text instead of as it is written.
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QLabel* PurchaseFormParts::fieldLabel(const ThemeData& theme, const QString& label) {
  return text(label, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
}

QVBoxLayout* PurchaseFormParts::column(QWidget* host, int spacing) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QLabel* PurchaseFormParts::affix(const ThemeData& theme, const QString& text) {
  QLabel* label = PurchaseFormParts::text(text, theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant);
  label->setContentsMargins(12, 0, 4, 0);
  return label;
}

QWidget* PurchaseFormParts::sectionTitle(const ThemeData& theme, const QString& icon, const QString& title) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* picture = new QLabel;
  picture->setPixmap(appIconPixmap(icon, ThemeStyle::color(theme.colors.primary), 20));
  layout->addWidget(picture);
  layout->addWidget(text(title, theme.textTheme.titleMedium, 700, theme.colors.onSurface));
  // The stretch takes the spare width, which keeps the icon and the title together at the start of
  // the row.
  layout->addStretch(1);
  return row;
}

QPushButton* PurchaseFormParts::dateButton(const ThemeData& theme) {
  auto* button = new QPushButton;
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(appIcon(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  setWidgetStyleSheet(button,
                      QStringLiteral("QPushButton { text-align: left; padding: 9px 12px; background: %1; color: %2;"
                                     " border: 1px solid %3; border-radius: 12px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(theme.colors.onSurface),
                               ThemeStyle::cssColor(withOpacity(theme.divider, 0.2))));
  return button;
}

void PurchaseFormParts::showText(CustomTextField* field, const std::string& text) {
  const QString wanted = QString::fromStdString(text);
  // The page calls this from the field's own change callback too. There the texts already agree
  // and nothing is written, while a restored draft or a blanked form differs and replaces the
  // text.
  if (field->buffer()->text() != wanted) field->buffer()->setText(wanted);
}

}  // namespace quellix::app
