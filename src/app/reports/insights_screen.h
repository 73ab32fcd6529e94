#pragma once

#include <QWidget>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

class QStackedWidget;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class AnalyticsTabs;
class StatementTabs;
class TabSelectionController;

// The page of "/insights": the analytics cards and the three statements under two top tabs.
// Each half keeps its inner tab and range while the other is shown.
class InsightsScreen : public QWidget {
  Q_OBJECT

 public:
  InsightsScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                 QWidget* parent = nullptr);

  TabSelectionController* mainTabs() const { return mainTabs_; }
  AnalyticsTabs* analytics() const { return analytics_; }
  StatementTabs* reports() const { return reports_; }

 private:
  TabSelectionController* mainTabs_;
  AnalyticsTabs* analytics_;
  StatementTabs* reports_;
};

}  // namespace quellix::app
