#pragma once

#include <optional>
#include <string_view>

#include "core/util/enum_info.h"

namespace quellix {

// The period of the dashboard's cash-flow chart.
enum class TimePeriod { weekly, monthly, quarterly, halfYearly };
// The period of the analytics profitability chart.
enum class AnalyticsTimePeriod { weekly, monthly, yearly, halfYearly };

template <>
struct EnumInfo<TimePeriod> {
  static constexpr std::string_view typeName = "TimePeriod";
  static constexpr auto names = std::to_array<std::string_view>({"weekly", "monthly", "quarterly", "halfYearly"});
};

template <>
struct EnumInfo<AnalyticsTimePeriod> {
  static constexpr std::string_view typeName = "AnalyticsTimePeriod";
  static constexpr auto names = std::to_array<std::string_view>({"weekly", "monthly", "yearly", "halfYearly"});
};

// Where each chart's choice is kept across program runs.
inline constexpr std::string_view kCashFlowChartPeriodKey = "chart_cash_flow_time_period";
inline constexpr std::string_view kProfitabilityChartPeriodKey = "chart_profitability_time_period";

// The stored name read back: an exact, case-sensitive match of a value's name, else `monthly`
// (nothing stored, an edited file, or a name of the other chart's periods).
template <typename E>
constexpr E chartPeriodFromStoredName(std::optional<std::string_view> stored) {
  if (stored) {
    if (auto value = tryEnumFromName<E>(*stored)) return *value;
  }
  return E::monthly;
}

}  // namespace quellix
