#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/reports/card_watch.h"
#include "app/theme/theme_data.h"
#include "core/screens/reports/analytics_card_providers.h"

class QBarSet;
class QChartView;
class QLabel;

namespace quellix::app {

class AsyncFace;
class PeriodChip;

// Income against expense per bucket of the chosen chart period (remembered across runs).
class ProfitabilityChartCard : public QWidget {
  Q_OBJECT

 public:
  ProfitabilityChartCard(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  QLabel* title() const { return title_; }
  PeriodChip* periodChip() const { return chip_; }
  AsyncFace* face() const { return face_; }
  QChartView* chart() const { return chart_; }
  // The left axis's top and the bottom labels of the chart shown; empty without one.
  double axisTop() const { return axisTop_; }
  const QStringList& bucketLabels() const { return labels_; }

 private:
  void rebuild();
  void refreshFigures();
  void showTooltip(QBarSet* set, bool income, bool entered, int index);

  ProviderContainer& container_;
  const ThemeData& theme_;
  QWidget* card_ = nullptr;
  QLabel* title_ = nullptr;
  PeriodChip* chip_ = nullptr;
  AsyncFace* face_ = nullptr;
  QChartView* chart_ = nullptr;
  double axisTop_ = 0;
  QStringList labels_;
  QStringList tooltipHeadings_;
  std::optional<ProfitabilityTrendKey> key_;
  CardWatch<AsyncProvider<std::vector<ProfitabilityDataPoint>>> watch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
