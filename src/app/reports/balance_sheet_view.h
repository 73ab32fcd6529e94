#pragma once

#include "app/reports/statement_view_frame.h"
#include "core/accounting/balance_sheet_data.h"
#include "core/screens/reports/statement_models.h"

namespace quellix::app {

// Assets against liabilities and equity as of the report period's last day, with a warning
// when the two sides differ by more than a cent.
class BalanceSheetView : public StatementViewFrame<BalanceSheetData, BalanceSheetModel> {
  Q_OBJECT

 public:
  BalanceSheetView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

 private:
  void fillCard(QVBoxLayout* column, const BalanceSheetModel& model) override;
  QWidget* sectionBlock(const StatementSection& section, bool withNetResult) const;
};

}  // namespace quellix::app
