#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A party that buys on account; `currentBalance` above 0 is what the customer owes.
struct Customer {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> taxId;
  std::optional<std::string> contactPerson;
  std::optional<int64_t> ledgerId;
  double openingBalance = 0;
  double currentBalance = 0;
  double creditLimit = 0;
  int64_t paymentTermsDays = 0;
  bool isActive = true;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<std::string> notes;

  Json toJson() const;
  static Customer fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Customer>> schema();
};

class CustomerQuery : public db::QueryBuilder<Customer, CustomerQuery> {
 public:
  static constexpr int64_t kPageSize = 30;

  using QueryBuilder::QueryBuilder;
  CustomerQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  CustomerQuery& isActiveEqualTo() { return equalTo("isActive", true); }
  CustomerQuery& ledgerIdEqualTo(int64_t ledgerId) { return equalTo("ledgerId", ledgerId); }
  CustomerQuery& nameContains(const std::string& text) { return contains("name", text, false); }
  // A phone is matched only as typed.
  CustomerQuery& phoneContains(const std::string& text) { return contains("phone", text, true); }
  CustomerQuery& emailContains(const std::string& text) { return contains("email", text, false); }
  CustomerQuery& sortByName() { return sortBy("name"); }

  // The customer list: the organisation's active customers, narrowed by a search text over
  // name, phone and e-mail when one is given.
  CustomerQuery& listed(const std::string& orgId, const std::string& search) {
    orgIdEqualTo(orgId).isActiveEqualTo();
    if (search.empty()) return *this;
    return group(
        [&](CustomerQuery& q) { q.nameContains(search).or_().phoneContains(search).or_().emailContains(search); });
  }
  // Page `number` of the list, counted from 1.
  CustomerQuery& page(int64_t number) {
    return offset((std::max<int64_t>(number, 1) - 1) * kPageSize).limit(kPageSize);
  }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Customer> {
  using type = quellix::CustomerQuery;
};
