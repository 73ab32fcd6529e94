#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/navigation/router_inputs.h"

namespace quellix::testing {

// Router inputs set field by field.
struct FakeRouterInputs final : RouterInputs {
  bool session = false;
  bool teamMemberActive = false;
  bool setupComplete = false;
  std::optional<std::string> orgId = "org-1";
  bool teamMembers = false;
  bool locked = false;
  TeamMemberRole role = TeamMemberRole::owner;
  std::optional<bool> pinEnabled = false;
  bool failReads = false;

  bool hasBackendSession() override { return session; }
  bool hasActiveTeamMember() override { return teamMemberActive; }
  bool isSetupComplete() override {
    if (failReads) throw std::runtime_error("The database could not be read.");
    return setupComplete;
  }
  std::optional<std::string> organizationId() override { return orgId; }
  bool hasTeamMembers(const std::string& id) override { return orgId == id && teamMembers; }
  bool isLocked() override { return locked; }
  TeamMemberRole currentRole() override { return role; }
  std::optional<bool> isPinEnabled() override { return pinEnabled; }
};

}  // namespace quellix::testing
