#include "app/kit/kit_text.h"

#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

void applyKitText(QLabel* label, const TextStyle& style, std::optional<int> weight, Argb colour) {
  QFont font = ThemeStyle::font(style);
  if (weight) font.setWeight(static_cast<QFont::Weight>(*weight));
  label->setFont(font);
  setKitTextColour(label, colour);
}

void setKitTextColour(QLabel* label, Argb colour) {
  // A label not yet polished takes its colour in its palette: the application's sheet gives labels
  // no colour of their own, and a sheet per label would be parsed and matched again each time its
  // page is put together. Once polished, the sheet style puts back the palette the label was
  // polished with whenever the label or a parent is restyled, so a later colour goes into a sheet.
  if (label->testAttribute(Qt::WA_WState_Polished)) {
    setWidgetStyleSheet(label, QStringLiteral("color: %1; background: transparent;").arg(ThemeStyle::cssColor(colour)));
    return;
  }
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ThemeStyle::color(colour));
  label->setPalette(palette);
}

QLabel* centredPanelMessage(const ThemeData& theme, const QString& message) {
  auto* label = new WrappingLabel(message);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  applyKitText(label, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurface);
  return label;
}

}  // namespace quellix::app
