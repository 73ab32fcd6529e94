#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// The payroll master record of one person; payroll entries name it by `id`.
struct Employee {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string name;
  std::optional<std::string> contactNumber;
  std::optional<std::string> email;
  std::optional<std::string> address;
  DateTime joinDate;
  std::optional<std::string> jobTitle;
  double baseSalary = 0;
  bool isActive = true;  // offered for payroll runs
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static Employee fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Employee>> schema();
};

class EmployeeQuery : public db::QueryBuilder<Employee, EmployeeQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  EmployeeQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Employee> {
  using type = quellix::EmployeeQuery;
};
