#include "app/reports/analytics_screen.h"

#include <QVBoxLayout>

#include "app/reports/analytics_tabs.h"

namespace quellix::app {

AnalyticsScreen::AnalyticsScreen(ProviderContainer& container, const ThemeData& theme, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AnalyticsScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 0);
  analytics_ = new AnalyticsTabs(container, theme, AnalyticsTabs::Variant::analyticsScreen);
  layout->addWidget(analytics_);
}

}  // namespace quellix::app
