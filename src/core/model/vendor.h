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

// A supplier bought from on account; `currentBalance` above 0 is what the business owes.
struct Vendor {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  double openingBalance = 0;
  double currentBalance = 0;
  std::optional<int64_t> ledgerId;
  bool isActive = true;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static Vendor fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Vendor>> schema();
};

class VendorQuery : public db::QueryBuilder<Vendor, VendorQuery> {
 public:
  static constexpr int64_t kPageSize = 30;

  using QueryBuilder::QueryBuilder;
  VendorQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  VendorQuery& isActiveEqualTo() { return equalTo("isActive", true); }
  VendorQuery& ledgerIdEqualTo(int64_t ledgerId) { return equalTo("ledgerId", ledgerId); }
  VendorQuery& nameEqualTo(const std::string& name) { return equalTo("name", name, false); }
  VendorQuery& nameContains(const std::string& text) { return contains("name", text, false); }
  VendorQuery& phoneContains(const std::string& text) { return contains("phone", text, true); }
  VendorQuery& sortByName() { return sortBy("name"); }

  // The vendor list: the organisation's active vendors, narrowed by a search text over name and
  // phone when one is given (the e-mail is not searched).
  VendorQuery& listed(const std::string& orgId, const std::string& search) {
    orgIdEqualTo(orgId).isActiveEqualTo();
    if (search.empty()) return *this;
    return group([&](VendorQuery& q) { q.nameContains(search).or_().phoneContains(search); });
  }
  // Page `number` of the list, counted from 1.
  VendorQuery& page(int64_t number) { return offset((std::max<int64_t>(number, 1) - 1) * kPageSize).limit(kPageSize); }
};

// The organisation's vendor of that name in any letter case, archived ones included.
std::optional<Vendor> findVendorByName(const db::Collection<Vendor>& vendors, const std::string& orgId,
                                       const std::string& name);

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Vendor> {
  using type = quellix::VendorQuery;
};
