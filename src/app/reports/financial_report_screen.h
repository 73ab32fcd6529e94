#pragma once

#include <QWidget>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class StatementTabs;

// The page of "/reports": the income statement, the balance sheet and the trial balance on
// tabs, for the application's report period.
class FinancialReportScreen : public QWidget {
  Q_OBJECT

 public:
  FinancialReportScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                        QWidget* parent = nullptr);

  StatementTabs* statements() const { return statements_; }

 private:
  StatementTabs* statements_;
};

}  // namespace quellix::app
