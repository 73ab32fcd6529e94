#include "core/admin_settings/organization_reset_service.h"

#include "core/accounting/accounting_service.h"
#include "core/admin_settings/reset_window.h"
#include "core/backend/backend_client.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

namespace {

const char* const kSessionExpired =
    "Cloud session expired. Please sign out and sign in again before resetting organization.";

}  // namespace

OrganizationResetService::OrganizationResetService(std::shared_ptr<BackendClient> client,
                                                   std::shared_ptr<LocalStorageService> storage,
                                                   std::shared_ptr<AccountingService> accounting)
    : client_(std::move(client)), storage_(std::move(storage)), accounting_(std::move(accounting)) {}

void OrganizationResetService::resetOnServer(const std::string& orgId) {
  if (!client_ || !client_->auth().currentSession()) throw Error(kSessionExpired);
  const Session session = client_->auth().refreshSession();
  if (session.accessToken.empty()) throw Error(kSessionExpired);
  const FunctionResponse reply = client_->functions().invoke(kFunction, Json{{"org_id", orgId}}, session.accessToken);
  if (std::optional<std::string> failure = resetReplyFailure(reply.status, reply.body)) throw Error(*failure);
}

void OrganizationResetService::resetLocal() {
  storage_->resetOrganizationData();
  if (std::optional<Organization> organization = storage_->getOrganization()) {
    accounting_->seedDefaultAccounts(organization->orgId);
  }
}

}  // namespace quellix
