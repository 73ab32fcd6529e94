#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/screens/reports/expense_breakdown.h"
#include "core/state/state.h"

class QLabel;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class RefreshWhenShown;

class AsyncFace;
class ExpenseRingChart;

// This month's expenses by ledger as a ring with a legend; beside each other when the card is
// wider than 500 pixels, else the legend below.
class ExpenseBreakdownCard : public QWidget {
  Q_OBJECT

 public:
  ExpenseBreakdownCard(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                       QWidget* parent = nullptr);

  const std::optional<ExpenseBreakdown>& breakdown() const { return breakdown_; }
  bool isWideLayout() const { return wide_; }
  // The legend rows as shown ("Rent", "Rs. 3,000.00 (30.0%)").
  QStringList legendTexts() const;
  // The ring as shown; null while loading, on an error and without expenses.
  ExpenseRingChart* ring() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void layOut();

  ProviderContainer& container_;
  const ThemeData& theme_;
  const AppLocalizations& l10n_;
  AsyncFace* face_ = nullptr;
  std::optional<ExpenseBreakdown> breakdown_;
  bool wide_ = false;
  bool laidOut_ = false;
  std::vector<QLabel*> legend_;
  QPointer<QWidget> ring_;  // the ExpenseRingChart shown
  bool growNext_ = false;
  // Held back while the card is hidden behind other pages.
  RefreshWhenShown* shownRefresh_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
