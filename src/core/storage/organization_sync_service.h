#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/backend/backend_client.h"
#include "core/model/organization.h"
#include "core/storage/local_storage_service.h"
#include "core/util/json.h"

namespace quellix {

// Keeps the organisation's row in the backend's "organizations" table in step with the local
// record: the local fields always win, and the only thing read back is the row's creation time.
class OrganizationRemoteSyncService {
 public:
  static constexpr const char* kTable = "organizations";

  explicit OrganizationRemoteSyncService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // Starts the upload off the UI thread through the store's scheduler and merges the server's
  // creation time back on it. Never fails: a failure becomes a diagnostic line. `done`, when
  // given, runs on the UI thread once everything has ended (for callers that want to know).
  void syncOrganizationForSignedInUser(const Organization& org, const std::string& userId,
                                       std::shared_ptr<LocalStorageService> store,
                                       std::function<void()> done = nullptr) const;

  // The row's columns as sent: all ten on insert, the nine without "org_id" on update.
  static Json rowFor(const Organization& org, const std::string& userId, const std::optional<std::string>& ownerEmail,
                     const DateTime& now, bool withOrgId);
  // Copies the server's creation time into the local organisation when it names another
  // millisecond; returns whether anything was stored.
  static bool mergeCreatedAt(LocalStorageService& store, const std::string& orgId, const Json& createdAt);

 private:
  // Steps that talk to the server; returns the row's "created_at" as the server sent it.
  Json upload(const Organization& org, const std::string& userId, const DateTime& now) const;

  std::shared_ptr<BackendClient> client_;
};

}  // namespace quellix
