/*
 * Answers each of the router's questions by reading a provider through the stored Ref at the time
 * of the call. Nothing is kept between calls, so two answers within one redirect come from
 * separate reads.
 */
#include "core/navigation/provider_router_inputs.h"

#include "core/identity/permission_providers.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"
#include "core/storage/team_member_service_provider.h"

namespace quellix {

bool ProviderRouterInputs::hasBackendSession() {
  return ref_.read(supabaseClientProvider)->auth().currentSession().has_value();
}

bool ProviderRouterInputs::hasActiveTeamMember() { return ref_.read(currentTeamMemberProvider).has_value(); }

bool ProviderRouterInputs::isSetupComplete() { return ref_.read(localStorageServiceProvider)->isSetupComplete(); }

// Without a stored organisation the answer is none, and applicationRedirect then skips the team
// lookup, which needs an id.
std::optional<std::string> ProviderRouterInputs::organizationId() {
  const std::optional<Organization> organization = ref_.read(localStorageServiceProvider)->getOrganization();
  if (!organization) return std::nullopt;
  return organization->orgId;
}

bool ProviderRouterInputs::hasTeamMembers(const std::string& orgId) {
  return !ref_.read(teamMemberServiceProvider)->getTeamMembers(orgId).empty();
}

bool ProviderRouterInputs::isLocked() { return ref_.read(securityControllerProvider)->isLocked(); }

TeamMemberRole ProviderRouterInputs::currentRole() { return ref_.read(currentUserRoleProvider); }

// Copies the flag out when the async value has one. With no value the result is none rather than
// false; the ownerWithPin rule refuses both alike.
std::optional<bool> ProviderRouterInputs::isPinEnabled() {
  const AsyncValue<bool>& value = ref_.read(isPinEnabledProvider);
  if (const bool* enabled = value.valueOrNull()) return *enabled;
  return std::nullopt;
}

}  // namespace quellix
