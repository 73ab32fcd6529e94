#include "core/storage/repositories.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/db/errors.h"
#include "core/model/kept_totals.h"
#include "core/model/product_search_log.h"
#include "core/util/case_fold.h"

namespace quellix {

namespace {

int64_t productTableDataVersion(sqlite3* handle) {
  sqlite3_stmt* stmt = nullptr;
  int64_t version = -1;
  if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    version = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return version;
}

std::string_view columnTextOrEmpty(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

}  // namespace

LocalProductRepository::LocalProductRepository(db::Database& database)
    : db_(database), source_(db::readerSourceOf(database)) {}

ProductQuery LocalProductRepository::activeQuery(const std::string& orgId, const std::optional<std::string>& search) {
  return activeQuery(db_, orgId, search);
}

ProductQuery LocalProductRepository::activeQuery(db::Database& db, const std::string& orgId,
                                                 const std::optional<std::string>& search) {
  ProductQuery query = db.collection<Product>().filter().orgIdEqualTo(orgId).isActiveEqualTo();
  if (search && !search->empty()) {
    const std::string text = *search;
    query.group([&](ProductQuery& q) { q.nameContains(text).or_().skuContains(text).or_().brandContains(text); });
  }
  return query;
}

std::vector<Product> LocalProductRepository::findActiveByOrgSortedByName(const std::string& orgId) {
  return activeQuery(orgId, std::nullopt).sortByName().findAll();
}

std::vector<Product> LocalProductRepository::findActiveByOrgPaginated(const std::string& orgId, int pageSize, int page,
                                                                      const std::optional<std::string>& search) {
  const int64_t first = static_cast<int64_t>(std::max(page, 1) - 1) * pageSize;
  if (!search || search->empty()) return activeQuery(orgId, search).sortByName().offset(first).limit(pageSize).findAll();

  const std::vector<int64_t> ids = matchingIds(orgId, *search);
  std::vector<Product> out;
  auto products = db_.collection<Product>();
  for (int64_t i = first; i < static_cast<int64_t>(ids.size()) && i < first + pageSize; ++i) {
    if (auto product = products.get(ids[static_cast<size_t>(i)])) out.push_back(std::move(*product));
  }
  return out;
}

int64_t LocalProductRepository::countActiveByOrg(const std::string& orgId, const std::optional<std::string>& search) {
  if (!search || search->empty()) {
    if (const std::optional<int64_t> kept = KeptTotals::count(db_, "Product", orgId, {KeptTotals::kActive})) return *kept;
    return activeQuery(orgId, search).count();
  }
  return static_cast<int64_t>(matchingIds(orgId, *search).size());
}

std::vector<int64_t> LocalProductRepository::matchingIds(const std::string& orgId, const std::string& search) {
  const std::string needle = foldCase(search);
  std::lock_guard lock(searchMutex_);
  refreshSearchKeys(db_, orgId);
  std::vector<int64_t> out;
  forEachMatch(needle, 3, [&](int64_t id) {
    out.push_back(id);
    return true;
  });
  return out;
}

void LocalProductRepository::forEachMatch(const std::string& needle, size_t texts,
                                          const std::function<bool(int64_t)>& onMatch) const {
  const SearchKeys& keys = searchKeys_;
  if (needle.empty() || needle.find('\0') != std::string::npos) return;
  // One pass over the buffer: a hit maps back to its product by position, and the scan goes on
  // from that product's end, so a product is counted once however many of its texts match. The
  // texts end in '\0', which a needle never holds, so a hit never spans two texts; the first hit
  // in a product is in its earliest matching text, so a hit past the texts asked for means the
  // product does not match.
  const std::string_view haystack(keys.folded);
  size_t from = 0;
  while (from < haystack.size()) {
    const size_t hit = haystack.find(needle, from);
    if (hit == std::string_view::npos) break;
    const auto next = std::upper_bound(keys.starts.begin(), keys.starts.end(), hit);
    const size_t product = static_cast<size_t>(next - keys.starts.begin()) - 1;
    from = next == keys.starts.end() ? haystack.size() : *next;
    const auto textsBefore =
        static_cast<size_t>(std::count(haystack.begin() + static_cast<std::ptrdiff_t>(keys.starts[product]),
                                       haystack.begin() + static_cast<std::ptrdiff_t>(hit), '\0'));
    if (textsBefore >= texts) continue;
    if (!onMatch(keys.ids[product])) return;
  }
}

std::vector<Product> LocalProductRepository::findPickable(const std::string& orgId, const std::string& typed,
                                                          bool bySku, bool inStockOnly, size_t limit) {
  std::vector<Product> out;
  if (limit == 0) return out;
  if (typed.empty()) {
    // The first of the list: a walk of the list index that stops at the limit.
    ProductQuery query = activeQuery(orgId, std::nullopt);
    if (inStockOnly) query.greaterThan("currentStock", 0.0);
    return query.sortByName().limit(static_cast<int64_t>(limit)).findAll();
  }
  const std::string needle = foldCase(typed);
  auto products = db_.collection<Product>();
  // The matches come from the texts held in memory, in list order, and their records are read
  // by id. Asked for stock, the matches are first sifted a few hundred at a time by one query of
  // their stock, so that a text matching many products without stock reads no record of theirs.
  constexpr size_t kStockBatch = 256;
  std::vector<int64_t> batch;
  const auto takeBatch = [&] {
    if (inStockOnly && !batch.empty()) batch = withStock(batch);
    for (const int64_t id : batch) {
      if (out.size() >= limit) break;
      std::optional<Product> product = products.get(id);
      if (!product || product->orgId != orgId || !product->isActive) continue;
      if (inStockOnly && !(product->currentStock > 0)) continue;
      out.push_back(std::move(*product));
    }
    batch.clear();
  };
  std::lock_guard lock(searchMutex_);
  refreshSearchKeys(db_, orgId);
  forEachMatch(needle, bySku ? 2 : 1, [&](int64_t id) {
    batch.push_back(id);
    if (batch.size() >= (inStockOnly ? kStockBatch : limit - out.size())) takeBatch();
    return out.size() < limit;
  });
  takeBatch();
  return out;
}

void LocalProductRepository::prepareSearch(const std::string& orgId) {
  // Read through this thread's own connection: the owner's may be in use on its thread. What
  // that connection sees is committed, so the keys are kept (the log marks where they stand);
  // without the log their freshness is told by the owner's connection alone, and they are left
  // to the first search.
  db::Database& reader = db::readerOnThisThread(source_);
  if (!ProductSearchLog::available(reader)) return;
  std::lock_guard lock(searchMutex_);
  refreshSearchKeys(reader, orgId);
}

std::vector<int64_t> LocalProductRepository::withStock(const std::vector<int64_t>& ids) {
  std::string sql = "SELECT id FROM \"Product\" WHERE currentStock > 0 AND id IN (";
  for (size_t i = 0; i < ids.size(); ++i) sql += (i ? ", " : "") + std::to_string(ids[i]);
  sql += ")";
  sqlite3* handle = db_.handle();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw db::StorageError(std::string("The products' stock could not be read: ") + sqlite3_errmsg(handle));
  }
  std::unordered_set<int64_t> stocked;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) stocked.insert(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE)
    throw db::StorageError(std::string("The products' stock could not be read: ") + sqlite3_errmsg(handle));
  std::vector<int64_t> kept;
  for (const int64_t id : ids) {
    if (stocked.count(id)) kept.push_back(id);
  }
  return kept;
}

void LocalProductRepository::refreshSearchKeys(db::Database& db, const std::string& orgId) {
  SearchKeys& keys = searchKeys_;
  if (!ProductSearchLog::available(db)) {
    sqlite3* handle = db.handle();
    const int64_t totalChanges = sqlite3_total_changes64(handle);
    const int64_t dataVersion = productTableDataVersion(handle);
    if (keys.orgId == orgId && !keys.logged && keys.totalChanges == totalChanges && keys.dataVersion == dataVersion &&
        dataVersion >= 0) {
      return;
    }
    rebuildSearchKeys(db, orgId);
    keys.totalChanges = totalChanges;
    keys.dataVersion = dataVersion;
    return;
  }
  // Inside a write transaction the log may hold entries that are rolled back and then given to
  // other products: keys made there are not kept.
  const bool keep = !db.inWriteTransaction();
  if (keys.orgId == orgId && keys.logged && keep) {
    const int64_t newest = ProductSearchLog::newest(db);
    if (newest == *keys.logged) return;
    if (const std::optional<std::vector<int64_t>> written = ProductSearchLog::writtenSince(db, *keys.logged)) {
      updateSearchKeys(db, *written);
      keys.logged = newest;
      return;
    }
  }
  // The log's newest entry before the products are read: a write after it is read again next time.
  const int64_t newest = ProductSearchLog::newest(db);
  rebuildSearchKeys(db, orgId);
  if (keep) keys.logged = newest;
}

namespace {

// The searched texts of one product: "name\0sku\0brand\0", folded.
std::string searchTextOf(std::string_view name, std::string_view sku, std::string_view brand) {
  std::string text;
  for (const std::string_view field : {name, sku, brand}) {
    text += foldCase(field);
    text += '\0';
  }
  return text;
}

// The list order of the product query sorted by name: folded name, name, then id.
bool listsBefore(std::string_view foldedA, std::string_view nameA, int64_t idA, std::string_view foldedB,
                 std::string_view nameB, int64_t idB) {
  if (const int c = foldedA.compare(foldedB); c != 0) return c < 0;
  if (const int c = nameA.compare(nameB); c != 0) return c < 0;
  return idA < idB;
}

}  // namespace

void LocalProductRepository::rebuildSearchKeys(db::Database& db, const std::string& orgId) {
  sqlite3* handle = db.handle();
  // The list order comes from the same query the pages use, so a search page is the unsearched
  // list with the misses left out.
  std::vector<int64_t> ids = activeQuery(db, orgId, std::nullopt).sortByName().findIds();
  std::unordered_map<int64_t, size_t> position;
  position.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) position.emplace(ids[i], i);

  std::vector<std::string> texts(ids.size());
  std::vector<std::string> names(ids.size());
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT id, name, sku, brand FROM \"Product\" WHERE orgId = ?", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    const db::StorageError error = db::storageErrorOf(handle, "The product list could not be read: ");
    sqlite3_finalize(stmt);
    throw error;
  }
  sqlite3_bind_text(stmt, 1, orgId.data(), static_cast<int>(orgId.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto at = position.find(sqlite3_column_int64(stmt, 0));
    if (at == position.end()) continue;
    names[at->second] = std::string(columnTextOrEmpty(stmt, 1));
    texts[at->second] =
        searchTextOf(columnTextOrEmpty(stmt, 1), columnTextOrEmpty(stmt, 2), columnTextOrEmpty(stmt, 3));
  }
  sqlite3_finalize(stmt);

  SearchKeys& keys = searchKeys_;
  keys = SearchKeys{};
  keys.orgId = orgId;
  keys.ids = std::move(ids);
  keys.names = std::move(names);
  keys.starts.reserve(keys.ids.size());
  for (const std::string& text : texts) {
    keys.starts.push_back(keys.folded.size());
    keys.folded += text.empty() ? std::string(3, '\0') : text;
  }
}

void LocalProductRepository::updateSearchKeys(db::Database& db, const std::vector<int64_t>& written) {
  SearchKeys& keys = searchKeys_;
  // The written products as they are now: those of the organisation still active, with their texts.
  struct Row {
    int64_t id;
    std::string name;
    std::string text;
  };
  std::vector<Row> rows;
  auto products = db.collection<Product>();
  for (const int64_t id : written) {
    const std::optional<Product> product = products.get(id);
    if (!product || product->orgId != keys.orgId || !product->isActive) continue;
    rows.push_back(Row{id, product->name,
                       searchTextOf(product->name, product->sku, product->brand ? *product->brand : std::string())});
  }
  const auto foldedName = [&](size_t i) {
    const std::string_view all(keys.folded);
    return all.substr(keys.starts[i], all.find('\0', keys.starts[i]) - keys.starts[i]);
  };
  const auto textEnd = [&](size_t i) { return i + 1 < keys.starts.size() ? keys.starts[i + 1] : keys.folded.size(); };
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return listsBefore(std::string_view(a.text).substr(0, a.text.find('\0')), a.name, a.id,
                       std::string_view(b.text).substr(0, b.text.find('\0')), b.name, b.id);
  });

  // A few products: each leaves its place and goes into its new one, the rest moved along.
  constexpr size_t kFewWritten = 16;
  if (written.size() <= kFewWritten) {
    for (const int64_t id : written) {
      const auto at = std::find(keys.ids.begin(), keys.ids.end(), id);
      if (at == keys.ids.end()) continue;
      const auto i = static_cast<size_t>(at - keys.ids.begin());
      const size_t begin = keys.starts[i];
      const size_t length = textEnd(i) - begin;
      keys.folded.erase(begin, length);
      keys.ids.erase(at);
      keys.names.erase(keys.names.begin() + static_cast<std::ptrdiff_t>(i));
      keys.starts.erase(keys.starts.begin() + static_cast<std::ptrdiff_t>(i));
      for (size_t k = i; k < keys.starts.size(); ++k) keys.starts[k] -= length;
    }
    for (Row& r : rows) {
      const std::string_view folded = std::string_view(r.text).substr(0, r.text.find('\0'));
      size_t low = 0;
      size_t high = keys.ids.size();
      while (low < high) {
        const size_t mid = (low + high) / 2;
        if (listsBefore(foldedName(mid), keys.names[mid], keys.ids[mid], folded, r.name, r.id)) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
      const size_t begin = low < keys.starts.size() ? keys.starts[low] : keys.folded.size();
      keys.folded.insert(begin, r.text);
      keys.ids.insert(keys.ids.begin() + static_cast<std::ptrdiff_t>(low), r.id);
      keys.names.insert(keys.names.begin() + static_cast<std::ptrdiff_t>(low), std::move(r.name));
      keys.starts.insert(keys.starts.begin() + static_cast<std::ptrdiff_t>(low), begin);
      for (size_t k = low + 1; k < keys.starts.size(); ++k) keys.starts[k] += r.text.size();
    }
    return;
  }

  // Many: one pass over the list, the written products leaving their old places and going into
  // their new ones.
  SearchKeys next;
  next.orgId = keys.orgId;
  next.logged = keys.logged;
  next.ids.reserve(keys.ids.size() + rows.size());
  next.names.reserve(keys.ids.size() + rows.size());
  next.starts.reserve(keys.ids.size() + rows.size());
  next.folded.reserve(keys.folded.size() + rows.size() * 64);
  size_t row = 0;
  const auto putRow = [&](Row& r) {
    next.ids.push_back(r.id);
    next.names.push_back(std::move(r.name));
    next.starts.push_back(next.folded.size());
    next.folded += r.text;
  };
  for (size_t i = 0; i < keys.ids.size(); ++i) {
    const std::string_view name = foldedName(i);
    while (row < rows.size() &&
           listsBefore(std::string_view(rows[row].text).substr(0, rows[row].text.find('\0')), rows[row].name,
                       rows[row].id, name, keys.names[i], keys.ids[i])) {
      putRow(rows[row++]);
    }
    if (std::binary_search(written.begin(), written.end(), keys.ids[i])) continue;
    next.ids.push_back(keys.ids[i]);
    next.names.push_back(std::move(keys.names[i]));
    next.starts.push_back(next.folded.size());
    next.folded.append(keys.folded, keys.starts[i], textEnd(i) - keys.starts[i]);
  }
  while (row < rows.size()) putRow(rows[row++]);
  keys = std::move(next);
}

Subscription LocalProductRepository::watchActiveOrgChanges(const std::string& orgId, std::function<void()> onChange) {
  return activeQuery(orgId, std::nullopt).watchLazy(std::move(onChange), true);
}

std::optional<Product> LocalProductRepository::getById(int64_t id) { return db_.collection<Product>().get(id); }

std::optional<Invoice> LocalInvoiceRepository::getById(int64_t id) { return db_.collection<Invoice>().get(id); }

Subscription LocalInvoiceRepository::watchSaleByOrg(const std::string& orgId,
                                                    std::function<void(std::vector<Invoice>)> onList) {
  return db_.collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::sale)
      .sortByDateDesc()
      .watch(std::move(onList), true);
}

Subscription LocalInvoiceRepository::watchPurchaseByOrg(const std::string& orgId,
                                                        std::function<void(std::vector<Invoice>)> onList) {
  return db_.collection<Invoice>()
      .filter()
      .orgIdEqualTo(orgId)
      .typeEqualTo(InvoiceType::purchase)
      .sortByDateDesc()
      .watch(std::move(onList), true);
}

int64_t LocalInvoiceRepository::countPurchaseByOrg(const std::string& orgId) {
  return db_.collection<Invoice>().filter().orgIdEqualTo(orgId).typeEqualTo(InvoiceType::purchase).count();
}

Subscription LocalJournalEntryRepository::watchJournalChangesForOrg(const std::string& orgId, bool fireImmediately,
                                                                    std::function<void()> onChange) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).watchLazy(std::move(onChange), fireImmediately);
}

std::vector<JournalEntry> LocalJournalEntryRepository::findByOrgDateBetween(const std::string& orgId, DateTime start,
                                                                            DateTime end) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).dateBetween(start, end).findAll();
}

std::vector<JournalEntry> LocalJournalEntryRepository::findByOrgDateBefore(const std::string& orgId, DateTime date) {
  return db_.collection<JournalEntry>().filter().orgIdEqualTo(orgId).dateLessThan(date).findAll();
}

}  // namespace quellix
