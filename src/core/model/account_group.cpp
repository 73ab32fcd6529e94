#include "core/model/account_group.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<AccountGroup>> AccountGroup::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<AccountGroup>>("AccountGroup");
    s->field("orgId", &AccountGroup::orgId)
        .field("name", &AccountGroup::name)
        .field("type", &AccountGroup::type)
        .field("parentGroupId", &AccountGroup::parentGroupId)
        .field("isSystemGroup", &AccountGroup::isSystemGroup);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<AccountGroup>& accountGroupForm() {
  static const auto form = [] {
    db::JsonForm<AccountGroup> f(AccountGroup::schema(), "AccountGroup", true);
    f.required("orgId").required("name").required("type").optional("parentGroupId").withDefault("isSystemGroup", false);
    return f;
  }();
  return form;
}

}  // namespace

Json AccountGroup::toJson() const { return accountGroupForm().toJson(*this); }

AccountGroup AccountGroup::fromJson(const Json& json) { return accountGroupForm().fromJson(json); }

}  // namespace quellix
