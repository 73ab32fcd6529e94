#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/json.h"

namespace quellix {

// A group of the chart of accounts. Its type is the type of every ledger in it.
struct AccountGroup {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  AccountType type = AccountType::asset;
  std::optional<int64_t> parentGroupId;
  bool isSystemGroup = false;

  Json toJson() const;
  static AccountGroup fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<AccountGroup>> schema();

  // Identity is the stored id alone: two reads of one group are equal whatever else differs, and
  // two unstored groups (both carrying the auto-assign marker) are equal too.
  friend bool operator==(const AccountGroup& a, const AccountGroup& b) { return a.id == b.id; }
};

class AccountGroupQuery : public db::QueryBuilder<AccountGroup, AccountGroupQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  AccountGroupQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  AccountGroupQuery& nameEqualTo(const std::string& name) { return equalTo("name", name); }
  AccountGroupQuery& typeEqualTo(AccountType type) { return equalTo("type", db::enumValue(type)); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::AccountGroup> {
  using type = quellix::AccountGroupQuery;
};

template <>
struct std::hash<quellix::AccountGroup> {
  size_t operator()(const quellix::AccountGroup& group) const noexcept { return std::hash<int64_t>{}(group.id); }
};
