#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/accounting/chart_period.h"
#include "core/accounting/dashboard_cash_flow.h"
#include "core/accounting/dashboard_data.h"
#include "core/accounting/dashboard_recent_activity.h"
#include "core/accounting/read_model_feed.h"
#include "core/model/journal_entry.h"
#include "core/state/change_source.h"
#include "core/storage/local_storage_service.h"
#include "core/util/subscription.h"

namespace quellix {

// The read model behind the home dashboard: today's income, expenses and net result, the month's
// expenses by ledger, today's entries, the cash-flow chart and the seven-day activity list.
// Nothing is stored; every figure comes from the journal and the chart of accounts, whatever
// the entries' kind (sales, cost of goods, vouchers, expenses, payroll, reversals, closings).
class DashboardService {
 public:
  static constexpr std::chrono::milliseconds kDebounce{500};
  static constexpr int kRecentEntries = 10;
  static constexpr int64_t kActivityWindowSeconds = 518'400;  // six times 24 hours

  explicit DashboardService(std::shared_ptr<LocalStorageService> storage);

  // One computation of the figures, "now" being the clock's time; `useBS` makes the month a
  // Bikram Sambat month.
  DashboardData getDashboardData(const std::string& orgId, bool useBS) const;
  // The cash-flow chart's buckets, oldest first, labelled in the organisation's calendar.
  std::vector<CashFlowPoint> getCashFlow(const std::string& orgId, TimePeriod period, bool useBS) const;

  // Live figures: at once, then 500 ms after the last change of the organisation's journal
  // entries, ledgers or account groups.
  Subscription getDashboardDataStream(const std::string& orgId, bool useBS, LiveSink<DashboardData> sink) const;
  // Live cash flow: at once, and again at once after every change of the journal.
  Subscription getCashFlowStream(const std::string& orgId, TimePeriod period, bool useBS,
                                 LiveSink<std::vector<CashFlowPoint>> sink) const;

  // The activity window as of now.
  ActivityWindow activityWindow() const;
  int64_t getRecentActivitiesCount(const std::string& orgId, const ActivityWindow& window) const;
  // Entries of the window, newest first, page by page; a page past the end is empty.
  std::vector<JournalEntry> getRecentActivities(const std::string& orgId, const ActivityWindow& window,
                                                const RecentActivityParams& params) const;

  // What the figures follow (the journal first), and what the cash flow and the activity list do.
  std::vector<ChangeSource> figureSources(const std::string& orgId) const;
  ChangeSource journalSource(const std::string& orgId) const;
  ChangeSource activitySource(const std::string& orgId, const ActivityWindow& window) const;

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace quellix
