// The inventory service itself, product writes and the stock queries.
#include "core/inventory/inventory_service.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/db/errors.h"
#include "core/db/record_row.h"
#include "core/db/statement.h"
#include "core/model/product_prices.h"
#include "core/model/stock_movement_counts.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/error.h"
#include "core/util/uuid.h"

namespace quellix {

namespace {

// One read-only statement over the whole table, for the figures that would otherwise load every
// product or stock entry into memory. Every value is bound.

class TableReader {
 public:
  TableReader(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      const db::StorageError error = db::storageErrorOf(db, "The stock figures could not be read: ");
      sqlite3_finalize(stmt_);
      throw error;
    }
  }
  ~TableReader() { sqlite3_finalize(stmt_); }
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  void bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }

  bool next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw db::storageErrorOf(sqlite3_db_handle(stmt_), "The stock figures could not be read: ");
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }
  // The record whose columns (db::recordColumns) start at `first`.
  template <class T>
  T record(int first) const {
    T out;
    db::readRecordColumns(*T::schema(), db::Statement(stmt_), first, &out);
    return out;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Active products at or under a threshold above 0 (?1 the organisation, ?2 the stock tolerance).
const std::string kLowStockFrom =
    std::string("FROM \"Product\" WHERE \"orgId\" = ?1 AND \"isActive\" = 1 AND ") + kLowStockSql;

// A batch is due when its whole days to expiry, truncated toward zero, are at most its product's
// alert days: that is, when it expires before now + (alert days + 1) days. Only batches still
// holding stock count, so a sold-out batch raises no alert; the product's own organisation and
// active flag do not matter.
// The batches come from a partial index of the open batches with an expiry date, by date, and
// only up to the longest alert period of any product (?2, read from an index), so the alerts
// read the batches near their expiry rather than every movement.
const std::string kNearBatchesWhere =
    std::string("s.\"orgId\" = ?1 AND ") + kOpenExpiringBatchesSql + " AND s.\"expiryDate\" < ?3 + (?2 + 1) * ?4";
const std::string kExpiringFrom =
    "FROM \"StockEntry\" s JOIN \"Product\" p ON p.id = s.\"productId\" WHERE " + kNearBatchesWhere +
    " AND p.\"expiryAlertDays\" >= 1 AND s.\"expiryDate\" < ?3 + (p.\"expiryAlertDays\" + 1) * ?4";

void bindExpiring(sqlite3* handle, TableReader& reader, const std::string& orgId, const DateTime& now) {
  int64_t longestAlert = 0;
  {
    TableReader longest(handle, "SELECT max(\"expiryAlertDays\") FROM \"Product\"");
    if (longest.next()) longestAlert = longest.integer(0);
  }
  reader.bind(1, orgId);
  reader.bind(2, longestAlert);
  reader.bind(3, now.microsecondsSinceEpoch());
  reader.bind(4, DateTime::kMicrosPerDay);
}

}  // namespace

InventoryService::InventoryService(std::shared_ptr<LocalStorageService> storage,
                                   std::shared_ptr<AccountingService> accounting,
                                   std::shared_ptr<ProductRepository> products, std::shared_ptr<const AuthService> auth,
                                   const Clock& clock)
    : storage_(std::move(storage)),
      accounting_(std::move(accounting)),
      products_(std::move(products)),
      auth_(std::move(auth)),
      clock_(clock) {
  if (!storage_) throw Error("The inventory service needs the database service.");
  if (!accounting_) throw Error("The inventory service needs the accounting service.");
  if (!products_) throw Error("The inventory service needs the product repository.");
}

db::Database& InventoryService::database() const { return storage_->database(); }

std::optional<std::string> InventoryService::priceRefusal(const Product& product) {
  return productPriceRefusal(product);
}

Product InventoryService::createProduct(Product product) {
  if (const std::optional<std::string> refusal = priceRefusal(product)) throw Error(*refusal);
  const DateTime now = clock_.now();
  product.createdAt = now;
  product.updatedAt = now;
  if (!product.syncId || product.syncId->empty()) product.syncId = uuidV4();
  product.syncStatus = 1;
  Product stored = product;
  database().write([&] { database().collection<Product>().put(stored); });
  return stored;
}

void InventoryService::updateProduct(Product& product) {
  if (const std::optional<std::string> refusal = priceRefusal(product)) throw Error(*refusal);
  Product stored = product;
  stored.updatedAt = clock_.now();
  stored.syncStatus = 1;
  database().write([&] { database().collection<Product>().put(stored); });
  product = std::move(stored);
}

Product InventoryService::updateProductFields(int64_t productId, const std::function<void(Product&)>& change) {
  return database().write([&] {
    auto products = database().collection<Product>();
    std::optional<Product> stored = products.get(productId);
    if (!stored) throw Error("Product not found");
    change(*stored);
    // Thrown inside the transaction: nothing of the change is stored.
    if (const std::optional<std::string> refusal = priceRefusal(*stored)) throw Error(*refusal);
    stored->id = productId;
    stored->updatedAt = clock_.now();
    stored->syncStatus = 1;
    products.put(*stored);
    return *stored;
  });
}

std::optional<Product> InventoryService::getProductById(int64_t id) const { return products_->getById(id); }

std::optional<Product> InventoryService::getProductBySku(const std::string& orgId, const std::string& sku) const {
  return findProductBySku(database().collection<Product>(), orgId, sku);
}

std::vector<Product> InventoryService::getProducts(const std::string& orgId) const {
  return products_->findActiveByOrgSortedByName(orgId);
}

int64_t InventoryService::getProductsCount(const std::string& orgId, const std::optional<std::string>& search) const {
  return products_->countActiveByOrg(orgId, search);
}

std::vector<Product> InventoryService::getProductsPaginated(const std::string& orgId, int64_t page,
                                                            const std::optional<std::string>& search) const {
  const int64_t first = std::clamp<int64_t>(page, 1, int64_t{1} << 30);
  return products_->findActiveByOrgPaginated(orgId, static_cast<int>(kProductPageSize), static_cast<int>(first),
                                             search);
}

std::vector<Product> InventoryService::getLowStockProducts(const std::string& orgId) const {
  TableReader reader(database().handle(), ("SELECT id " + kLowStockFrom + " ORDER BY id").c_str());
  reader.bind(1, orgId);
  std::vector<int64_t> ids;
  while (reader.next()) ids.push_back(reader.integer(0));
  std::vector<Product> out;
  out.reserve(ids.size());
  auto products = database().collection<Product>();
  for (int64_t id : ids) {
    if (auto product = products.get(id)) out.push_back(std::move(*product));
  }
  return out;
}

int64_t InventoryService::getLowStockCount(const std::string& orgId) const {
  TableReader reader(database().handle(), ("SELECT COUNT(*) " + kLowStockFrom).c_str());
  reader.bind(1, orgId);
  return reader.next() ? reader.integer(0) : 0;
}

double InventoryService::getTotalInventoryValue(const std::string& orgId) const {
  TableReader reader(database().handle(),
                     "SELECT TOTAL(\"stockValue\") FROM \"Product\" WHERE \"orgId\" = ?1 AND \"isActive\" = 1");
  reader.bind(1, orgId);
  return reader.next() ? reader.real(0) : 0.0;
}

std::vector<ExpiringStockItem> InventoryService::getExpiringProducts(const std::string& orgId) const {
  // One pass over the batches with their products joined: on a worker, tens of thousands of
  // batches read one record at a time kept a core busy long after the bell menu had closed.
  static const std::string sql = "SELECT " + db::recordColumns(*StockEntry::schema(), "s") + ", " +
                                 db::recordColumns(*Product::schema(), "p") + " " + kExpiringFrom + " ORDER BY s.id";
  static const int productColumn = 1 + static_cast<int>(StockEntry::schema()->fields().size());
  const DateTime now = clock_.now();
  TableReader reader(database().handle(), sql.c_str());
  bindExpiring(database().handle(), reader, orgId, now);
  std::vector<ExpiringStockItem> out;
  while (reader.next()) {
    StockEntry entry = reader.record<StockEntry>(0);
    const int64_t days = now.microsecondsUntil(*entry.expiryDate) / DateTime::kMicrosPerDay;
    out.push_back(ExpiringStockItem{reader.record<Product>(productColumn), std::move(entry), days});
  }
  return out;
}

int64_t InventoryService::getExpiringCount(const std::string& orgId) const {
  // The same test as the list's, without reading a product's row for each batch (tens of
  // thousands of wide rows on large books, every time a sale changes the stock): the batches'
  // products and dates come from the batches' index, and the products' alert days from the
  // alert days' index, or by key when the batches are few.
  sqlite3* const handle = database().handle();
  const DateTime now = clock_.now();
  std::vector<std::pair<int64_t, int64_t>> batches;  // product, expiry date
  {
    TableReader reader(
        handle, ("SELECT s.\"productId\", s.\"expiryDate\" FROM \"StockEntry\" s WHERE " + kNearBatchesWhere).c_str());
    bindExpiring(handle, reader, orgId, now);
    while (reader.next()) batches.emplace_back(reader.integer(0), reader.integer(1));
  }
  if (batches.empty()) return 0;
  constexpr size_t kFewBatches = 1'000;
  std::unordered_map<int64_t, int64_t> alertDays;  // products with an alert of a day or more
  if (batches.size() <= kFewBatches) {
    std::string ids = "[";
    for (const auto& [product, expiry] : batches) ids += (ids.size() > 1 ? "," : "") + std::to_string(product);
    TableReader reader(handle,
                       "SELECT id, \"expiryAlertDays\" FROM \"Product\" WHERE id IN (SELECT value FROM json_each(?1)) "
                       "AND \"expiryAlertDays\" >= 1");
    reader.bind(1, ids + "]");
    while (reader.next()) alertDays.emplace(reader.integer(0), reader.integer(1));
  } else {
    TableReader reader(handle, "SELECT id, \"expiryAlertDays\" FROM \"Product\" WHERE \"expiryAlertDays\" >= 1");
    while (reader.next()) alertDays.emplace(reader.integer(0), reader.integer(1));
  }
  // Due before now + (alert days + 1) days; in long double, as SQL turns to a real number
  // rather than overflow.
  const auto nowMicros = static_cast<long double>(now.microsecondsSinceEpoch());
  int64_t due = 0;
  for (const auto& [product, expiry] : batches) {
    const auto alert = alertDays.find(product);
    if (alert == alertDays.end()) continue;
    if (static_cast<long double>(expiry) <
        nowMicros + (static_cast<long double>(alert->second) + 1) * static_cast<long double>(DateTime::kMicrosPerDay)) {
      ++due;
    }
  }
  return due;
}

std::vector<StockEntry> InventoryService::getStockEntries(const std::string& orgId, int64_t productId) const {
  return database().collection<StockEntry>().filter().orgIdEqualTo(orgId).productIdEqualTo(productId).sortByDateDesc().findAll();
}

int64_t InventoryService::getStockEntriesCount(const StockHistoryFilter& filter) const {
  // Without dates the count is kept beside the rows; a date range counts the index entries
  // inside it.
  if (!filter.startDate && !filter.endDate) {
    if (auto kept = StockMovementCounts::count(database(), filter.orgId, filter.productId, filter.type)) return *kept;
  }
  return database().collection<StockEntry>().filter().history(filter).count();
}

std::vector<StockEntry> InventoryService::getStockEntriesPaginated(const StockHistoryFilter& filter,
                                                                   int64_t page) const {
  const int64_t offset = (std::max<int64_t>(page, 1) - 1) * kHistoryPageSize;
  // A page nearer the oldest end is read from there: the rows it skips are then fewer than half
  // of the history's, so no page walks past more index entries than that. Without dates the
  // count costs one read of the kept counts.
  if (offset > 0 && !filter.startDate && !filter.endDate) {
    if (auto count = StockMovementCounts::count(database(), filter.orgId, filter.productId, filter.type);
        count && offset > *count / 2) {
      if (offset >= *count) return {};
      const int64_t size = std::min<int64_t>(kHistoryPageSize, *count - offset);
      std::vector<StockEntry> rows = database()
                                         .collection<StockEntry>()
                                         .filter()
                                         .history(filter)
                                         .sortByDate()
                                         .offset(*count - offset - size)
                                         .limit(size)
                                         .findAll();
      std::reverse(rows.begin(), rows.end());
      return rows;
    }
  }
  return database().collection<StockEntry>().filter().history(filter).historyPage(page).findAll();
}

}  // namespace quellix
