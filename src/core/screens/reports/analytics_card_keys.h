#pragma once

#include <compare>
#include <optional>
#include <string>

#include "core/accounting/chart_period.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"

namespace quellix {

struct ProfitabilityTrendKey {
  std::string orgId;
  AnalyticsTimePeriod period = AnalyticsTimePeriod::monthly;
  auto operator<=>(const ProfitabilityTrendKey&) const = default;
  bool operator==(const ProfitabilityTrendKey&) const = default;
};

struct SalesKPIKey {
  DateTime end;
  std::string orgId;
  DateTime start;
  auto operator<=>(const SalesKPIKey&) const = default;
  bool operator==(const SalesKPIKey&) const = default;
};

// The rankings' key. Customers and vendors are ranked over all time whatever the range says;
// products only within a range that has both ends.
struct TopPerformersKey {
  std::optional<DateTime> end;
  std::string orgId;
  std::optional<DateTime> start;
  auto operator<=>(const TopPerformersKey&) const = default;
  bool operator==(const TopPerformersKey&) const = default;
};

struct AgingReportKey {
  std::string orgId;
  InvoiceType type = InvoiceType::sale;
  auto operator<=>(const AgingReportKey&) const = default;
  bool operator==(const AgingReportKey&) const = default;
};

}  // namespace quellix
