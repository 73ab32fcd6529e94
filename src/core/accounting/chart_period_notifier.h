#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/accounting/chart_period.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {

// The remembered period of one chart: read from the preferences when built (and again when the
// preferences provider is replaced), changed by the chart's period selector.
template <typename E>
class ChartPeriodNotifier : public Notifier<E> {
 public:
  // Takes effect at once; then the choice is written to the preferences. A failed write keeps
  // the new period for this run of the program only.
  void setPeriod(E period) {
    if (this->state() != period) this->setState(period);
    try {
      this->ref().read(sharedPreferencesProvider)->setString(key(), std::string(enumName(period)));
    } catch (const Error& e) {
      Logger::warning(std::string("Chart period not saved: ") + e.what());
    }
  }

 protected:
  E build(Ref& ref) override {
    const std::shared_ptr<Preferences>& preferences = ref.watch(sharedPreferencesProvider);
    return chartPeriodFromStoredName<E>(preferences->getString(key()));
  }
  virtual std::string_view key() const = 0;
};

class CashFlowChartPeriodNotifier final : public ChartPeriodNotifier<TimePeriod> {
 protected:
  std::string_view key() const override { return kCashFlowChartPeriodKey; }
};

class ProfitabilityChartPeriodNotifier final : public ChartPeriodNotifier<AnalyticsTimePeriod> {
 protected:
  std::string_view key() const override { return kProfitabilityChartPeriodKey; }
};

inline const auto cashFlowChartPeriodProvider = NotifierProvider<CashFlowChartPeriodNotifier>("cashFlowChartPeriodProvider");
inline const auto profitabilityChartPeriodProvider =
    NotifierProvider<ProfitabilityChartPeriodNotifier>("profitabilityChartPeriodProvider");

}  // namespace quellix
