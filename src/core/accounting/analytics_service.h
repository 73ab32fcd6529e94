#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/analytics_data.h"
#include "core/accounting/chart_period.h"
#include "core/model/enums.h"
#include "core/storage/local_storage_service.h"
#include "core/util/date_time.h"

namespace quellix {

// The figures of the analytics screen, computed on request from one organisation's records:
// nothing is stored and nothing is watched. Sums over invoices and journal lines run in the
// database. "Counted" invoices are those confirmed, paid or partially paid; drafts and
// cancelled invoices never count.
class AnalyticsService {
 public:
  static constexpr int kTopCount = 5;

  explicit AnalyticsService(std::shared_ptr<LocalStorageService> storage);

  // The open (confirmed or partially paid) invoices of `type` by whole days since they fell due
  // (or since their date without a due date), as five buckets of their balance due.
  std::vector<AgingBucket> getAgingReport(const std::string& orgId, InvoiceType type) const;
  ConsolidatedBalancesData getConsolidatedPayablesAndReceivables(const std::string& orgId) const;
  // From the start of the current year (Bikram Sambat year with `useBS`) to now.
  FinancialHealthData getFinancialHealth(const std::string& orgId, bool useBS) const;
  // All time, by party name.
  std::vector<TopPerformer> getTopCustomers(const std::string& orgId) const;
  std::vector<TopPerformer> getTopVendors(const std::string& orgId) const;
  // Sales by product name; the range applies only when both dates are given.
  std::vector<TopPerformer> getTopSellingProducts(const std::string& orgId, std::optional<DateTime> start = std::nullopt,
                                                  std::optional<DateTime> end = std::nullopt,
                                                  int limit = kTopCount) const;
  InventoryHealthData getInventoryAnalytics(const std::string& orgId) const;
  // Sales per day, or per month when the range spans more than 60 days; only days or months
  // with sales, oldest first.
  std::vector<SalesDataPoint> getSalesTrend(const std::string& orgId, const DateTime& start, const DateTime& end,
                                            bool useBS) const;
  // Income and expense of the journal per period bucket, oldest first, empty buckets included.
  std::vector<ProfitabilityDataPoint> getProfitabilityTrend(const std::string& orgId, AnalyticsTimePeriod period,
                                                            bool useBS) const;

 private:
  std::vector<TopPerformer> topParties(const std::string& orgId, InvoiceType type) const;

  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace quellix
