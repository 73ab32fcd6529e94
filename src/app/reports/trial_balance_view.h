#pragma once

#include <vector>

#include "app/reports/statement_view_frame.h"
#include "core/model/ledger.h"
#include "core/screens/reports/statement_models.h"

namespace quellix::app {

class StatementTable;

// The ledgers' current balances in debit and credit columns, whatever the report period.
class TrialBalanceView : public StatementViewFrame<std::vector<Ledger>, TrialBalanceModel> {
  Q_OBJECT

 public:
  TrialBalanceView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  StatementTable* table() const { return table_; }

 private:
  void clearShown() override { table_ = nullptr; }
  void fillCard(QVBoxLayout* column, const TrialBalanceModel& model) override;

  StatementTable* table_ = nullptr;
};

}  // namespace quellix::app
