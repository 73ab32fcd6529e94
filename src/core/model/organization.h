#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// The business whose books the database holds; every other record names it by `orgId`.
struct Organization {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> logoPath;
  DateTime establishmentDate;
  std::optional<std::string> address;
  std::optional<std::string> phone;
  DateType dateType = DateType::AD;
  std::string currency;
  bool isSetupComplete = false;
  std::optional<DateTime> createdAt;
  int64_t fiscalYearStartMonth = 1;
  int64_t fiscalYearStartDay = 1;
  InventoryValuationMethod inventoryValuationMethod = InventoryValuationMethod::weightedAverage;
  bool enableTax = false;
  std::optional<double> defaultTaxRate;
  std::string taxLabel = "VAT";
  std::optional<std::string> taxNumber;
  std::vector<std::string> teamMemberIds;
  std::vector<std::string> customUnits;
  int64_t lastExpenseSequence = 0;
  int64_t lastVoucherSequence = 0;
  int64_t lastReceiptSequence = 0;
  int64_t lastPaymentSequence = 0;

  bool operator==(const Organization&) const = default;

  Json toJson() const;
  static Organization fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Organization>> schema();
};

class OrganizationQuery : public db::QueryBuilder<Organization, OrganizationQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  OrganizationQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
};

// The organisation whose key is `orgId`, through the unique index.
std::optional<Organization> getByOrgId(const db::Collection<Organization>& organizations, const std::string& orgId);

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Organization> {
  using type = quellix::OrganizationQuery;
};
