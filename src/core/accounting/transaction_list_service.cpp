#include "core/accounting/transaction_list_service.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/kept_totals.h"
#include "core/model/read_model_query.h"
#include "core/model/transaction_search_text.h"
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

// How a search finds its documents. With the kept search texts (see TransactionSearchText), held
// in memory (see TransactionSearchMemory), one pass over them finds few matches to read by key
// and counts any number; without the memory (inside a write transaction, or books without the
// log) a text of three characters or more is looked up in their trigram index and a shorter one
// scans them in SQL. A broad search, whose matches are too many to sort, is tested on each
// document's stored texts while the list is walked newest first. Without kept texts (a read-only
// copy of older books) every document's texts are folded and tested.
enum class SearchPath { none, folding, storedTexts, trigramIndex };

// A search whose index look-up finds more documents than this walks the list instead of sorting
// them: the matches are then dense enough that a page is found within a few hundred rows.
constexpr int64_t kMostSortedMatches = 2'000;

const std::string& searchTable() {
  static const std::string table = std::string("\"") + TransactionSearchText::kTable + "\"";
  return table;
}
const std::string& searchTextsTable() {
  static const std::string table = std::string("\"") + TransactionSearchText::kTable + "_content\"";
  return table;
}

size_t codePoints(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The category code of the query's search keys; none for every category.
std::optional<int64_t> keyCategoryOf(const GlobalTransactionQuery& query) {
  if (!query.category) return std::nullopt;
  switch (*query.category) {
    case TransactionCategory::sale:
      return kSale;
    case TransactionCategory::purchase:
      return kPurchase;
    case TransactionCategory::expense:
      return kExpense;
    case TransactionCategory::voucher:
    default:
      return kVoucher;
  }
}

// The test of a search key (`column`) for the query's category: none for every category, which
// every key passes (a test per row costs a quarter of a broad search's count).
std::string keyCategoryTest(const char* column, const GlobalTransactionQuery& query) {
  const std::optional<int64_t> code = keyCategoryOf(query);
  return code ? std::string(" AND (") + column + " & 3) = " + std::to_string(*code) : std::string();
}

// The search key of an arm's row: its id × 4 + its category code.
std::string keyOf(const Arm& arm) { return std::string("(\"") + arm.table + "\".id * 4 + " + arm.category + ")"; }

// An FTS5 phrase of the folded text: the documents holding it, anywhere in one of their texts.
std::string phraseOf(const std::string& folded) {
  std::string phrase = "\"";
  for (const char c : folded) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
  return phrase + "\"";
}

// Whether the organisation's documents are the only ones in the books, so the kept texts need
// no test of their organisation.
bool onlyOrganisation(db::Database& db, const std::string& orgId) {
  if (!KeptTotals::available(db)) return false;
  ReadModelQuery other(
      db, "SELECT count(*) FROM \"KeptCount\" WHERE tbl IN ('Invoice', 'Expense', 'Voucher') AND orgId <> ?1");
  other.bind(1, orgId);
  return other.next() && other.integer(0) == 0;
}

SearchPath searchPath(db::Database& db, const GlobalTransactionQuery& query) {
  if (!hasSearch(query)) return SearchPath::none;
  if (!TransactionSearchText::available(db)) return SearchPath::folding;
  return codePoints(foldCase(*query.searchQuery)) >= 3 ? SearchPath::trigramIndex : SearchPath::storedTexts;
}

std::string whereOf(const Arm& arm, SearchPath path) {
  std::string where = " WHERE \"orgId\" = ?1" + arm.filter;
  if (path == SearchPath::folding) {
    where += std::string(" AND (instr(fold(") + arm.partyName + "), ?2) > 0 OR instr(fold(" + arm.documentNumber +
             "), ?2) > 0 OR instr(fold(" + arm.typeLabel + "), ?2) > 0)";
  } else if (path == SearchPath::storedTexts || path == SearchPath::trigramIndex) {
    // The kept texts hold the same three folded texts, apart: one test finds a match in any.
    where += " AND instr((SELECT c0 FROM " + searchTextsTable() + " WHERE id = " + keyOf(arm) + "), ?2) > 0";
  }
  return where;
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

void bindCommon(ReadModelQuery& sql, const GlobalTransactionQuery& query) {
  sql.bind(1, query.orgId);
  if (hasSearch(query)) sql.bind(2, foldCase(*query.searchQuery));
}

// The number of the query's documents holding its text, from the kept texts in SQL: through their
// trigram index, or by a scan of the texts alone for a text shorter than three characters.
int64_t keptSearchCount(db::Database& db, const GlobalTransactionQuery& query, SearchPath path) {
  const bool filterOrganisation = !onlyOrganisation(db, query.orgId);
  std::string sql;
  if (path == SearchPath::trigramIndex) {
    sql = "SELECT count(*) FROM " + searchTable() + " WHERE " + searchTable() + " MATCH ?2" +
          keyCategoryTest("rowid", query) + (filterOrganisation ? " AND orgId = ?1" : "");
  } else {
    sql = "SELECT count(*) FROM " + searchTextsTable() + " WHERE instr(c0, ?2) > 0" + keyCategoryTest("id", query) +
          (filterOrganisation ? " AND c1 = ?1" : "");
  }
  ReadModelQuery count(db, sql);
  const std::string folded = foldCase(*query.searchQuery);
  if (filterOrganisation) count.bind(1, query.orgId);
  count.bind(2, path == SearchPath::trigramIndex ? phraseOf(folded) : folded);
  return count.next() ? count.integer(0) : 0;
}

// The search keys of the query's documents holding its text, from the trigram index, when there
// are few enough for their documents to be read by key and sorted; none when there are more.
std::optional<std::vector<int64_t>> fewIndexedMatches(db::Database& db, const GlobalTransactionQuery& query) {
  ReadModelQuery matches(db, "SELECT rowid FROM " + searchTable() + " WHERE " + searchTable() +
                                 " MATCH ?1" + keyCategoryTest("rowid", query) + " LIMIT ?2");
  matches.bind(1, phraseOf(foldCase(*query.searchQuery))).bind(2, kMostSortedMatches + 1);
  std::vector<int64_t> keys;
  while (matches.next()) keys.push_back(matches.integer(0));
  if (keys.size() > static_cast<size_t>(kMostSortedMatches)) return std::nullopt;
  return keys;
}

GlobalTransactionItem itemOf(ReadModelQuery& rows) {
  GlobalTransactionItem item;
  item.id = std::to_string(rows.integer(1));
  item.date = rows.dateTime(2);
  item.category = categoryFromCode(rows.integer(3));
  item.documentNumber = rows.text(4);
  item.partyName = rows.text(5);
  item.amount = rows.real(6);
  item.typeLabel = rows.text(7);
  return item;
}

std::string rowColumns(const Arm& arm) {
  return std::string("SELECT ") + arm.source + " AS src, id, \"date\" AS d, " + arm.category + ", " +
         arm.documentNumber + ", " + arm.partyName + ", " + arm.amount + ", " + arm.typeLabel + " FROM \"" + arm.table +
         "\"";
}

// Whether a search key's category belongs to the arm: an invoice arm takes sales and purchases
// (its filter keeps the query's own), the others their one code.
bool armTakes(const Arm& arm, int64_t key) {
  const int64_t code = key & 3;
  const std::string_view table = arm.table;
  if (table == "Expense") return code == kExpense;
  if (table == "Voucher") return code == kVoucher;
  return code == kSale || code == kPurchase;
}

// A page of a search with few matches: their documents read by key, then sorted. The keys come
// from one look-up in the index; each part reads its own as a JSON list of ids.
std::vector<GlobalTransactionItem> sortedMatchesPage(db::Database& db, const GlobalTransactionQuery& query,
                                                     const std::vector<Arm>& arms, const std::vector<int64_t>& keys,
                                                     int64_t offset, int pageSize) {
  std::string sql;
  std::vector<std::string> ids;
  for (const Arm& arm : arms) {
    std::string list = "[";
    for (const int64_t key : keys) {
      if (!armTakes(arm, key)) continue;
      if (list.size() > 1) list += ',';
      list += std::to_string(key >> 2);
    }
    if (list.size() == 1) continue;  // none of this part's documents holds the text
    ids.push_back(list + "]");
    if (!sql.empty()) sql += " UNION ALL ";
    // The unary plus keeps the planner on the keys rather than the organisation's date index.
    sql += rowColumns(arm) + " WHERE +\"orgId\" = ?1" + arm.filter + " AND id IN (SELECT value FROM json_each(?" +
           std::to_string(3 + ids.size()) + "))";
  }
  if (sql.empty()) return {};
  ReadModelQuery rows(db, sql + " ORDER BY d DESC, id DESC, src DESC LIMIT ?2 OFFSET ?3");
  rows.bind(1, query.orgId).bind(2, int64_t{pageSize}).bind(3, offset);
  for (size_t i = 0; i < ids.size(); ++i) rows.bind(static_cast<int>(4 + i), ids[i]);
  std::vector<GlobalTransactionItem> out;
  while (rows.next()) out.push_back(itemOf(rows));
  return out;
}

}  // namespace

GlobalTransactionsService::GlobalTransactionsService(std::shared_ptr<LocalStorageService> storage)
    : storage_(std::move(storage)), searchMemory_(std::make_shared<TransactionSearchMemory>()) {}

std::vector<GlobalTransactionItem> GlobalTransactionsService::getTransactions(
    const GlobalTransactionQuery& query) const {
  db::Database& db = storage_->database();
  const std::vector<Arm> arms = armsFor(query);
  SearchPath search = searchPath(db, query);
  const int64_t offset = (std::max<int64_t>(query.page, 1) - 1) * kPageSize;
  if (search == SearchPath::trigramIndex || search == SearchPath::storedTexts) {
    // Few matches are read by key and sorted; many are dense enough to fill a page while the list
    // is walked. The texts held in memory tell which in one pass, for a text of any length; else
    // the trigram index does for three characters or more.
    const std::optional<TransactionSearchMemory::Matches> held = searchMemory_->matches(
        db, query.orgId, foldCase(*query.searchQuery), keyCategoryOf(query), static_cast<size_t>(kMostSortedMatches));
    if (held && !held->more) return sortedMatchesPage(db, query, arms, held->keys, offset, kPageSize);
    if (!held && search == SearchPath::trigramIndex) {
      if (const auto keys = fewIndexedMatches(db, query))
        return sortedMatchesPage(db, query, arms, *keys, offset, kPageSize);
    }
    search = SearchPath::storedTexts;
  }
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

  // The parts are read one after another, each up to a page. Once a page's worth of rows is
  // found, a later part reads only its rows that sort before the page's last one: its walk of the
  // (orgId, date) index ends at that date, so a kind with few or no matches is not read to its
  // oldest document before the page can fill.
  struct Row {
    std::tuple<int64_t, int64_t, int64_t> key;  // date, id, collection: larger comes first
    GlobalTransactionItem item;
  };
  std::vector<Row> page;
  for (const Arm& arm : arms) {
    std::string sql = rowColumns(arm) + whereOf(arm, search);
    // At or after the first row in list order: older, or as old with a smaller id, or the same id
    // of a collection that sorts after it.
    if (from) {
      sql += std::string(" AND \"date\" <= ?3 AND (\"date\" < ?3 OR (\"date\" = ?3 AND (id < ?4 OR (id = ?4 AND ") +
             arm.source + " <= ?5))))";
    }
    const bool full = page.size() >= static_cast<size_t>(kPageSize);
    // Before the page's last row: newer, or as new with a larger id, or the same id of a
    // collection that sorts before it.
    if (full) {
      sql += std::string(" AND \"date\" >= ?7 AND (\"date\" > ?7 OR (\"date\" = ?7 AND (id > ?8 OR (id = ?8 AND ") +
             arm.source + " > ?9))))";
    }
    ReadModelQuery rows(db, sql + kOrder + " LIMIT ?6");
    bindCommon(rows, query);
    if (from) rows.bind(3, std::get<0>(*from)).bind(4, std::get<1>(*from)).bind(5, std::get<2>(*from));
    rows.bind(6, int64_t{kPageSize});
    if (full) {
      const auto& last = page.back().key;
      rows.bind(7, std::get<0>(last)).bind(8, std::get<1>(last)).bind(9, std::get<2>(last));
    }
    const int64_t source = std::stoll(arm.source);
    while (rows.next()) page.push_back({{rows.integer(2), rows.integer(1), source}, itemOf(rows)});
    std::sort(page.begin(), page.end(), [](const Row& a, const Row& b) { return a.key > b.key; });
    if (page.size() > static_cast<size_t>(kPageSize)) page.resize(kPageSize);
  }
  std::vector<GlobalTransactionItem> out;
  out.reserve(page.size());
  for (Row& row : page) out.push_back(std::move(row.item));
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
  db::Database& db = storage_->database();
  const SearchPath search = searchPath(db, query);
  if (search == SearchPath::none) {
    if (const std::optional<int64_t> kept = keptDocumentCount(db, query)) return *kept;
  } else if (search != SearchPath::folding) {
    // The texts held in memory answer in one pass; SQL answers when they cannot (inside a write).
    if (const std::optional<int64_t> held =
            searchMemory_->count(db, query.orgId, foldCase(*query.searchQuery), keyCategoryOf(query))) {
      return *held;
    }
    return keptSearchCount(db, query, search);
  }
  std::string sql = "SELECT 0";
  for (const Arm& arm : armsFor(query)) {
    sql += std::string(" + (SELECT count(*) FROM \"") + arm.table + "\"" + whereOf(arm, search) + ")";
  }
  ReadModelQuery count(storage_->database(), sql);
  bindCommon(count, query);
  return count.next() ? count.integer(0) : 0;
}

void GlobalTransactionsService::prepareSearch(const std::string& orgId) const {
  searchMemory_->prepare(storage_->database(), orgId);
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
      [service = *this, query] { return service.getTransactions(query); },
      std::move(sink));
}

Subscription GlobalTransactionsService::getTransactionsCountStream(const GlobalTransactionQuery& query,
                                                                   LiveSink<int64_t> sink) const {
  return startLiveFeed<int64_t>(
      feedOptions(query.orgId),
      [service = *this, query] { return service.getTransactionsCount(query); },
      std::move(sink));
}

}  // namespace quellix
