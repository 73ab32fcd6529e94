#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/screens/reports/statement_models.h"
#include "core/state/state.h"

namespace quellix::app {

class AsyncFace;

// Assets against liabilities and equity as of the report period's last day, with a warning
// when the two sides differ by more than a cent.
class BalanceSheetView : public QWidget {
  Q_OBJECT

 public:
  BalanceSheetView(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  AsyncFace* face() const { return face_; }
  const std::optional<BalanceSheetModel>& model() const { return model_; }

 private:
  void refresh();
  QWidget* sectionBlock(const StatementSection& section, bool withNetResult) const;

  ProviderContainer& container_;
  const ThemeData& theme_;
  AsyncFace* face_;
  std::optional<BalanceSheetModel> model_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
