#pragma once

#include <QWidget>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

namespace quellix::app {

class AnalyticsTabs;

// The page of "/analytics": the analytics cards on four tabs with a range of days of its own.
class AnalyticsScreen : public QWidget {
  Q_OBJECT

 public:
  AnalyticsScreen(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AnalyticsTabs* analytics() const { return analytics_; }

 private:
  AnalyticsTabs* analytics_;
};

}  // namespace quellix::app
