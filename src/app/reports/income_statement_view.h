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

// Revenue and expenses of the report period with the net result. Follows the period, the
// journal, the currency and the calendar.
class IncomeStatementView : public QWidget {
  Q_OBJECT

 public:
  IncomeStatementView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  // What is shown; none while loading or failed.
  const std::optional<IncomeStatementModel>& model() const { return model_; }

 private:
  void refresh();

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_;
  std::optional<IncomeStatementModel> model_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
