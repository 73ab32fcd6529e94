#pragma once

#include <optional>
#include <string>

#include "core/navigation/router_inputs.h"
#include "core/state/ref.h"

namespace quellix {

// The router's inputs as the provider container holds them at the moment of each call.
class ProviderRouterInputs final : public RouterInputs {
 public:
  explicit ProviderRouterInputs(const Ref& ref) : ref_(ref) {}

  bool hasBackendSession() override;
  bool hasActiveTeamMember() override;
  bool isSetupComplete() override;
  std::optional<std::string> organizationId() override;
  bool hasTeamMembers(const std::string& orgId) override;
  bool isLocked() override;
  TeamMemberRole currentRole() override;
  std::optional<bool> isPinEnabled() override;

 private:
  Ref ref_;
};

}  // namespace quellix
