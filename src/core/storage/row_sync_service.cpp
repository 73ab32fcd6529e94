#include "core/storage/row_sync_service.h"

#include <algorithm>
#include <vector>

#include "core/model/note.h"
#include "core/model/product.h"
#include "core/model/tracking_order.h"
#include "core/storage/row_sync_columns.h"
#include "core/util/logger.h"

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
};

struct TrackingOrderKind {
  using Record = TrackingOrder;
  static constexpr const char* table = "tracking_orders";
  static constexpr const char* label = "tracking order";
  static constexpr const char* watermark = CatalogRemoteSyncService::kOrderWatermark;
  static Json row(const TrackingOrder& o, const std::string& owner) { return row_sync::trackingOrderRow(o, owner); }
  static void apply(TrackingOrder& o, const JsonReader& r) { row_sync::applyTrackingOrderRow(o, r); }
};

// A row read for upload, with what identifies the version that was sent.
struct PendingRow {
  int64_t id;
  std::string syncId;
  DateTime updatedAt;
  Json row;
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

template <class Kind>
void CatalogRemoteSyncService::push(const std::string& userId, Done done) {
  using Record = typename Kind::Record;
  db::Database* database = &store_->database();
  auto pending = std::make_shared<std::vector<PendingRow>>();
  for (const Record& record : database->collection<Record>().filter().syncStatusEqualTo(1).findAll()) {
    if (!record.syncId) continue;  // never given a key: nothing on the server can match it
    pending->push_back({record.id, *record.syncId, record.updatedAt, Kind::row(record, userId)});
  }
  if (pending->empty()) return done(nullptr);

  auto uploaded = std::make_shared<size_t>(0);
  auto client = client_;
  auto work = [client, pending, uploaded] {
    for (const PendingRow& row : *pending) {
      client->rest().upsert(Kind::table, row.row, "sync_id");
      ++*uploaded;
    }
  };
  auto then = [self = shared_from_this(), database, pending, uploaded, done](std::exception_ptr error) {
    size_t index = 0;
    try {
      requireSameDatabase(*self->store_, database);
      auto records = database->collection<Record>();
      for (; index < *uploaded; ++index) {
        const PendingRow& row = (*pending)[index];
        // A row changed while its upload ran stays marked, so the change goes up next time.
        database->write([&] {
          std::optional<Record> current = records.get(row.id);
          if (!current || current->syncStatus != 1 || !current->updatedAt.isAtSameMomentAs(row.updatedAt)) return;
          current->syncStatus = 0;
          records.put(*current);
        });
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (!error) return done(nullptr);
    const std::string message = sync_tasks::messageOf(error);
    const std::string& syncId = (*pending)[std::min(index, pending->size() - 1)].syncId;
    Logger::error(std::string("Failed to push ") + Kind::label + " " + syncId + ": " + message);
    done(std::make_exception_ptr(Error(std::string("Failed to push ") + Kind::label + ": " + message)));
  };
  sync_tasks::runOffThread(store_->scheduler(), std::move(work), std::move(then));
}

template <class Kind>
void CatalogRemoteSyncService::pull(const std::string& userId, bool forceAll, Done done) {
  const std::string key = watermarkKey(Kind::watermark, userId);
  std::optional<PullPosition> from;
  if (!forceAll) {
    if (auto at = preferences_->getString(key))
      from = PullPosition{*at, preferences_->getString(key + kWatermarkKeySuffix)};
  }
  pullPage<Kind>(key, std::move(from), std::move(done));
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
void CatalogRemoteSyncService::pullPage(const std::string& key, std::optional<PullPosition> from, Done done) {
  using Record = typename Kind::Record;
  db::Database* database = &store_->database();
  auto rows = std::make_shared<Json>();
  auto client = client_;
  const int64_t pageSize = pageSize_;
  auto work = [client, from, rows, pageSize] { *rows = fetchPage(*client, Kind::table, from, pageSize); };
  auto then = [self = shared_from_this(), database, key, rows, pageSize, done](std::exception_ptr error) {
    if (error) return done(error);
    PullPosition last;
    try {
      if (!rows->is_array()) throw Error(std::string("The server sent the ") + Kind::table + " in an unexpected form.");
      if (rows->empty()) return done(nullptr);
      requireSameDatabase(*self->store_, database);
      auto records = database->collection<Record>();
      database->write([&] {
        for (const Json& json : *rows) {
          JsonReader row(json, Kind::table);
          const std::string syncId = row.requireString("sync_id");
          const DateTime updatedAt = row.requireDateTime("updated_at");
          last = PullPosition{row_sync::utcText(updatedAt), syncId};

          std::optional<Record> local = records.filter().syncIdEqualTo(syncId).findFirst();
          if (local && updatedAt.isBefore(local->updatedAt)) continue;  // the local change is newer
          if (row.boolOr("is_deleted", false)) {
            if (local) records.remove(local->id);
            continue;
          }
          Record record = local ? std::move(*local) : Record{};
          record.syncId = syncId;
          Kind::apply(record, row);
          record.updatedAt = updatedAt.toLocal();
          record.syncStatus = 0;
          record.isDeleted = false;
          records.put(record);
        }
      });
      // The page is stored: the next pull, even after a failure, goes on after its last row.
      self->preferences_->setString(key, last.updatedAt);
      self->preferences_->setString(key + kWatermarkKeySuffix, *last.syncId);
    } catch (...) {
      return done(std::current_exception());
    }
    // A short page ends the pull. A page cut short by a server whose cap is below the page
    // size loses nothing either: the next pull starts after its last row.
    if (static_cast<int64_t>(rows->size()) < pageSize) return done(nullptr);
    self->pullPage<Kind>(key, std::move(last), done);
  };
  sync_tasks::runOffThread(store_->scheduler(), std::move(work), std::move(then));
}

void CatalogRemoteSyncService::pushCatalogs(Done done) {
  const auto userId = signedInUserId();
  if (!userId) return done(nullptr);
  auto self = shared_from_this();
  const std::string id = *userId;
  sync_tasks::runInSequence({[self, id](Done next) { self->push<NoteKind>(id, next); },
                             [self, id](Done next) { self->push<ProductKind>(id, next); },
                             [self, id](Done next) { self->push<TrackingOrderKind>(id, next); }},
                            std::move(done));
}

void CatalogRemoteSyncService::pullCatalogs(bool forceAll, Done done) {
  const auto userId = signedInUserId();
  if (!userId) return done(nullptr);
  auto self = shared_from_this();
  const std::string id = *userId;
  sync_tasks::runInSequence({[self, id, forceAll](Done next) { self->pull<NoteKind>(id, forceAll, next); },
                             [self, id, forceAll](Done next) { self->pull<ProductKind>(id, forceAll, next); },
                             [self, id, forceAll](Done next) { self->pull<TrackingOrderKind>(id, forceAll, next); }},
                            std::move(done));
}

void CatalogRemoteSyncService::syncCatalog(Done done) {
  auto self = shared_from_this();
  sync_tasks::runInSequence({[self](Done next) { self->pushCatalogs(next); },
                             [self](Done next) { self->pullCatalogs(false, next); }},
                            [done](std::exception_ptr error) {
                              if (error) {
                                Logger::error("CatalogRemoteSyncService Error: " + sync_tasks::messageOf(error) + "\n");
                              }
                              if (done) done(error);
                            });
}

}  // namespace quellix
