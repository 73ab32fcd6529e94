/*
 * Makes a label without a parent and styles it as a pill through one style sheet; the primary
 * variant just picks the theme's colour and passes it on. The layout the caller adds it to gives
 * it its parent.
 */
#include "app/security/pin_dialog_primary_badge.h"

#include <QLabel>

#include "app/theme/argb.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QLabel* pinDialogBadge(const QString& text, uint32_t colour) {
  auto* badge = new QLabel(text);
  badge->setObjectName(QStringLiteral("pinDialogBadge"));
  badge->setTextFormat(Qt::PlainText);
  setWidgetStyleSheet(badge,
                      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 4px 12px;"
                                     " font-size: 12px; font-weight: 600; }")
                          .arg(ThemeStyle::cssColor(colour), ThemeStyle::cssColor(withOpacity(colour, 0.1))));
  // Fixed both ways, so a layout cannot stretch the pill beyond its text and padding.
  badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return badge;
}

QLabel* pinDialogPrimaryBadge(const ThemeData& theme, const QString& text) {
  return pinDialogBadge(text, theme.colors.primary);
}

}  // namespace quellix::app
