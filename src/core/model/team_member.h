#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A local team login of an organisation, working under the owner's account. Deleting a member
// only clears `isActive`; the row stays.
struct TeamMember {
  int64_t id = db::kAutoIncrement;
  std::string teamMemberId;
  std::string organizationId;
  std::string name;
  std::optional<std::string> avatarPath;
  std::string pinHash;
  std::optional<int64_t> pinLength;
  // Until the caller chooses, the least privileged role.
  TeamMemberRole role = TeamMemberRole::member;
  bool isActive = true;
  DateTime createdAt;
  std::optional<DateTime> lastLoginAt;

  Json toJson() const;
  static TeamMember fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<TeamMember>> schema();
};

class TeamMemberQuery : public db::QueryBuilder<TeamMember, TeamMemberQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  TeamMemberQuery& organizationIdEqualTo(const std::string& organizationId) {
    return equalTo("organizationId", organizationId);
  }
  // Members not deleted.
  TeamMemberQuery& isActiveEqualTo() { return equalTo("isActive", true); }
  TeamMemberQuery& teamMemberIdEqualTo(const std::string& teamMemberId) {
    return equalTo("teamMemberId", teamMemberId);
  }
  TeamMemberQuery& sortByName() { return sortBy("name"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::TeamMember> {
  using type = quellix::TeamMemberQuery;
};
