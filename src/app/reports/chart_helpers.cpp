#include "app/reports/chart_helpers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>

#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QChartView* plainChartView(const ThemeData& theme) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  // The top value label is centred on the top grid line: half of it lies above the plot, and
  // needs that room inside the view.
  chart->setMargins(QMargins(0, 8, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setAnimationOptions(QChart::SeriesAnimations);
  chart->setAnimationDuration(150);
  auto* view = new QChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  setWidgetStyleSheet(view, QStringLiteral("background: transparent;"));
  view->setFrameShape(QFrame::NoFrame);
  view->setBackgroundBrush(Qt::transparent);
  (void)theme;
  return view;
}

QChartView* pairedBarChart(const ThemeData& theme, const PairedBars& bars, QBarSet** firstSet, QBarSet** secondSet) {
  QChartView* view = plainChartView(theme);
  QChart* chart = view->chart();
  auto* first = new QBarSet(QString());
  auto* second = new QBarSet(QString());
  for (double value : bars.first) *first << value;
  for (double value : bars.second) *second << value;
  first->setColor(ThemeStyle::color(bars.firstColour));
  second->setColor(ThemeStyle::color(bars.secondColour));
  first->setBorderColor(Qt::transparent);
  second->setBorderColor(Qt::transparent);
  auto* series = new QBarSeries;
  series->append(first);
  series->append(second);
  series->setBarWidth(0.5);
  chart->addSeries(series);

  const QColor labelColour = ThemeStyle::color(theme.colors.onSurfaceVariant);
  QFont axisFont = ThemeStyle::font(theme.textTheme.bodySmall);
  axisFont.setPointSizeF(10 * 0.75);
  auto* bottom = new QBarCategoryAxis;
  bottom->append(bars.labels);
  bottom->setGridLineVisible(false);
  bottom->setLineVisible(false);
  bottom->setLabelsColor(labelColour);
  bottom->setLabelsFont(axisFont);
  chart->addAxis(bottom, Qt::AlignBottom);
  series->attachAxis(bottom);

  auto* left = new QCategoryAxis;
  left->setRange(0, bars.axisTop);
  left->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  left->setLineVisible(false);
  left->setLabelsColor(labelColour);
  left->setLabelsFont(axisFont);
  if (bars.valueAxis) {
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
      const double value = bars.axisTop * i / kSteps;
      left->append(bars.valueLabel ? bars.valueLabel(value) : QString::number(value), value);
    }
    left->setGridLineColor(ThemeStyle::color(withOpacity(theme.divider, 0.6)));
  } else {
    left->setLabelsVisible(false);
    left->setGridLineVisible(false);
  }
  chart->addAxis(left, Qt::AlignLeft);
  series->attachAxis(left);
  if (firstSet != nullptr) *firstSet = first;
  if (secondSet != nullptr) *secondSet = second;
  return view;
}

QChartView* ringChart(const ThemeData& theme, const std::vector<RingSection>& sections, double hole, int height) {
  QChartView* view = plainChartView(theme);
  view->setFixedHeight(height);
  QChart* chart = view->chart();
  double outer = 0;
  for (const RingSection& section : sections) outer = std::max(outer, hole + section.radius);
  // The chart sizes pies relative to the plot area; the pixel radii are turned into its shares.
  const double plot = std::max(1.0, static_cast<double>(height));
  auto* series = new QPieSeries;
  series->setPieSize(std::min(1.0, 2 * outer / plot));
  series->setHoleSize(std::min(0.95, 2 * hole / plot));
  for (const RingSection& section : sections) {
    if (!(section.value > 0)) continue;
    QPieSlice* slice = series->append(section.label, section.value);
    slice->setColor(ThemeStyle::color(section.colour));
    slice->setBorderColor(ThemeStyle::color(theme.colors.surface));
    slice->setBorderWidth(2);
    if (!section.label.isEmpty()) {
      slice->setLabelVisible(true);
      slice->setLabelPosition(QPieSlice::LabelInsideNormal);
      slice->setLabelColor(ThemeStyle::color(theme.colors.onPrimary));
      QFont font = ThemeStyle::font(theme.textTheme.bodySmall);
      font.setPixelSize(12);
      font.setBold(true);
      slice->setLabelFont(font);
    }
    // Sections drawn thicker than the thinnest stand out from the ring.
    if (outer > 0) slice->setExplodeDistanceFactor(0);
  }
  chart->addSeries(series);
  return view;
}

}  // namespace quellix::app
