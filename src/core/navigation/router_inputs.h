#pragma once

#include <optional>
#include <string>

#include "core/model/enums.h"

namespace quellix {

// What the redirect and the route rules look at, read afresh on every call: nothing is cached,
// so a run judges the state of the moment.
class RouterInputs {
 public:
  virtual ~RouterInputs() = default;

  virtual bool hasBackendSession() = 0;
  virtual bool hasActiveTeamMember() = 0;
  // The stored organisation's set-up flag; false when the database holds none.
  virtual bool isSetupComplete() = 0;
  // The stored organisation's id, none when the database holds none.
  virtual std::optional<std::string> organizationId() = 0;
  // Whether the organisation has active team members.
  virtual bool hasTeamMembers(const std::string& orgId) = 0;
  virtual bool isLocked() = 0;
  virtual TeamMemberRole currentRole() = 0;
  // The owner's PIN state when it is known; none while it loads or when reading it failed.
  virtual std::optional<bool> isPinEnabled() = 0;
};

}  // namespace quellix
