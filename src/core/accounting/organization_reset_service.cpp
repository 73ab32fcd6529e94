#include "core/accounting/organization_reset_service.h"

#include "core/accounting/accounting_service.h"
#include "core/backend/backend_client.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/json.h"

namespace quellix {

std::optional<std::string> resetReplyFailure(int status, const std::string& body) {
  if (status == 200) return std::nullopt;
  const Json reply = parseJsonOrDiscarded(body);
  if (reply.is_object()) {
    auto error = reply.find("error");
    if (error != reply.end() && error->is_string()) return error->get<std::string>();
  }
  return "Server validation failed.";
}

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
