/*
 * Gives the analytics cards their data through keyed async provider families, each callback
 * turning its key into one or more calls on the watched analytics service. Queries that depend on
 * the organisation's calendar first go through detail::analyticsUsesBS and answer loading until it
 * yields a definite true or false; the rest call the service directly. The sales figures are the
 * one case where the service results are reduced further here, by computeSalesKPI. Since a family
 * tells its entries apart by key, a field added to a key splits the entries even when the query
 * ignores it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/analytics_providers.h"
#include "core/screens/reports/analytics_card_keys.h"
#include "core/screens/reports/sales_kpi.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// The figures behind the analytics cards. Each is computed once per key and does not follow
// later postings: a card that appears computes afresh, and a card that goes away releases its
// figures (see app/reports/card_watch.h), so nobody is shown figures older than the card.

namespace detail {
// Whether the organisation keeps a Bikram Sambat calendar; none counts as AD. Loading while the
// organisation itself is.
inline std::optional<bool> analyticsUsesBS(Ref& ref) {
  // The error test comes first: an organisation that failed to load would otherwise have no value
  // either, and the cards would look as if they were still loading. Rethrowing hands the failure
  // to the provider that called.
  const AsyncValue<std::optional<Organization>>& organization = ref.watch(organizationProvider);
  if (organization.hasError()) std::rethrow_exception(organization.error());
  const std::optional<Organization>* value = organization.valueOrNull();
  if (value == nullptr) return std::nullopt;
  // Two layers of absence meet here. A null pointer above means not loaded yet; a loaded but empty
  // optional means there is no organisation, which gives a definite false, so the callers go on
  // with AD.
  return value->has_value() && (*value)->dateType == DateType::BS;
}
}  // namespace detail

inline const auto profitabilityTrendProvider =
    AsyncProviderFamily<std::vector<ProfitabilityDataPoint>, ProfitabilityTrendKey>(
        "profitabilityTrendProvider",
        [](AsyncRef<std::vector<ProfitabilityDataPoint>>& ref,
           const ProfitabilityTrendKey& key) -> AsyncValue<std::vector<ProfitabilityDataPoint>> {
          const auto service = ref.watch(analyticsServiceProvider);
          const std::optional<bool> useBS = detail::analyticsUsesBS(ref);
          // Tests whether an answer exists, not what it says: an AD organisation gives an optional
          // holding false, which passes this line and reaches the service as false.
          if (!useBS) return AsyncValue<std::vector<ProfitabilityDataPoint>>::loading();
          return service->getProfitabilityTrend(key.orgId, key.period, *useBS);
        });

inline const auto salesKPIProvider = AsyncProviderFamily<SalesKPIData, SalesKPIKey>(
    "salesKPIProvider", [](AsyncRef<SalesKPIData>& ref, const SalesKPIKey& key) -> AsyncValue<SalesKPIData> {
      const auto service = ref.watch(analyticsServiceProvider);
      const std::optional<bool> useBS = detail::analyticsUsesBS(ref);
      if (!useBS) return AsyncValue<SalesKPIData>::loading();
      // Both queries and the average use the same start and end, so the figures describe one
      // period. The product list is cut to 1 because computeSalesKPI reads only its front element.
      return computeSalesKPI(service->getSalesTrend(key.orgId, key.start, key.end, *useBS),
                             service->getTopSellingProducts(key.orgId, key.start, key.end, 1), key.start, key.end);
    });

inline const auto topSellingProductsProvider = AsyncProviderFamily<std::vector<TopPerformer>, TopPerformersKey>(
    "topSellingProductsProvider",
    [](AsyncRef<std::vector<TopPerformer>>& ref, const TopPerformersKey& key) -> AsyncValue<std::vector<TopPerformer>> {
      // The ends go on as optionals, start before end, although the key declares end first; both
      // have the same type, so a swap would still compile.
      return ref.watch(analyticsServiceProvider)->getTopSellingProducts(key.orgId, key.start, key.end);
    });

inline const auto topCustomersProvider = AsyncProviderFamily<std::vector<TopPerformer>, TopPerformersKey>(
    "topCustomersProvider",
    [](AsyncRef<std::vector<TopPerformer>>& ref, const TopPerformersKey& key) -> AsyncValue<std::vector<TopPerformer>> {
      // Only the organisation reaches the query. Two keys that differ just in their range are
      // still separate entries, each computing the same ranking.
      return ref.watch(analyticsServiceProvider)->getTopCustomers(key.orgId);
    });

inline const auto topVendorsProvider = AsyncProviderFamily<std::vector<TopPerformer>, TopPerformersKey>(
    "topVendorsProvider",
    [](AsyncRef<std::vector<TopPerformer>>& ref, const TopPerformersKey& key) -> AsyncValue<std::vector<TopPerformer>> {
      // As with customers, the key's range plays no part in the query.
      return ref.watch(analyticsServiceProvider)->getTopVendors(key.orgId);
    });

inline const auto consolidatedBalancesProvider = AsyncProviderFamily<ConsolidatedBalancesData, std::string>(
    "consolidatedBalancesProvider",
    [](AsyncRef<ConsolidatedBalancesData>& ref, const std::string& orgId) -> AsyncValue<ConsolidatedBalancesData> {
      return ref.watch(analyticsServiceProvider)->getConsolidatedPayablesAndReceivables(orgId);
    });

inline const auto agingReportProvider = AsyncProviderFamily<std::vector<AgingBucket>, AgingReportKey>(
    "agingReportProvider",
    [](AsyncRef<std::vector<AgingBucket>>& ref, const AgingReportKey& key) -> AsyncValue<std::vector<AgingBucket>> {
      // Sales and purchases of one organisation are separate entries, because the invoice type is
      // part of the key.
      return ref.watch(analyticsServiceProvider)->getAgingReport(key.orgId, key.type);
    });

inline const auto financialHealthProvider = AsyncProviderFamily<FinancialHealthData, std::string>(
    "financialHealthProvider",
    [](AsyncRef<FinancialHealthData>& ref, const std::string& orgId) -> AsyncValue<FinancialHealthData> {
      const auto service = ref.watch(analyticsServiceProvider);
      const std::optional<bool> useBS = detail::analyticsUsesBS(ref);
      if (!useBS) return AsyncValue<FinancialHealthData>::loading();
      return service->getFinancialHealth(orgId, *useBS);
    });

inline const auto inventoryAnalyticsProvider = AsyncProviderFamily<InventoryHealthData, std::string>(
    "inventoryAnalyticsProvider",
    [](AsyncRef<InventoryHealthData>& ref, const std::string& orgId) -> AsyncValue<InventoryHealthData> {
      return ref.watch(analyticsServiceProvider)->getInventoryAnalytics(orgId);
    });

}  // namespace quellix
