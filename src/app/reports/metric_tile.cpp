/*
 * Builds one card with a title, an icon badge and a bold figure, and can hand the figure's label
 * back so the caller can read its text later.
 */
#include "app/reports/metric_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/quell_card.h"
#include "app/reports/report_widgets.h"

namespace quellix::app {

QWidget* metricTile(const ThemeData& theme, const QString& title, const QString& value, const QString& icon, Argb accent,
                    QLabel** valueLabel) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* heading = new QHBoxLayout;
  QLabel* titleLabel = reportText(title, theme.textTheme.bodySmall, theme.colors.onSurfaceVariant);
  // A minimum of one pixel lets the layout squeeze a long title in a narrow tile instead of
  // widening the tile.
  titleLabel->setMinimumWidth(1);
  heading->addWidget(titleLabel, 1);
  heading->addWidget(accentBadge(icon, accent));
  column->addLayout(heading);
  QLabel* figure = reportText(value, theme.textTheme.headlineSmall, theme.colors.onSurface, QFont::Bold);
  figure->setWordWrap(true);
  figure->setObjectName(QStringLiteral("metricValue"));
  column->addWidget(figure);
  // The stretch takes the spare height, so title and figure stay at the top when the tile is made
  // taller.
  column->addStretch(1);
  if (valueLabel != nullptr) *valueLabel = figure;
  return new QuellCard(theme, body);
}

}  // namespace quellix::app
