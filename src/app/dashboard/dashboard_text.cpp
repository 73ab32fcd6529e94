#include "app/dashboard/dashboard_text.h"

#include <QLabel>

#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

QFont dashboardFont(const ThemeData& theme, double size, int weight) {
  TextStyle style = theme.textTheme.bodyMedium;
  style.size = size;
  style.weight = weight;
  return ThemeStyle::font(style);
}

QLabel* dashboardErrorLabel(const ThemeData& theme) {
  auto* label = new WrappingLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  applyKitText(label, theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
  return label;
}

}  // namespace quellix::app
