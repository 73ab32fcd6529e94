#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/accounting/dashboard_cash_flow.h"
#include "core/state/state.h"

class QBarSet;
class QChartView;
class QLabel;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class RefreshWhenShown;

class AsyncFace;
class PeriodChip;

// The dashboard's chart of money into and out of the cash and bank ledgers, per bucket of the
// chosen period (remembered across runs). Follows every posting.
class CashFlowAnalysisCard : public QWidget {
  Q_OBJECT

 public:
  CashFlowAnalysisCard(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                       QWidget* parent = nullptr);

  QLabel* title() const { return title_; }
  PeriodChip* periodChip() const { return chip_; }
  QChartView* chart() const { return chart_; }
  double axisTop() const { return axisTop_; }
  bool showsEmptyState() const { return empty_; }

  static QString periodTitle(TimePeriod period, const AppLocalizations& l10n);
  static QString periodLabel(TimePeriod period);

 private:
  void rebuild();
  // New sums for the buckets shown: the bars and the scale move in place. False if anything
  // else differs (the period, the buckets, an empty chart), which builds the card again.
  bool updateBars(const CashFlowKey& key, const std::vector<CashFlowPoint>& points);

  ProviderContainer& container_;
  const ThemeData& theme_;
  const AppLocalizations& l10n_;
  AsyncFace* face_ = nullptr;
  QLabel* title_ = nullptr;
  PeriodChip* chip_ = nullptr;
  QChartView* chart_ = nullptr;
  QBarSet* inflowBars_ = nullptr;
  QBarSet* outflowBars_ = nullptr;
  std::optional<CashFlowKey> chartKey_;
  QStringList chartLabels_;
  double axisTop_ = 0;
  bool empty_ = false;
  Subscription series_;
  std::optional<CashFlowKey> key_;
  // Held back while the card is hidden behind other pages.
  RefreshWhenShown* shownRefresh_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
