#include "core/accounting/dashboard_service.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/chart_period_calendar.h"
#include "core/accounting/read_model_ledgers.h"
#include "core/model/read_model_query.h"
#include "core/formatting/org_date_formatters.h"
#include "core/model/account_group.h"
#include "core/model/ledger.h"

namespace quellix {

namespace {

bool newestFirst(const JournalEntry& a, const JournalEntry& b) {
  if (a.date.microsecondsSinceEpoch() != b.date.microsecondsSinceEpoch()) return a.date.isAfter(b.date);
  return a.id > b.id;
}

// Month to date, per expense ledger name, debit − credit of the ledgers whose sum is above 0, in
// the order the names first appear (by entry record, then line). Each ledger is summed over all
// its lines first, so a credit (the cost of goods a return brought back) lowers its figure as it
// lowers the income statement's. Summed in the database: a month of a busy shop is many
// thousand lines.
std::vector<std::pair<std::string, double>> monthExpenseByLedger(db::Database& db, const std::string& orgId,
                                                                 const LedgerDirectory& ledgers,
                                                                 const DateTime& from, const DateTime& to) {
  ReadModelQuery sums(db,
                      "SELECT l.\"ledgerId\", TOTAL(l.\"debit\" - l.\"credit\"), MIN((e.id << 20) + l.\"_pos\") "
                      "FROM \"JournalEntry\" e JOIN \"JournalEntry_lines\" l ON l.\"_parent\" = e.id "
                      "WHERE e.\"orgId\" = ?1 AND e.\"date\" BETWEEN ?2 AND ?3 AND l.\"ledgerId\" IS NOT NULL "
                      "GROUP BY l.\"ledgerId\"");
  sums.bind(1, orgId).bind(2, from).bind(3, to);
  struct Row {
    int64_t firstSeen;
    double amount;
  };
  std::map<std::string, Row> byName;
  while (sums.next()) {
    const int64_t ledgerId = sums.integer(0);
    // Half a cent or less is what is left of an expense that was wholly taken back.
    if (ledgers.typeOf(ledgerId) != AccountType::expense || !(sums.real(1) > 0.005)) continue;
    const std::string& name = ledgers.ledger(ledgerId)->name;
    auto [at, added] = byName.try_emplace(name, Row{sums.integer(2), 0.0});
    at->second.amount += sums.real(1);
    at->second.firstSeen = std::min(at->second.firstSeen, sums.integer(2));
  }
  std::vector<std::pair<int64_t, std::pair<std::string, double>>> ordered;
  for (auto& [name, row] : byName) ordered.push_back({row.firstSeen, {name, row.amount}});
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, double>> out;
  for (auto& [firstSeen, row] : ordered) out.push_back(std::move(row));
  return out;
}

// A cash or bank ledger by its own or its group's name (case-sensitive); never one whose group
// is missing.
bool isCashOrBank(const Ledger& ledger, const LedgerDirectory& ledgers) {
  const AccountGroup* group = ledgers.group(ledger.groupId);
  if (group == nullptr) return false;
  auto named = [](const std::string& text) {
    return text.find("Cash") != std::string::npos || text.find("Bank") != std::string::npos;
  };
  return named(group->name) || named(ledger.name);
}

}  // namespace

DashboardService::DashboardService(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}

DashboardData DashboardService::getDashboardData(const std::string& orgId, bool useBS) const {
  db::Database& db = storage_->database();
  const DateTime now = storage_->clock().now();
  const DateTime todayStart = now.startOfDay();
  const LedgerDirectory ledgers = LedgerDirectory::load(db, orgId);

  DashboardData data;
  std::vector<JournalEntry> today =
      db.collection<JournalEntry>().filter().orgIdEqualTo(orgId).dateBetween(todayStart, endOfLocalDay(now)).findAll();
  std::sort(today.begin(), today.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.id < b.id; });
  for (const JournalEntry& entry : today) {
    // Entries dated later today than now show in the latest list but not yet in the figures.
    if (entry.date.isAfter(now)) continue;
    bool income = false;
    bool expense = false;
    for (const JournalLine& line : entry.lines) {
      const std::optional<AccountType> type = ledgers.typeOf(line.ledgerId);
      if (type == AccountType::income) {
        data.todayIncome += line.credit - line.debit;
        income = true;
      } else if (type == AccountType::expense) {
        data.todayExpense += line.debit - line.credit;
        expense = true;
      }
    }
    if (income) data.incomeEntries.push_back(entry);
    if (expense) data.expenseEntries.push_back(entry);
  }
  data.todayNet = data.todayIncome - data.todayExpense;
  data.monthExpenseByLedger = monthExpenseByLedger(db, orgId, ledgers, calendarMonthStart(now, useBS), now);

  std::sort(today.begin(), today.end(), newestFirst);
  if (today.size() > static_cast<size_t>(kRecentEntries)) today.resize(kRecentEntries);
  data.recentEntries = std::move(today);
  return data;
}

std::vector<CashFlowPoint> DashboardService::getCashFlow(const std::string& orgId, TimePeriod period,
                                                         bool useBS) const {
  db::Database& db = storage_->database();
  const std::optional<Organization> organization = storage_->getOrganization();
  const OrgDateFormatters formatters(organization ? organization->dateType : DateType::AD);
  const LedgerDirectory ledgers = LedgerDirectory::load(db, orgId);
  std::unordered_map<int64_t, bool> cashOrBank;
  for (const Ledger& ledger : ledgers.ledgers()) {
    if (isCashOrBank(ledger, ledgers)) cashOrBank.emplace(ledger.id, true);
  }

  const std::vector<ChartBucket> buckets = cashFlowBuckets(period, storage_->clock().now(), useBS, formatters);
  std::vector<CashFlowPoint> out;
  std::vector<DateTime> starts;
  for (const ChartBucket& bucket : buckets) {
    out.push_back(CashFlowPoint{bucket.label, 0.0, 0.0});
    starts.push_back(bucket.start);
  }
  if (buckets.empty() || cashOrBank.empty()) return out;
  for (const JournalBucketSum& sum : journalSumsByBucket(db, orgId, starts, buckets.front().start, buckets.back().end)) {
    if (cashOrBank.count(sum.ledgerId) == 0) continue;
    out[static_cast<size_t>(sum.bucket)].inflow += sum.positiveDebit;
    out[static_cast<size_t>(sum.bucket)].outflow += sum.positiveCredit;
  }
  return out;
}

ChangeSource DashboardService::journalSource(const std::string& orgId) const {
  return orgRowChanges<JournalEntry>(storage_, orgId);
}

std::vector<ChangeSource> DashboardService::figureSources(const std::string& orgId) const {
  return {journalSource(orgId), orgRowChanges<Ledger>(storage_, orgId), orgRowChanges<AccountGroup>(storage_, orgId)};
}

ChangeSource DashboardService::activitySource(const std::string& orgId, const ActivityWindow& window) const {
  return [storage = storage_, orgId, window](std::function<void()> onChange) {
    return storage->database()
        .collection<JournalEntry>()
        .filter()
        .orgIdEqualTo(orgId)
        .dateBetween(window.start, window.end)
        .watchLazy(std::move(onChange));
  };
}

Subscription DashboardService::getDashboardDataStream(const std::string& orgId, bool useBS,
                                                      LiveSink<DashboardData> sink) const {
  LiveFeedOptions options;
  options.scheduler = storage_->scheduler();
  options.debounce = kDebounce;
  options.sources = figureSources(orgId);
  return startLiveFeed<DashboardData>(
      std::move(options),
      [storage = storage_, orgId, useBS] { return DashboardService(storage).getDashboardData(orgId, useBS); },
      std::move(sink));
}

Subscription DashboardService::getCashFlowStream(const std::string& orgId, TimePeriod period, bool useBS,
                                                 LiveSink<std::vector<CashFlowPoint>> sink) const {
  LiveFeedOptions options;
  options.scheduler = storage_->scheduler();
  options.sources = {journalSource(orgId)};
  return startLiveFeed<std::vector<CashFlowPoint>>(
      std::move(options),
      [storage = storage_, orgId, period, useBS] {
        return DashboardService(storage).getCashFlow(orgId, period, useBS);
      },
      std::move(sink));
}

ActivityWindow DashboardService::activityWindow() const {
  const DateTime now = storage_->clock().now();
  return ActivityWindow{now.startOfDay().addSeconds(-kActivityWindowSeconds), endOfLocalDay(now)};
}

int64_t DashboardService::getRecentActivitiesCount(const std::string& orgId, const ActivityWindow& window) const {
  return storage_->database()
      .collection<JournalEntry>()
      .filter()
      .orgIdEqualTo(orgId)
      .dateBetween(window.start, window.end)
      .count();
}

std::vector<JournalEntry> DashboardService::getRecentActivities(const std::string& orgId, const ActivityWindow& window,
                                                                const RecentActivityParams& params) const {
  const int64_t size = params.pageSize > 0 ? params.pageSize : 50;
  const int64_t page = std::max(params.page, 1);
  return storage_->database()
      .collection<JournalEntry>()
      .filter()
      .orgIdEqualTo(orgId)
      .dateBetween(window.start, window.end)
      .sortByDateDesc()
      .offset((page - 1) * size)
      .limit(size)
      .findAll();
}

}  // namespace quellix
