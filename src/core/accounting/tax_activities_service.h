#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/read_model_feed.h"
#include "core/accounting/tax_activities_query.h"
#include "core/accounting/tax_activities_summary.h"
#include "core/model/tax_entry.h"
#include "core/state/change_source.h"
#include "core/storage/local_storage_service.h"
#include "core/util/subscription.h"

namespace quellix {

// The tax report: one row per taxed invoice and expense of the organisation, newest first, and
// its summary. A cancelled invoice or expense is left out: its void took the tax back.
class TaxActivitiesService {
 public:
  static constexpr std::chrono::milliseconds kDebounce{300};

  explicit TaxActivitiesService(std::shared_ptr<LocalStorageService> storage);

  // One computation of the rows: documents whose tax is above 0, dated after one second before
  // `startDate` and before the midnight that ends `endDate`'s local day, when those are given.
  std::vector<TaxEntry> getTaxEntries(const TaxActivitiesQuery& query) const;
  TaxSummary getTaxSummary(const TaxActivitiesQuery& query) const { return summarizeTaxEntries(getTaxEntries(query)); }

  // Live forms: computed at once and again 300 ms after the last change of the organisation's
  // taxed invoices or expenses, until the subscription ends.
  Subscription getTaxEntriesStream(const TaxActivitiesQuery& query, LiveSink<std::vector<TaxEntry>> sink) const;
  Subscription getTaxSummaryStream(const TaxActivitiesQuery& query, LiveSink<TaxSummary> sink) const;

  // The changes the report follows: the organisation's invoices and expenses with tax.
  std::vector<ChangeSource> changeSources(const std::string& orgId) const;

 private:
  LiveFeedOptions feedOptions(const std::string& orgId) const;

  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace quellix
