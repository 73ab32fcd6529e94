#include "app/kit/kit_text.h"

#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

void applyKitText(QLabel* label, const TextStyle& style, std::optional<int> weight, Argb colour) {
  QFont font = ThemeStyle::font(style);
  if (weight) font.setWeight(static_cast<QFont::Weight>(*weight));
  label->setFont(font);
  // The application style sheet colours every QLabel; a sheet on the label itself wins over it.
  setWidgetStyleSheet(label, QStringLiteral("color: %1; background: transparent;").arg(ThemeStyle::cssColor(colour)));
}

QLabel* centredPanelMessage(const ThemeData& theme, const QString& message) {
  auto* label = new WrappingLabel(message);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  applyKitText(label, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
  return label;
}

}  // namespace quellix::app
