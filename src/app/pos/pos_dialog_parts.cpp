#include "app/pos/pos_dialog_parts.h"
#include "core/screens/pos/shown_failure_text.h"

#include "app/kit/quell_base_dialog.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QPushButton* PosDialogParts::textButton(const ThemeData& theme, const QString& text) {
  auto* button = new QPushButton(text);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      button,
      QStringLiteral(
          "QPushButton { color: %1; background: transparent; border: none; padding: 8px 14px; font-weight: 600; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary)));
  return button;
}

QPushButton* PosDialogParts::primaryButton(const ThemeData& theme, const QString& text) {
  auto* button = new QPushButton(text);
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      button,
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 9px 18px;"
                     " font-weight: 600; } QPushButton:disabled { background: %3; color: %4; }")
          .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary),
               ThemeStyle::cssColor(theme.colors.surfaceContainer),
               ThemeStyle::cssColor(theme.colors.onSurfaceVariant)));
  return button;
}

QLabel* PosDialogParts::plainLabel(const QString& text, const TextStyle& style, int weight, Argb colour,
                                   QWidget* parent) {
  auto* label = WrappingLabel::unwrapped(text, parent);
  label->setTextFormat(Qt::PlainText);
  QuellBaseDialog::styleText(label, style, weight, colour);
  return label;
}

QString PosDialogParts::errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromStdString(shownFailureText(e));
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

}  // namespace quellix::app
