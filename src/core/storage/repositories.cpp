#include "core/storage/repositories.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "core/db/errors.h"
#include "core/model/kept_totals.h"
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

ProductQuery LocalProductRepository::activeQuery(const std::string& orgId, const std::optional<std::string>& search) {
  ProductQuery query = db_.collection<Product>().filter().orgIdEqualTo(orgId).isActiveEqualTo();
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
  refreshSearchKeys(orgId);
  const SearchKeys& keys = searchKeys_;
  std::vector<int64_t> out;
  if (needle.empty() || needle.find('\0') != std::string::npos) return out;
  // One pass over the buffer: a hit maps back to its product by position, and the scan goes on
  // from that product's end, so a product is counted once however many of its texts match. The
  // texts end in '\0', which a needle never holds, so a hit never spans two texts.
  const std::string_view haystack(keys.folded);
  size_t from = 0;
  while (from < haystack.size()) {
    const size_t hit = haystack.find(needle, from);
    if (hit == std::string_view::npos) break;
    const auto next = std::upper_bound(keys.starts.begin(), keys.starts.end(), hit);
    const size_t product = static_cast<size_t>(next - keys.starts.begin()) - 1;
    out.push_back(keys.ids[product]);
    from = next == keys.starts.end() ? haystack.size() : *next;
  }
  return out;
}

void LocalProductRepository::refreshSearchKeys(const std::string& orgId) {
  sqlite3* handle = db_.handle();
  const int64_t totalChanges = sqlite3_total_changes64(handle);
  const int64_t dataVersion = productTableDataVersion(handle);
  SearchKeys& keys = searchKeys_;
  if (keys.orgId == orgId && keys.totalChanges == totalChanges && keys.dataVersion == dataVersion && dataVersion >= 0)
    return;

  // The list order comes from the same query the pages use, so a search page is the unsearched
  // list with the misses left out.
  std::vector<int64_t> ids = activeQuery(orgId, std::nullopt).sortByName().findIds();
  std::unordered_map<int64_t, size_t> position;
  position.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) position.emplace(ids[i], i);

  std::vector<std::string> texts(ids.size());
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "SELECT id, name, sku, brand FROM \"Product\" WHERE orgId = ?", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw db::StorageError(std::string("The product list could not be read: ") + sqlite3_errmsg(handle));
  }
  sqlite3_bind_text(stmt, 1, orgId.data(), static_cast<int>(orgId.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto at = position.find(sqlite3_column_int64(stmt, 0));
    if (at == position.end()) continue;
    std::string& text = texts[at->second];
    for (int column = 1; column <= 3; ++column) {
      text += foldCase(columnTextOrEmpty(stmt, column));
      text += '\0';
    }
  }
  sqlite3_finalize(stmt);

  keys = SearchKeys{};
  keys.orgId = orgId;
  keys.ids = std::move(ids);
  keys.starts.reserve(keys.ids.size());
  for (const std::string& text : texts) {
    keys.starts.push_back(keys.folded.size());
    keys.folded += text.empty() ? std::string(3, '\0') : text;
  }
  keys.totalChanges = totalChanges;
  keys.dataVersion = dataVersion;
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
