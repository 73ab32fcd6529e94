#pragma once

#include <QChartView>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"

class QBarSet;

namespace quellix::app {

// Two bars per bucket (an "in" and an "out" figure), as the profitability and cash-flow charts
// draw them.
struct PairedBars {
  QStringList labels;  // one per bucket
  std::vector<double> first;
  std::vector<double> second;
  Argb firstColour = 0;
  Argb secondColour = 0;
  double axisTop = 0;
  bool valueAxis = false;  // labels on the left, with horizontal grid lines
  std::function<QString(double)> valueLabel;
};

// A chart view on a transparent background, antialiased, without legend or margins, whose
// changes animate over 150 ms.
QChartView* plainChartView(const ThemeData& theme);
// The paired bar chart; the sets are returned for the tooltips.
QChartView* pairedBarChart(const ThemeData& theme, const PairedBars& bars, QBarSet** firstSet = nullptr,
                           QBarSet** secondSet = nullptr);

struct RingSection {
  double value = 0;
  Argb colour = 0;
  QString label;  // drawn on the section; empty for none
  double radius = 0;  // ring thickness in pixels
};
// A ring chart: sections in order, a hole of `hole` pixels' radius, 2 pixels between sections.
QChartView* ringChart(const ThemeData& theme, const std::vector<RingSection>& sections, double hole, int height);

}  // namespace quellix::app
