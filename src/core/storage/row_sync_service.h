#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/platform/preferences.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/sync_tasks.h"

namespace quellix {

// Keeps products, dashboard notes and tracked orders in step with the backend's tables, row by
// row, matched by their sync id: pushes every row changed locally and pulls every server row
// changed since the last pull, the newer side winning.
//
// The server returns a limited number of rows per request, so pulls read in pages ordered by
// "updated_at" and then "sync_id", each page continuing after the last row of the one before;
// the watermark moves to a page's last row once that page is stored.
//
// Pushes go up in batches: one upsert request carries up to `kPushBatchSize` rows, and the rows
// of each batch are marked sent as soon as it is stored, so a pass cut short (by a failure, or by
// the program leaving) sends only what is left next time. Rows are read from the database a
// window at a time, so a hundred thousand changed products never sit in memory at once.
//
// Passes (push, pull, or both) run one at a time in the order asked: a push asked for while
// another runs waits for it, and then finds only the rows changed since.
//
// Network calls run off the UI thread through the database service's scheduler; everything
// that touches the database runs on the UI thread. Not ordered with the backup jobs.
class CatalogRemoteSyncService : public std::enable_shared_from_this<CatalogRemoteSyncService> {
 public:
  using Done = sync_tasks::Done;

  // Preference keys of the pull watermarks; each is kept per signed-in user (the key, "_" and
  // the user id), so another account on this machine still receives all of its rows.
  static constexpr const char* kProductWatermark = "last_product_pull_timestamp";
  static constexpr const char* kNoteWatermark = "last_note_pull_timestamp";
  static constexpr const char* kOrderWatermark = "last_order_pull_timestamp";
  // Appended to a watermark's key: the sync id of the last row pulled at that time, so rows that
  // share the time and were not pulled yet are not skipped.
  static constexpr const char* kWatermarkKeySuffix = "_sync_id";
  // Rows per pull request: half the hosted backend's default cap of 1,000.
  static constexpr int64_t kPullPageSize = 500;
  // Rows per upsert request. Rows of one request all carry the same columns (the hosted REST
  // interface refuses an array whose objects differ in their keys), so rows are batched by the
  // columns they carry.
  static constexpr size_t kPushBatchSize = 1000;
  // Rows read from the database at a time while pushing.
  static constexpr size_t kPushWindow = 5 * kPushBatchSize;

  CatalogRemoteSyncService(std::shared_ptr<Preferences> preferences, std::shared_ptr<LocalStorageService> store,
                           std::shared_ptr<BackendClient> client, int64_t pageSize = kPullPageSize);

  // When signed in: pushes notes, then products, then tracking orders.
  void pushCatalogs(Done done);
  // When signed in: pulls notes, then products, then tracking orders; `forceAll` ignores the
  // watermarks and fetches every row.
  void pullCatalogs(bool forceAll, Done done);
  // Push, then pull; a failure is logged and passed on, and a failed push skips the pull.
  void syncCatalog(Done done);

  static std::string watermarkKey(const char* key, const std::string& userId) { return std::string(key) + "_" + userId; }

  // Preference key (kept per signed-in user, as the watermarks) of the pulled product rows that
  // could not be stored yet: they wait there and are tried again at the end of every pull.
  static constexpr const char* kKeptAsideProducts = "product_rows_kept_aside";

  // What the last pull did with a product row it could not simply store.
  //
  // Within one pull, rows of products this device already has are stored first; a row new to
  // it whose SKU a local product holds waits until the pull's last page is stored, so that a
  // rename on the other device that frees the SKU lands first. A SKU still held then is the same
  // product entered on two devices (one SKU, two sync ids): the local one takes the pulled row's
  // sync id, and the newer side's values (`merged`). It is not merged when the holder's own row
  // in the pull, or in the pull that first kept the row aside, carries another SKU: that is
  // another product, which only keeps the SKU here because its change was not taken.
  //
  // A row that still cannot be stored is kept aside, durably, tried again at every later pull
  // until it is stored or a newer row of its product replaces it, and never stops a pull:
  // `notUpdated` (a product here whose row would take a SKU another product here holds),
  // `keptAside` (a product new here whose SKU another product here holds), `priceRefused`
  // (a price or cost that is not a finite number of zero or more).
  struct PullNotice {
    enum class Kind { merged, notUpdated, keptAside, priceRefused };
    std::string name;  // the local product's name (merged, notUpdated), else the pulled row's
    std::string sku;   // the SKU of the pulled row
    Kind kind = Kind::merged;
  };
  // The notices of the last pull pass, in the order met.
  const std::vector<PullNotice>& lastPullNotices() const { return lastPullNotices_; }

 private:
  struct PendingRow {
    int64_t id;
    std::string syncId;
    DateTime updatedAt;
    Json row;
  };
  struct PushPass;

  template <class Kind>
  void push(const std::string& userId, Done done);
  template <class Kind>
  void pushWindow(std::shared_ptr<PushPass> pass, Done done);
  // Runs `pass` after every pass asked for before it has ended.
  void serialised(std::function<void(Done)> pass, Done done);
  // A pass of pushes, then, when `pullForceAll` is given, pulls.
  void serialisedSteps(bool push, std::optional<bool> pullForceAll, Done done);
  std::vector<sync_tasks::Step> pushSteps(const std::string& userId);
  std::vector<sync_tasks::Step> pullSteps(const std::string& userId, bool forceAll);
  void startNextPass();
  // Where a pull goes on: after the row with this "updated_at" (UTC text) and, when known, sync id.
  struct PullPosition {
    std::string updatedAt;
    std::optional<std::string> syncId;
  };

  struct ProductPullPass;

  template <class Kind>
  void pull(const std::string& userId, bool forceAll, Done done);
  template <class Kind>
  void pullPage(const std::string& key, std::optional<PullPosition> from, std::shared_ptr<ProductPullPass> products,
                Done done);
  // Stores one page of pulled rows in one write transaction, then moves the watermark past it.
  template <class Kind>
  void storePage(const Json& rows, db::Database* database, const std::string& key,
                 const std::shared_ptr<ProductPullPass>& products, PullPosition& last);
  // Tries the product rows kept aside once more, after the pull's last page is stored.
  void settleKeptProducts(const std::shared_ptr<ProductPullPass>& products, db::Database* database);
  static Json fetchPage(BackendClient& client, const char* table, const std::optional<PullPosition>& from,
                        int64_t pageSize);
  std::optional<std::string> signedInUserId() const;

  std::shared_ptr<Preferences> preferences_;
  std::shared_ptr<LocalStorageService> store_;
  std::shared_ptr<BackendClient> client_;
  int64_t pageSize_;
  size_t pushBatchSize_ = kPushBatchSize;

  std::vector<PullNotice> lastPullNotices_;
  std::deque<std::pair<std::function<void(Done)>, Done>> passes_;
  bool passRunning_ = false;

 public:
  // For tests: fewer rows per upsert request.
  void setPushBatchSize(size_t rows) { pushBatchSize_ = std::max<size_t>(1, rows); }
};

}  // namespace quellix
