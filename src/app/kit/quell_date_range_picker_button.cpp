#include "app/kit/quell_date_range_picker_button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QuellDateRangePickerButton::QuellDateRangePickerButton(const ThemeData& theme, Options options, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  const Argb outline = theme.colors.outline.value_or(theme.colors.onSurfaceVariant);
  button_ = new QPushButton(options.label);
  button_->setObjectName(QStringLiteral("dateRangeButton"));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setIcon(appIcon(QStringLiteral("calendar"), ThemeStyle::color(theme.colors.primary)));
  button_->setIconSize(QSize(14, 14));
  setWidgetStyleSheet(
      button_, QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                              " border-radius: 12px; padding: 6px 12px; font-size: 11px; font-weight: 500; }")
                   .arg(ThemeStyle::cssColor(theme.colors.onSurface), ThemeStyle::cssColor(withOpacity(outline, 0.5))));
  if (options.onPressed) connect(button_, &QPushButton::clicked, this, options.onPressed);
  row->addWidget(button_);

  if (options.showReset) {
    reset_ = new QToolButton;
    reset_->setObjectName(QStringLiteral("dateRangeReset"));
    reset_->setToolTip(QStringLiteral("Reset to default"));
    reset_->setCursor(Qt::PointingHandCursor);
    reset_->setAutoRaise(true);
    reset_->setIcon(appIcon(QStringLiteral("rotate-ccw"), ThemeStyle::color(withOpacity(theme.colors.primary, 0.7))));
    reset_->setIconSize(QSize(18, 18));
    setWidgetStyleSheet(reset_, QStringLiteral("QToolButton { border: none; border-radius: 8px; padding: 4px; }"
                                               " QToolButton:hover { background: %1; }")
                                    .arg(ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.08))));
    if (options.onReset) connect(reset_, &QToolButton::clicked, this, options.onReset);
    row->addWidget(reset_);
  }
  row->addStretch();
}

}  // namespace quellix::app
