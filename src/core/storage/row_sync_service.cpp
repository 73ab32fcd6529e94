#include "core/storage/row_sync_service.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/model/note.h"
#include "core/model/product.h"
#include "core/model/product_prices.h"
#include "core/model/tracking_order.h"
#include "core/storage/row_sync_columns.h"
#include "core/util/logger.h"
#include "core/util/shutdown.h"

namespace quellix {

namespace {

struct NoteKind {
  using Record = Note;
  static constexpr const char* table = "notes";
  static constexpr const char* label = "note";
  static constexpr const char* watermark = CatalogRemoteSyncService::kNoteWatermark;
  static Json row(const Note& n, const std::string& owner) { return row_sync::noteRow(n, owner); }
  static void apply(Note& n, const JsonReader& r) { row_sync::applyNoteRow(n, r); }
};

struct ProductKind {
  using Record = Product;
  static constexpr const char* table = "products";
  static constexpr const char* label = "product";
  static constexpr const char* watermark = CatalogRemoteSyncService::kProductWatermark;
  static Json row(const Product& p, const std::string& owner) { return row_sync::productRow(p, owner); }
  static void apply(Product& p, const JsonReader& r) { row_sync::applyProductRow(p, r); }
  // The local product holding the row's SKU in its organisation, if any.
  static std::optional<Product> holderOfKeys(const db::Collection<Product>& records, const JsonReader& r) {
    return records.getByIndex("sku_orgId", {r.requireString("sku"), r.requireString("org_id")});
  }
};

struct TrackingOrderKind {
  using Record = TrackingOrder;
  static constexpr const char* table = "tracking_orders";
  static constexpr const char* label = "tracking order";
  static constexpr const char* watermark = CatalogRemoteSyncService::kOrderWatermark;
  static Json row(const TrackingOrder& o, const std::string& owner) { return row_sync::trackingOrderRow(o, owner); }
  static void apply(TrackingOrder& o, const JsonReader& r) { row_sync::applyTrackingOrderRow(o, r); }
};

// The database the sync started on must still be the open one when its results come back:
// another user's database may have been opened meanwhile.
void requireSameDatabase(const LocalStorageService& store, const db::Database* started) {
  if (!store.isOpen() || &store.database() != started) {
    throw Error("The database was closed while it was being synchronised.");
  }
}

}  // namespace

CatalogRemoteSyncService::CatalogRemoteSyncService(std::shared_ptr<Preferences> preferences,
                                                   std::shared_ptr<LocalStorageService> store,
                                                   std::shared_ptr<BackendClient> client, int64_t pageSize)
    : preferences_(std::move(preferences)),
      store_(std::move(store)),
      client_(std::move(client)),
      pageSize_(std::max<int64_t>(1, pageSize)) {}

std::optional<std::string> CatalogRemoteSyncService::signedInUserId() const {
  if (!client_) return std::nullopt;
  auto session = client_->auth().currentSession();
  if (!session || session->user.id.empty()) return std::nullopt;
  return session->user.id;
}

// One push of one kind: the rows marked changed when it began, taken a window at a time, and
// the batches being filled, one per set of columns sent.
struct CatalogRemoteSyncService::PushPass {
  db::Database* database = nullptr;
  std::string userId;
  std::vector<int64_t> ids;
  size_t next = 0;
  std::map<std::string, std::vector<PendingRow>> filling;
  std::vector<std::vector<PendingRow>> ready;
};

namespace {

// The columns a server row carries, which decides the batch it may join.
std::string columnsOf(const Json& row) {
  std::string columns;
  for (const auto& [key, value] : row.items()) columns += key + ",";
  return columns;
}

}  // namespace

template <class Kind>
void CatalogRemoteSyncService::push(const std::string& userId, Done done) {
  using Record = typename Kind::Record;
  auto pass = std::make_shared<PushPass>();
  pass->database = &store_->database();
  pass->userId = userId;
  pass->ids = pass->database->collection<Record>().filter().syncStatusEqualTo(1).findIds();
  pushWindow<Kind>(std::move(pass), std::move(done));
}

template <class Kind>
void CatalogRemoteSyncService::pushWindow(std::shared_ptr<PushPass> pass, Done done) {
  using Record = typename Kind::Record;
  auto fail = [done](std::exception_ptr error, const std::string& syncId) {
    const std::string message = sync_tasks::messageOf(error);
    Logger::error(std::string("Failed to push ") + Kind::label + " " + syncId + ": " + message);
    done(std::make_exception_ptr(Error(std::string("Failed to push ") + Kind::label + ": " + message)));
  };
  try {
    requireSameDatabase(*store_, pass->database);
    if (shutdownRequested()) throw Error("The upload was stopped because the program is closing.");
    auto records = pass->database->collection<Record>();
    // Reads windows until at least one batch is full or every row has been read.
    while (pass->ready.empty() && pass->next < pass->ids.size()) {
      const size_t end = std::min(pass->ids.size(), pass->next + kPushWindow);
      const std::vector<int64_t> window(pass->ids.begin() + static_cast<std::ptrdiff_t>(pass->next),
                                        pass->ids.begin() + static_cast<std::ptrdiff_t>(end));
      pass->next = end;
      for (std::optional<Record>& record : records.getMany(window)) {
        // Gone, or sent by then, or never given a key: nothing on the server can match it.
        if (!record || record->syncStatus != 1 || !record->syncId) continue;
        PendingRow row{record->id, *record->syncId, record->updatedAt, Kind::row(*record, pass->userId)};
        std::vector<PendingRow>& batch = pass->filling[columnsOf(row.row)];
        // One request may not touch a server row twice: a repeated key starts a new batch.
        const bool repeated = std::any_of(batch.begin(), batch.end(),
                                          [&](const PendingRow& other) { return other.syncId == row.syncId; });
        if (repeated) pass->ready.push_back(std::exchange(batch, {}));
        batch.push_back(std::move(row));
        if (batch.size() >= pushBatchSize_) pass->ready.push_back(std::exchange(batch, {}));
      }
    }
    if (pass->next >= pass->ids.size()) {
      for (auto& [columns, batch] : pass->filling) {
        if (!batch.empty()) pass->ready.push_back(std::move(batch));
      }
      pass->filling.clear();
    }
  } catch (...) {
    return fail(std::current_exception(), "");
  }
  if (pass->ready.empty()) return done(nullptr);

  auto batches = std::make_shared<std::vector<std::vector<PendingRow>>>(std::exchange(pass->ready, {}));
  auto sent = std::make_shared<size_t>(0);
  auto client = client_;
  auto work = [client, batches, sent] {
    for (const std::vector<PendingRow>& batch : *batches) {
      if (shutdownRequested()) throw Error("The upload was stopped because the program is closing.");
      Json rows = Json::array();
      for (const PendingRow& row : batch) rows.push_back(row.row);
      client->rest().upsert(Kind::table, rows, "sync_id");
      ++*sent;
    }
  };
  auto then = [self = shared_from_this(), pass, batches, sent, done, fail](std::exception_ptr error) {
    size_t marking = 0;
    try {
      requireSameDatabase(*self->store_, pass->database);
      auto records = pass->database->collection<Record>();
      // Each stored batch is marked in a transaction of its own.
      for (; marking < *sent; ++marking) {
        pass->database->write([&] {
          for (const PendingRow& row : (*batches)[marking]) {
            // A row changed while its upload ran stays marked, so the change goes up next time.
            std::optional<Record> current = records.get(row.id);
            if (!current || current->syncStatus != 1 || !current->updatedAt.isAtSameMomentAs(row.updatedAt)) continue;
            current->syncStatus = 0;
            records.put(*current);
          }
        });
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      const size_t at = std::min(marking, batches->size() - 1);
      return fail(error, (*batches)[at].empty() ? std::string() : (*batches)[at].front().syncId);
    }
    self->pushWindow<Kind>(pass, done);
  };
  sync_tasks::runOffThread(store_->scheduler(), std::move(work), std::move(then));
}

// A product pull's rows that wait: kept aside by earlier pulls (read from the preferences when
// the pull starts) and those this pull put aside, one per sync id, in the order met.
struct CatalogRemoteSyncService::ProductPullPass {
  struct KeptRow {
    std::string syncId;
    Json row;
    // The local product that held the row's SKU while its own row carried another one: while it
    // still holds the SKU, the row stays aside rather than being merged into it.
    std::optional<std::string> blockedBy;
  };

  std::string key;  // preference key of the rows kept aside
  std::vector<KeptRow> kept;
  // The SKU of every product row this pull brought, by sync id, taken or not.
  std::map<std::string, std::string> rowSkus;

  void forget(const std::string& syncId) {
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const KeptRow& k) { return k.syncId == syncId; }),
               kept.end());
  }
  void keep(const std::string& syncId, const Json& row) {
    forget(syncId);
    kept.push_back(KeptRow{syncId, row, std::nullopt});
  }

  void load(const Preferences& preferences) {
    const std::optional<std::string> text = preferences.getString(key);
    if (!text) return;
    try {
      for (const Json& item : Json::parse(*text)) {
        JsonReader reader(item, "kept product row");
        const Json& row = reader.requireObject("row");
        kept.push_back(KeptRow{JsonReader(row, "products").requireString("sync_id"), row,
                               reader.optionalString("blocked_by")});
      }
    } catch (const std::exception& failure) {
      // Only rows of the server are kept here: the next pull with `forceAll` brings them again.
      Logger::warning(std::string("Product rows kept aside by an earlier sync could not be read: ") + failure.what());
      kept.clear();
    }
  }
  void save(Preferences& preferences) const {
    if (kept.empty()) {
      preferences.remove(key);
      return;
    }
    Json items = Json::array();
    for (const KeptRow& k : kept) {
      Json item = Json::object();
      item["row"] = k.row;
      if (k.blockedBy) item["blocked_by"] = *k.blockedBy;
      items.push_back(std::move(item));
    }
    preferences.setString(key, items.dump());
  }
};

template <class Kind>
void CatalogRemoteSyncService::pull(const std::string& userId, bool forceAll, Done done) {
  const std::string key = watermarkKey(Kind::watermark, userId);
  std::optional<PullPosition> from;
  if (!forceAll) {
    if (auto at = preferences_->getString(key))
      from = PullPosition{*at, preferences_->getString(key + kWatermarkKeySuffix)};
  }
  std::shared_ptr<ProductPullPass> products;
  if constexpr (std::is_same_v<typename Kind::Record, Product>) {
    products = std::make_shared<ProductPullPass>();
    products->key = watermarkKey(kKeptAsideProducts, userId);
    products->load(*preferences_);
  }
  pullPage<Kind>(key, std::move(from), std::move(products), std::move(done));
}

// The rows after `from` in the order of "updated_at", then "sync_id": first those sharing the
// time of the last row stored, by key, then the later ones; at most `pageSize` in all.
Json CatalogRemoteSyncService::fetchPage(BackendClient& client, const char* table,
                                         const std::optional<PullPosition>& from, int64_t pageSize) {
  auto ordered = [] {
    RestQuery query;
    query.order("updated_at").order("sync_id");
    return query;
  };
  Json rows = Json::array();
  if (from && from->syncId) {
    RestQuery sameTime = ordered();
    sameTime.eq("updated_at", from->updatedAt).gt("sync_id", *from->syncId).limit(pageSize);
    rows = client.rest().select(table, sameTime);
    if (!rows.is_array()) return rows;
    if (static_cast<int64_t>(rows.size()) >= pageSize) return rows;
  }
  RestQuery later = ordered();
  if (from) later.gt("updated_at", from->updatedAt);
  later.limit(pageSize - static_cast<int64_t>(rows.size()));
  Json more = client.rest().select(table, later);
  if (!more.is_array()) return more;
  for (auto& row : more) rows.push_back(std::move(row));
  return rows;
}

template <class Kind>
void CatalogRemoteSyncService::pullPage(const std::string& key, std::optional<PullPosition> from,
                                        std::shared_ptr<ProductPullPass> products, Done done) {
  using Record = typename Kind::Record;
  constexpr bool isProduct = std::is_same_v<Record, Product>;
  db::Database* database = &store_->database();
  auto rows = std::make_shared<Json>();
  auto client = client_;
  const int64_t pageSize = pageSize_;
  auto work = [client, from, rows, pageSize] { *rows = fetchPage(*client, Kind::table, from, pageSize); };
  auto then = [self = shared_from_this(), database, key, rows, pageSize, products, done](std::exception_ptr error) {
    if (error) return done(error);
    PullPosition last;
    // The pull is over when a page is empty or short. A page cut short by a server whose cap is
    // below the page size loses nothing either: the next pull starts after its last row.
    bool over = false;
    try {
      if (!rows->is_array()) throw Error(std::string("The server sent the ") + Kind::table + " in an unexpected form.");
      over = static_cast<int64_t>(rows->size()) < pageSize;
      if (!rows->empty()) self->storePage<Kind>(*rows, database, key, products, last);
      if constexpr (isProduct) {
        if (over) self->settleKeptProducts(products, database);
      }
    } catch (...) {
      return done(std::current_exception());
    }
    if (over) return done(nullptr);
    self->pullPage<Kind>(key, std::move(last), products, done);
  };
  sync_tasks::runOffThread(store_->scheduler(), std::move(work), std::move(then));
}

template <class Kind>
void CatalogRemoteSyncService::storePage(const Json& rows, db::Database* database, const std::string& key,
                                         const std::shared_ptr<ProductPullPass>& products, PullPosition& last) {
  using Record = typename Kind::Record;
  constexpr bool isProduct = std::is_same_v<Record, Product>;
  requireSameDatabase(*store_, database);
  auto records = database->collection<Record>();
  database->write([&] {
    for (const Json& json : rows) {
      JsonReader row(json, Kind::table);
      const std::string syncId = row.requireString("sync_id");
      const DateTime updatedAt = row.requireDateTime("updated_at");
      last = PullPosition{row_sync::utcText(updatedAt), syncId};
      const bool deleted = row.boolOr("is_deleted", false);
      if constexpr (isProduct) {
        if (!deleted) products->rowSkus[syncId] = row.requireString("sku");
      }

      std::optional<Record> local = records.filter().syncIdEqualTo(syncId).findFirst();
      if (local && updatedAt.isBefore(local->updatedAt)) continue;  // the local change is newer
      if constexpr (isProduct) products->forget(syncId);  // this row replaces one kept aside
      if (deleted) {
        // Only the row's own record goes: a product that merely shares its SKU is another's.
        if (local) records.remove(local->id);
        continue;
      }
      Record record = local ? *local : Record{};
      record.syncId = syncId;
      Kind::apply(record, row);
      record.updatedAt = updatedAt.toLocal();
      record.syncStatus = 0;
      record.isDeleted = false;
      if constexpr (isProduct) {
        // Stored as it stands, the row would break the SKU's unique key held by another local
        // product, or give this one a price it cannot have: it waits for the pull's end.
        const std::optional<Product> holder = Kind::holderOfKeys(records, row);
        if ((holder && (!local || holder->id != local->id)) || productPriceRefusal(record)) {
          products->keep(syncId, json);
          continue;
        }
      }
      records.put(record);
    }
  });
  if constexpr (isProduct) products->save(*preferences_);
  // The page is stored: the next pull, even after a failure, goes on after its last row.
  preferences_->setString(key, last.updatedAt);
  preferences_->setString(key + kWatermarkKeySuffix, *last.syncId);
}

void CatalogRemoteSyncService::settleKeptProducts(const std::shared_ptr<ProductPullPass>& products,
                                                  db::Database* database) {
  using Kind = PullNotice::Kind;
  if (products->kept.empty()) return;
  requireSameDatabase(*store_, database);
  auto records = database->collection<Product>();
  std::vector<ProductPullPass::KeptRow> still;
  std::vector<PullNotice> notices;
  database->write([&] {
    for (ProductPullPass::KeptRow& kept : products->kept) {
      const JsonReader row(kept.row, "products");
      const DateTime updatedAt = row.requireDateTime("updated_at");
      std::optional<Product> local = records.filter().syncIdEqualTo(kept.syncId).findFirst();
      if (local && updatedAt.isBefore(local->updatedAt)) continue;  // changed here since: the row is stale
      Product record = local ? *local : Product{};
      record.syncId = kept.syncId;
      row_sync::applyProductRow(record, row);
      record.updatedAt = updatedAt.toLocal();
      record.syncStatus = 0;
      record.isDeleted = false;

      if (productPriceRefusal(record)) {
        notices.push_back({record.name, record.sku, Kind::priceRefused});
        still.push_back(std::move(kept));
        continue;
      }
      std::optional<Product> holder = records.getByIndex("sku_orgId", {record.sku, record.orgId});
      if (holder && (!local || holder->id != local->id)) {
        if (local) {
          notices.push_back({local->name, record.sku, Kind::notUpdated});
          still.push_back(std::move(kept));
          continue;
        }
        // Whether the holder is another product that only keeps this SKU here because its own
        // row, which carries another SKU, was not taken (its local change being newer).
        bool another = false;
        if (holder->syncId) {
          const auto seen = products->rowSkus.find(*holder->syncId);
          another = seen != products->rowSkus.end() ? seen->second != record.sku : kept.blockedBy == holder->syncId;
        }
        if (another) {
          kept.blockedBy = holder->syncId;
          notices.push_back({record.name, record.sku, Kind::keptAside});
          still.push_back(std::move(kept));
          continue;
        }
        // The same product entered on two devices: the local one, with its stock history, takes
        // the pulled row's sync id.
        notices.push_back({holder->name, record.sku, Kind::merged});
        Product twin = std::move(*holder);
        twin.syncId = kept.syncId;
        if (updatedAt.isBefore(twin.updatedAt)) {
          // The local values are newer: they go up under the key the two now share.
          twin.syncStatus = 1;
          records.put(twin);
          continue;
        }
        row_sync::applyProductRow(twin, row);
        twin.updatedAt = updatedAt.toLocal();
        twin.syncStatus = 0;
        twin.isDeleted = false;
        record = std::move(twin);
      }
      records.put(record);
    }
  });
  products->kept = std::move(still);
  products->save(*preferences_);
  for (PullNotice& notice : notices) {
    static const char* const what[] = {" merged with the local product of that SKU",
                                       " kept aside: another local product has its SKU",
                                       " kept aside: another local product has its SKU",
                                       " kept aside: its price or cost cannot be stored"};
    Logger::warning("Pulled product " + notice.sku + what[static_cast<int>(notice.kind)]);
    lastPullNotices_.push_back(std::move(notice));
  }
}

void CatalogRemoteSyncService::serialised(std::function<void(Done)> pass, Done done) {
  passes_.emplace_back(std::move(pass), std::move(done));
  if (!passRunning_) startNextPass();
}

void CatalogRemoteSyncService::startNextPass() {
  if (passRunning_ || passes_.empty()) return;
  auto [pass, done] = std::move(passes_.front());
  passes_.pop_front();
  passRunning_ = true;
  auto ended = std::make_shared<bool>(false);
  Done finish = [self = shared_from_this(), done = std::move(done), ended](std::exception_ptr error) {
    if (*ended) return;
    *ended = true;
    self->passRunning_ = false;
    if (done) done(error);
    self->startNextPass();
  };
  try {
    pass(finish);
  } catch (...) {
    finish(std::current_exception());
  }
}

std::vector<sync_tasks::Step> CatalogRemoteSyncService::pushSteps(const std::string& userId) {
  auto self = shared_from_this();
  return {[self, userId](Done next) { self->push<NoteKind>(userId, next); },
          [self, userId](Done next) { self->push<ProductKind>(userId, next); },
          [self, userId](Done next) { self->push<TrackingOrderKind>(userId, next); }};
}

std::vector<sync_tasks::Step> CatalogRemoteSyncService::pullSteps(const std::string& userId, bool forceAll) {
  auto self = shared_from_this();
  return {[self, userId, forceAll](Done next) { self->pull<NoteKind>(userId, forceAll, next); },
          [self, userId, forceAll](Done next) { self->pull<ProductKind>(userId, forceAll, next); },
          [self, userId, forceAll](Done next) { self->pull<TrackingOrderKind>(userId, forceAll, next); }};
}

void CatalogRemoteSyncService::serialisedSteps(bool push, std::optional<bool> pullForceAll, Done done) {
  serialised(
      [self = shared_from_this(), push, pullForceAll](Done finish) {
        const auto userId = self->signedInUserId();
        if (!userId) return finish(nullptr);
        std::vector<sync_tasks::Step> steps;
        if (push) steps = self->pushSteps(*userId);
        if (pullForceAll) {
          self->lastPullNotices_.clear();
          for (auto& step : self->pullSteps(*userId, *pullForceAll)) steps.push_back(std::move(step));
        }
        sync_tasks::runInSequence(std::move(steps), finish);
      },
      std::move(done));
}

void CatalogRemoteSyncService::pushCatalogs(Done done) { serialisedSteps(true, std::nullopt, std::move(done)); }

void CatalogRemoteSyncService::pullCatalogs(bool forceAll, Done done) {
  serialisedSteps(false, forceAll, std::move(done));
}

void CatalogRemoteSyncService::syncCatalog(Done done) {
  // Push and pull as one pass, so no other pass comes between them.
  serialisedSteps(true, false, [done](std::exception_ptr error) {
    if (error) Logger::error("CatalogRemoteSyncService Error: " + sync_tasks::messageOf(error) + "\n");
    if (done) done(error);
  });
}

}  // namespace quellix
