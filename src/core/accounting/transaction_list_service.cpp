#include "core/accounting/transaction_list_service.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/model/read_model_query.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/kept_totals.h"
#include "core/model/voucher.h"
#include "core/util/case_fold.h"

namespace quellix {

namespace {

// Category codes of the SQL rows, in the order of TransactionCategory.
constexpr int kSale = 0;
constexpr int kPurchase = 1;
constexpr int kExpense = 2;
constexpr int kVoucher = 3;

// One collection's part of the list: the row expressions and its filter. Parameters: ?1 the
// organisation, ?2 the folded search text.
struct Arm {
  const char* table;
  const char* source;  // tells two documents of different collections with equal ids apart
  const char* category;
  const char* documentNumber;
  const char* partyName;
  const char* amount;
  const char* typeLabel;
  std::string filter;
};

// Invoice types are stored by name (an unknown name reads as a sale); voucher types by position
// (an unknown position reads as a receipt).
constexpr const char* kIsPurchase = "coalesce(\"type\", '') IN ('purchase', 'purchaseReturn')";
constexpr const char* kPurchaseTypes[] = {"purchase", "purchaseReturn"};

std::vector<Arm> armsFor(const GlobalTransactionQuery& query) {
  std::vector<Arm> arms;
  const auto& category = query.category;
  if (!category || *category == TransactionCategory::sale || *category == TransactionCategory::purchase) {
    Arm invoices{"Invoice",
                 "0",
                 "CASE WHEN coalesce(\"type\", '') IN ('purchase', 'purchaseReturn') THEN 1 ELSE 0 END",
                 "\"invoiceNumber\"",
                 "\"partyName\"",
                 "\"grandTotal\"",
                 "CASE \"type\" WHEN 'purchase' THEN 'Purchase Bill' WHEN 'salesReturn' THEN 'Credit Note' "
                 "WHEN 'purchaseReturn' THEN 'Debit Note' ELSE 'Sales Invoice' END",
                 {}};
    if (category == TransactionCategory::sale) invoices.filter = std::string(" AND NOT ") + kIsPurchase;
    if (category == TransactionCategory::purchase) {
      // One part per purchase type, each read newest first from the (organisation, type, date)
      // index, so that a tab of few purchases never walks every invoice.
      for (const char* type : kPurchaseTypes) {
        Arm purchases = invoices;
        purchases.filter = std::string(" AND \"type\" = '") + type + "'";
        arms.push_back(std::move(purchases));
      }
    } else {
      arms.push_back(std::move(invoices));
    }
  }
  if (!category || *category == TransactionCategory::expense) {
    arms.push_back(Arm{"Expense", "1", "2", "\"expenseNumber\"", "coalesce(\"payeeName\", 'Operating Expense')",
                       "\"amount\"", "'Expense'", {}});
  }
  if (!category || *category == TransactionCategory::voucher) {
    arms.push_back(Arm{"Voucher", "2", "3", "\"voucherNumber\"",
                       "CASE \"type\" WHEN 1 THEN 'PAYMENT' WHEN 2 THEN 'CONTRA' ELSE 'RECEIPT' END", "\"amount\"",
                       "CASE \"type\" WHEN 1 THEN 'Payment' WHEN 2 THEN 'Contra' ELSE 'Receipt' END", {}});
  }
  return arms;
}

bool hasSearch(const GlobalTransactionQuery& query) { return query.searchQuery && !query.searchQuery->empty(); }

std::string whereOf(const Arm& arm, bool search) {
  std::string where = " WHERE \"orgId\" = ?1" + arm.filter;
  if (search) {
    where += std::string(" AND (instr(fold(") + arm.partyName + "), ?2) > 0 OR instr(fold(" + arm.documentNumber +
             "), ?2) > 0 OR instr(fold(" + arm.typeLabel + "), ?2) > 0)";
  }
  return where;
}

void bindCommon(ReadModelQuery& sql, const GlobalTransactionQuery& query) {
  sql.bind(1, query.orgId);
  if (hasSearch(query)) sql.bind(2, foldCase(*query.searchQuery));
}

TransactionCategory categoryFromCode(int64_t code) {
  switch (code) {
    case kPurchase:
      return TransactionCategory::purchase;
    case kExpense:
      return TransactionCategory::expense;
    case kVoucher:
      return TransactionCategory::voucher;
    case kSale:
    default:
      return TransactionCategory::sale;
  }
}

}  // namespace

GlobalTransactionsService::GlobalTransactionsService(std::shared_ptr<LocalStorageService> storage)
    : storage_(std::move(storage)) {}

std::vector<GlobalTransactionItem> GlobalTransactionsService::getTransactions(
    const GlobalTransactionQuery& query) const {
  db::Database& db = storage_->database();
  const std::vector<Arm> arms = armsFor(query);
  const bool search = hasSearch(query);
  const int64_t offset = (std::max<int64_t>(query.page, 1) - 1) * kPageSize;
  constexpr const char* kOrder = " ORDER BY d DESC, id DESC, src DESC";

  // Each part reads its organisation's documents newest first from its (orgId, date) index and
  // the ordered UNION ALL merges them without sorting. A later page first finds the key of its
  // first row by walking the index entries alone, then reads its rows from that key on, so the
  // rows it skips are never read.
  std::optional<std::tuple<int64_t, int64_t, int64_t>> from;
  if (offset > 0) {
    std::string sql;
    for (const Arm& arm : arms) {
      if (!sql.empty()) sql += " UNION ALL ";
      sql += std::string("SELECT ") + arm.source + " AS src, id, \"date\" AS d FROM \"" + arm.table + "\"" +
             whereOf(arm, search);
    }
    ReadModelQuery first(db, "SELECT d, id, src FROM (" + sql + kOrder + " LIMIT 1 OFFSET ?3)");
    bindCommon(first, query);
    first.bind(3, offset);
    if (!first.next()) return {};
    from.emplace(first.integer(0), first.integer(1), first.integer(2));
  }

  std::string sql;
  for (const Arm& arm : arms) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += std::string("SELECT ") + arm.source + " AS src, id, \"date\" AS d, " + arm.category + ", " +
           arm.documentNumber + ", " + arm.partyName + ", " + arm.amount + ", " + arm.typeLabel + " FROM \"" +
           arm.table + "\"" + whereOf(arm, search);
    // At or after the first row in list order: older, or as old with a smaller id, or the same id
    // of a collection that sorts after it.
    if (from) {
      sql += std::string(" AND \"date\" <= ?3 AND (\"date\" < ?3 OR (\"date\" = ?3 AND (id < ?4 OR (id = ?4 AND ") +
             arm.source + " <= ?5))))";
    }
  }
  ReadModelQuery rows(db, sql + kOrder + " LIMIT ?6");
  bindCommon(rows, query);
  if (from) rows.bind(3, std::get<0>(*from)).bind(4, std::get<1>(*from)).bind(5, std::get<2>(*from));
  rows.bind(6, int64_t{kPageSize});
  std::vector<GlobalTransactionItem> out;
  while (rows.next()) {
    GlobalTransactionItem item;
    item.id = std::to_string(rows.integer(1));
    item.date = rows.dateTime(2);
    item.category = categoryFromCode(rows.integer(3));
    item.documentNumber = rows.text(4);
    item.partyName = rows.text(5);
    item.amount = rows.real(6);
    item.typeLabel = rows.text(7);
    out.push_back(std::move(item));
  }
  return out;
}

namespace {

// The number of documents of the organisation in the category from the counts the database
// keeps as rows are written; none when it keeps none.
std::optional<int64_t> keptDocumentCount(db::Database& db, const GlobalTransactionQuery& query) {
  const std::vector<std::string> purchaseTypes(std::begin(kPurchaseTypes), std::end(kPurchaseTypes));
  std::vector<std::optional<int64_t>> parts;
  const auto& category = query.category;
  if (!category) {
    parts = {KeptTotals::count(db, "Invoice", query.orgId), KeptTotals::count(db, "Expense", query.orgId),
             KeptTotals::count(db, "Voucher", query.orgId)};
  } else if (*category == TransactionCategory::sale) {
    parts = {KeptTotals::countExcept(db, "Invoice", query.orgId, purchaseTypes)};
  } else if (*category == TransactionCategory::purchase) {
    parts = {KeptTotals::count(db, "Invoice", query.orgId, purchaseTypes)};
  } else if (*category == TransactionCategory::expense) {
    parts = {KeptTotals::count(db, "Expense", query.orgId)};
  } else {
    parts = {KeptTotals::count(db, "Voucher", query.orgId)};
  }
  int64_t total = 0;
  for (const std::optional<int64_t>& part : parts) {
    if (!part) return std::nullopt;
    total += *part;
  }
  return total;
}

}  // namespace

int64_t GlobalTransactionsService::getTransactionsCount(const GlobalTransactionQuery& query) const {
  const bool search = hasSearch(query);
  if (!search) {
    if (const std::optional<int64_t> kept = keptDocumentCount(storage_->database(), query)) return *kept;
  }
  std::string sql = "SELECT 0";
  for (const Arm& arm : armsFor(query)) {
    sql += std::string(" + (SELECT count(*) FROM \"") + arm.table + "\"" + whereOf(arm, search) + ")";
  }
  ReadModelQuery count(storage_->database(), sql);
  bindCommon(count, query);
  return count.next() ? count.integer(0) : 0;
}

std::vector<ChangeSource> GlobalTransactionsService::changeSources(const std::string& orgId) const {
  return {orgRowChanges<Invoice>(storage_, orgId), orgRowChanges<Expense>(storage_, orgId),
          orgRowChanges<Voucher>(storage_, orgId)};
}

LiveFeedOptions GlobalTransactionsService::feedOptions(const std::string& orgId) const {
  LiveFeedOptions options;
  options.scheduler = storage_->scheduler();
  options.debounce = kDebounce;
  options.sources = changeSources(orgId);
  return options;
}

Subscription GlobalTransactionsService::getTransactionsStream(const GlobalTransactionQuery& query,
                                                              LiveSink<std::vector<GlobalTransactionItem>> sink) const {
  return startLiveFeed<std::vector<GlobalTransactionItem>>(
      feedOptions(query.orgId),
      [storage = storage_, query] { return GlobalTransactionsService(storage).getTransactions(query); },
      std::move(sink));
}

Subscription GlobalTransactionsService::getTransactionsCountStream(const GlobalTransactionQuery& query,
                                                                   LiveSink<int64_t> sink) const {
  return startLiveFeed<int64_t>(
      feedOptions(query.orgId),
      [storage = storage_, query] { return GlobalTransactionsService(storage).getTransactionsCount(query); },
      std::move(sink));
}

}  // namespace quellix
