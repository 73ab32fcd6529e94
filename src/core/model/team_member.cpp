#include "core/model/team_member.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<TeamMember>> TeamMember::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<TeamMember>>("TeamMember");
    s->field("teamMemberId", &TeamMember::teamMemberId)
        .field("organizationId", &TeamMember::organizationId)
        .field("name", &TeamMember::name)
        .field("avatarPath", &TeamMember::avatarPath)
        .field("pinHash", &TeamMember::pinHash)
        .field("pinLength", &TeamMember::pinLength)
        // A damaged or missing role must not grant the highest one.
        .fieldWithFallback("role", &TeamMember::role, TeamMemberRole::member)
        .field("isActive", &TeamMember::isActive)
        .field("createdAt", &TeamMember::createdAt)
        .field("lastLoginAt", &TeamMember::lastLoginAt);
    s->index("teamMemberId", {{"teamMemberId", db::IndexKind::hash}}, true);
    // The member lists filter on the organisation.
    s->index("organizationId", {{"organizationId", db::IndexKind::hash}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<TeamMember>& teamMemberForm() {
  static const auto form = [] {
    db::JsonForm<TeamMember> f(TeamMember::schema(), "TeamMember", false);
    f.required("teamMemberId")
        .required("organizationId")
        .required("name")
        .optional("avatarPath")
        .required("pinHash")
        .optional("pinLength")
        .required("role")
        .withDefault("isActive", true)
        .required("createdAt")
        .optional("lastLoginAt");
    return f;
  }();
  return form;
}

}  // namespace

Json TeamMember::toJson() const { return teamMemberForm().toJson(*this); }

TeamMember TeamMember::fromJson(const Json& json) { return teamMemberForm().fromJson(json); }

}  // namespace quellix
