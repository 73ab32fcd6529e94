#include "core/storage/organization_sync_service.h"

#include <exception>

#include "core/util/enum_info.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

void logFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Logger::error(std::string("OrganizationRemoteSyncService: ") + e.what() + "\n");
  } catch (...) {
    Logger::error("OrganizationRemoteSyncService: unknown error\n");
  }
}

// Two creation times name the same moment when both are absent or both fall in the same
// millisecond; the server may keep microseconds that the local record never had.
bool sameMillisecond(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a || !b) return !a && !b;
  return civil::floorDiv(a->microsecondsSinceEpoch(), 1000) == civil::floorDiv(b->microsecondsSinceEpoch(), 1000);
}

}  // namespace

Json OrganizationRemoteSyncService::rowFor(const Organization& org, const std::string& userId,
                                           const std::optional<std::string>& ownerEmail, const DateTime& now,
                                           bool withOrgId) {
  Json row = Json::object();
  if (withOrgId) row["org_id"] = org.orgId;
  row["name"] = org.name;
  row["logo_path"] = org.logoPath ? Json(*org.logoPath) : Json(nullptr);
  row["establishment_date"] = org.establishmentDate.toUtc().toIso8601();
  row["date_type"] = std::string(enumName(org.dateType));
  row["currency"] = org.currency;
  row["is_setup_complete"] = org.isSetupComplete;
  row["owner_id"] = userId;
  row["owner_email"] = ownerEmail ? Json(*ownerEmail) : Json(nullptr);
  row["updated_at"] = now.toUtc().toIso8601();
  return row;
}

Json OrganizationRemoteSyncService::upload(const Organization& org, const std::string& userId,
                                           const DateTime& now) const {
  std::optional<std::string> email;
  if (auto session = client_->auth().currentSession()) email = session->user.email;

  RestQuery byOrgId;
  byOrgId.eq("org_id", org.orgId);
  RestQuery lookup = byOrgId;
  lookup.select("org_id");
  const std::optional<Json> existing = client_->rest().selectMaybeSingle(kTable, lookup);
  if (!existing) {
    client_->rest().insert(kTable, rowFor(org, userId, email, now, true));
  } else {
    client_->rest().update(kTable, rowFor(org, userId, email, now, false), byOrgId);
  }
  RestQuery created = byOrgId;
  created.select("created_at");
  const Json row = client_->rest().selectSingle(kTable, created);
  auto it = row.is_object() ? row.find("created_at") : row.end();
  return it == row.end() ? Json(nullptr) : *it;
}

bool OrganizationRemoteSyncService::mergeCreatedAt(LocalStorageService& store, const std::string& orgId,
                                                   const Json& createdAt) {
  std::optional<DateTime> parsed;
  if (createdAt.is_string()) parsed = DateTime::tryParse(createdAt.get<std::string>());
  // The record is read again rather than taken from the caller: the user may have saved other
  // changes while the upload ran, and another user's database may have been opened since.
  auto organizations = store.database().collection<Organization>();
  std::optional<Organization> current = getByOrgId(organizations, orgId);
  if (!current) return false;
  if (sameMillisecond(current->createdAt, parsed)) return false;
  current->createdAt = parsed ? std::optional<DateTime>(parsed->toLocal()) : std::nullopt;
  store.updateOrganization(*current);
  return true;
}

void OrganizationRemoteSyncService::syncOrganizationForSignedInUser(const Organization& org, const std::string& userId,
                                                                    std::shared_ptr<LocalStorageService> store,
                                                                    std::function<void()> done) const {
  auto createdAt = std::make_shared<Json>();
  const DateTime now = store->clock().now();
  auto work = [self = *this, org, userId, now, createdAt] { *createdAt = self.upload(org, userId, now); };
  auto then = [store, orgId = org.orgId, userId, createdAt, done = std::move(done)](std::exception_ptr error) {
    if (!error) {
      try {
        if (store->isOpen() && store->openedForUserId() == userId) mergeCreatedAt(*store, orgId, *createdAt);
      } catch (...) {
        error = std::current_exception();
      }
    }
    if (error) logFailure(error);
    if (done) done();
  };
  if (Scheduler* scheduler = store->scheduler()) {
    scheduler->runInBackground(std::move(work), std::move(then));
    return;
  }
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  then(error);
}

}  // namespace quellix
