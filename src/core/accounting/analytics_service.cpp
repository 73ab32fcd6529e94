#include "core/accounting/analytics_service.h"

#include <algorithm>
#include <array>

#include "core/accounting/chart_period_calendar.h"
#include "core/accounting/read_model_ledgers.h"
#include "core/accounting/well_known_accounts.h"
#include "core/model/read_model_query.h"
#include "core/model/kept_totals.h"
#include "core/model/product.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

constexpr const char* kCounted = "\"status\" IN ('confirmed', 'paid', 'partiallyPaid')";
constexpr std::array<const char*, 5> kAgingLabels = {"Current", "1-30 Days", "31-60 Days", "61-90 Days", "> 90 Days"};
constexpr int kTrendMonthlyAfterDays = 60;

std::string typeName(InvoiceType type) { return std::string(enumName(type)); }

// A group picked by exact name and type, the first in stored order.
const AccountGroup* findGroup(const std::vector<AccountGroup>& groups, const std::string& name, AccountType type) {
  for (const AccountGroup& group : groups) {
    if (group.name == name && group.type == type) return &group;
  }
  return nullptr;
}

bool inGroup(const Ledger& ledger, const AccountGroup* group) { return group != nullptr && ledger.groupId == group->id; }

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

}  // namespace

AnalyticsService::AnalyticsService(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}

std::vector<AgingBucket> AnalyticsService::getAgingReport(const std::string& orgId, InvoiceType type) const {
  // Whole days since due, truncated toward zero as integer division does in SQLite, so a due date
  // less than a day ago, or still to come, is current.
  ReadModelQuery sums(storage_->database(),
                      "SELECT CASE WHEN days <= 0 THEN 0 WHEN days <= 30 THEN 1 WHEN days <= 60 THEN 2 "
                      "WHEN days <= 90 THEN 3 ELSE 4 END AS b, TOTAL(due) FROM ("
                      "SELECT (?2 - coalesce(\"dueDate\", \"date\")) / 86400000000 AS days, \"balanceDue\" AS due "
                      "FROM \"Invoice\" WHERE \"orgId\" = ?1 AND \"type\" = ?3 "
                      "AND \"status\" IN ('confirmed', 'partiallyPaid')) GROUP BY b");
  sums.bind(1, orgId).bind(2, storage_->clock().now()).bind(3, typeName(type));
  std::vector<AgingBucket> out;
  for (const char* label : kAgingLabels) out.push_back(AgingBucket{label, 0.0});
  while (sums.next()) out[static_cast<size_t>(sums.integer(0))].amount += sums.real(1);
  return out;
}

ConsolidatedBalancesData AnalyticsService::getConsolidatedPayablesAndReceivables(const std::string& orgId) const {
  const LedgerDirectory directory = LedgerDirectory::load(storage_->database(), orgId);
  std::vector<AccountGroup> groups = directory.groups();
  std::sort(groups.begin(), groups.end(), [](const AccountGroup& a, const AccountGroup& b) { return a.id < b.id; });
  const AccountGroup* payable = findGroup(groups, "Accounts Payable", AccountType::liability);
  const AccountGroup* currentLiabilities = findGroup(groups, "Current Liabilities", AccountType::liability);
  const AccountGroup* receivable = findGroup(groups, "Accounts Receivable", AccountType::asset);
  const AccountGroup* currentAssets = findGroup(groups, "Current Assets", AccountType::asset);

  ConsolidatedBalancesData out;
  for (const Ledger& ledger : directory.ledgers()) {
    const double balance = ledger.currentBalance;
    if (balance == 0) continue;
    if (inGroup(ledger, payable)) {
      out.vendorPayables += balance;
    } else if (inGroup(ledger, currentLiabilities)) {
      out.otherPayables += balance;
    }
    if (inGroup(ledger, receivable)) {
      out.customerReceivables += balance;
    } else if (inGroup(ledger, currentAssets)) {
      // Money on hand is no receivable: the ledger named cash and every bank ledger stay out; nor
      // are the goods on hand, which the balance sheet shows as inventory.
      const std::string name = lowered(ledger.name);
      if (name != "cash" && name.find("bank") == std::string::npos && ledger.name != accounts::kInventory) {
        out.otherReceivables += balance;
      }
    }
  }
  out.totalPayables = out.vendorPayables + out.otherPayables;
  out.totalReceivables = out.customerReceivables + out.otherReceivables;
  return out;
}

FinancialHealthData AnalyticsService::getFinancialHealth(const std::string& orgId, bool useBS) const {
  db::Database& db = storage_->database();
  const DateTime now = storage_->clock().now();
  const DateTime yearStart = calendarYearStart(now, useBS);

  // Revenue as the income statement of the same days has it: the income ledgers, so returns are
  // netted and the tax collected for others is not counted; the margin is taken of that figure.
  FinancialHealthData out;
  double expenses = 0;
  const LedgerDirectory ledgers = LedgerDirectory::load(db, orgId);
  for (const JournalBucketSum& sum : journalNetsByBucket(db, orgId, {yearStart}, now)) {
    out.sales += ledgers.income(sum.ledgerId, sum.debit, sum.credit);
    expenses += ledgers.expense(sum.ledgerId, sum.debit, sum.credit);
  }
  out.netProfit = out.sales - expenses;
  out.netMarginPercent = out.sales > 0 ? out.netProfit / out.sales * 100 : 0.0;
  return out;
}

std::vector<TopPerformer> AnalyticsService::topParties(const std::string& orgId, InvoiceType type) const {
  db::Database& db = storage_->database();
  if (KeptTotals::available(db)) {
    // The counted invoices' totals per party, kept as they are written.
    ReadModelQuery kept(db, "SELECT partyName, total FROM \"InvoicePartyTotal\" WHERE orgId = ?1 AND type = ?2 "
                            "ORDER BY total DESC LIMIT ?3");
    kept.bind(1, orgId).bind(2, typeName(type)).bind(3, int64_t{kTopCount});
    std::vector<TopPerformer> out;
    while (kept.next()) out.push_back(TopPerformer{kept.text(0), kept.real(1)});
    return out;
  }
  ReadModelQuery sums(db,
                      std::string("SELECT \"partyName\", TOTAL(\"grandTotal\") AS s FROM \"Invoice\" "
                                  "WHERE \"orgId\" = ?1 AND \"type\" = ?2 AND ") +
                          kCounted + " AND coalesce(\"partyName\", '') <> '' GROUP BY \"partyName\" "
                                     "ORDER BY s DESC LIMIT ?3");
  sums.bind(1, orgId).bind(2, typeName(type)).bind(3, int64_t{kTopCount});
  std::vector<TopPerformer> out;
  while (sums.next()) out.push_back(TopPerformer{sums.text(0), sums.real(1)});
  return out;
}

std::vector<TopPerformer> AnalyticsService::getTopCustomers(const std::string& orgId) const {
  return topParties(orgId, InvoiceType::sale);
}

std::vector<TopPerformer> AnalyticsService::getTopVendors(const std::string& orgId) const {
  return topParties(orgId, InvoiceType::purchase);
}

std::vector<TopPerformer> AnalyticsService::getTopSellingProducts(const std::string& orgId,
                                                                  std::optional<DateTime> start,
                                                                  std::optional<DateTime> end, int limit) const {
  const bool ranged = start && end;
  db::Database& db = storage_->database();
  if (!ranged && KeptTotals::available(db)) {
    // All time: the counted sales' line totals per product, kept as they are written.
    ReadModelQuery kept(db, "SELECT productName, total FROM \"SoldProductTotal\" WHERE orgId = ?1 "
                            "ORDER BY total DESC LIMIT ?2");
    kept.bind(1, orgId).bind(2, int64_t{std::max(limit, 0)});
    std::vector<TopPerformer> out;
    while (kept.next()) out.push_back(TopPerformer{kept.text(0), kept.real(1)});
    return out;
  }
  ReadModelQuery sums(db,
                      std::string("SELECT coalesce(l.\"productName\", 'Unknown') AS n, TOTAL(l.\"lineTotal\") AS s "
                                  "FROM \"Invoice\" i JOIN \"Invoice_items\" l ON l.\"_parent\" = i.id "
                                  "WHERE i.\"orgId\" = ?1 AND i.\"type\" = 'sale' AND i.") +
                          kCounted + (ranged ? " AND i.\"date\" BETWEEN ?2 AND ?3" : "") +
                          " GROUP BY n ORDER BY s DESC LIMIT ?4");
  sums.bind(1, orgId).bind(4, int64_t{std::max(limit, 0)});
  if (ranged) sums.bind(2, *start).bind(3, *end);
  std::vector<TopPerformer> out;
  while (sums.next()) out.push_back(TopPerformer{sums.text(0), sums.real(1)});
  return out;
}

InventoryHealthData AnalyticsService::getInventoryAnalytics(const std::string& orgId) const {
  ReadModelQuery counts(storage_->database(),
                        "SELECT coalesce(SUM(CASE WHEN \"currentStock\" <= 0 THEN 1 ELSE 0 END), 0), "
                        "coalesce(SUM(CASE WHEN \"currentStock\" > 0 AND \"currentStock\" <= \"lowStockAlert\" "
                        "THEN 1 ELSE 0 END), 0), count(*), TOTAL(\"stockValue\") "
                        "FROM \"Product\" WHERE \"orgId\" = ?1 AND \"isActive\" = 1");
  counts.bind(1, orgId);
  InventoryHealthData out;
  if (counts.next()) {
    out.outOfStockCount = static_cast<int>(counts.integer(0));
    out.lowStockCount = static_cast<int>(counts.integer(1));
    out.healthyCount = static_cast<int>(counts.integer(2)) - out.outOfStockCount - out.lowStockCount;
    out.totalStockValue = counts.real(3);
  }
  return out;
}

std::vector<SalesDataPoint> AnalyticsService::getSalesTrend(const std::string& orgId, const DateTime& start,
                                                            const DateTime& end, bool useBS) const {
  const int64_t days = start.microsecondsUntil(end) / DateTime::kMicrosPerDay;
  const bool monthly = days > kTrendMonthlyAfterDays;
  Logger::debug("[AnalyticsService] Duration: " + std::to_string(days) +
                " days, isMonthly: " + (monthly ? "true" : "false"));
  std::vector<SalesDataPoint> out;
  if (end.isBefore(start)) return out;

  // The starts of the days or months the range touches; an invoice belongs to the last one at or
  // before its date.
  std::vector<DateTime> keys;
  if (monthly) {
    const ChartCalendar calendar(useBS);
    for (CalendarMonth month = calendar.monthOf(start);; month = month.addMonths(1)) {
      const DateTime key = calendar.startOf(month);
      if (key.isAfter(end)) break;
      keys.push_back(key);
    }
  } else {
    const DateTime first = start.toLocal();
    for (int day = 0;; ++day) {
      const DateTime key = DateTime::local(first.year(), first.month(), first.day() + day);
      if (key.isAfter(end)) break;
      keys.push_back(key);
    }
  }
  std::vector<double> sums(keys.size(), 0.0);
  std::vector<bool> seen(keys.size(), false);

  ReadModelQuery rows(storage_->database(),
                      std::string("SELECT \"date\", \"grandTotal\" FROM \"Invoice\" WHERE \"orgId\" = ?1 "
                                  "AND \"type\" = 'sale' AND ") +
                          kCounted + " AND \"date\" BETWEEN ?2 AND ?3");
  rows.bind(1, orgId).bind(2, start).bind(3, end);
  while (rows.next()) {
    const int64_t at = rows.integer(0);
    const auto after = std::upper_bound(keys.begin(), keys.end(), at, [](int64_t value, const DateTime& key) {
      return value < key.microsecondsSinceEpoch();
    });
    if (after == keys.begin()) continue;
    const auto index = static_cast<size_t>(after - keys.begin() - 1);
    sums[index] += rows.real(1);
    seen[index] = true;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (seen[i]) out.push_back(SalesDataPoint{keys[i], sums[i]});
  }
  return out;
}

std::vector<ProfitabilityDataPoint> AnalyticsService::getProfitabilityTrend(const std::string& orgId,
                                                                            AnalyticsTimePeriod period,
                                                                            bool useBS) const {
  db::Database& db = storage_->database();
  const ProfitabilityBuckets buckets = profitabilityBuckets(period, storage_->clock().now(), useBS);
  std::vector<ProfitabilityDataPoint> out;
  for (const DateTime& start : buckets.starts) out.push_back(ProfitabilityDataPoint{start, 0.0, 0.0});
  const LedgerDirectory ledgers = LedgerDirectory::load(db, orgId);
  for (const JournalBucketSum& sum : journalNetsByBucket(db, orgId, buckets.starts, buckets.to)) {
    ProfitabilityDataPoint& point = out[static_cast<size_t>(sum.bucket)];
    point.income += ledgers.income(sum.ledgerId, sum.debit, sum.credit);
    point.expense += ledgers.expense(sum.ledgerId, sum.debit, sum.credit);
  }
  return out;
}

}  // namespace quellix
