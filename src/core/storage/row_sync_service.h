#pragma once

#include <memory>
#include <optional>
#include <string>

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

 private:
  template <class Kind>
  void push(const std::string& userId, Done done);
  // Where a pull goes on: after the row with this "updated_at" (UTC text) and, when known, sync id.
  struct PullPosition {
    std::string updatedAt;
    std::optional<std::string> syncId;
  };

  template <class Kind>
  void pull(const std::string& userId, bool forceAll, Done done);
  template <class Kind>
  void pullPage(const std::string& key, std::optional<PullPosition> from, Done done);
  static Json fetchPage(BackendClient& client, const char* table, const std::optional<PullPosition>& from,
                        int64_t pageSize);
  std::optional<std::string> signedInUserId() const;

  std::shared_ptr<Preferences> preferences_;
  std::shared_ptr<LocalStorageService> store_;
  std::shared_ptr<BackendClient> client_;
  int64_t pageSize_;
};

}  // namespace quellix
