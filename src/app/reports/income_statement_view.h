#pragma once

#include "app/reports/statement_view_frame.h"
#include "core/accounting/income_statement_data.h"
#include "core/screens/reports/statement_models.h"

namespace quellix::app {

// Revenue and expenses of the report period with the net result. Follows the period, the
// journal, the currency and the calendar.
class IncomeStatementView : public StatementViewFrame<IncomeStatementData, IncomeStatementModel> {
  Q_OBJECT

 public:
  IncomeStatementView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

 private:
  void fillCard(QVBoxLayout* column, const IncomeStatementModel& model) override;
};

}  // namespace quellix::app
