#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/screens/reports/statement_models.h"
#include "core/state/state.h"

namespace quellix::app {

class AsyncFace;
class StatementTable;

// The ledgers' current balances in debit and credit columns, whatever the report period.
class TrialBalanceView : public QWidget {
  Q_OBJECT

 public:
  TrialBalanceView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  const std::optional<TrialBalanceModel>& model() const { return model_; }
  StatementTable* table() const { return table_; }

 private:
  void refresh();

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_;
  StatementTable* table_ = nullptr;
  std::optional<TrialBalanceModel> model_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
