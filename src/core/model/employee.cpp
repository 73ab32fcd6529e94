#include "core/model/employee.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Employee>> Employee::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Employee>>("Employee");
    s->field("orgId", &Employee::orgId)
        .field("name", &Employee::name)
        .field("contactNumber", &Employee::contactNumber)
        .field("email", &Employee::email)
        .field("address", &Employee::address)
        .field("joinDate", &Employee::joinDate)
        .field("jobTitle", &Employee::jobTitle)
        .field("baseSalary", &Employee::baseSalary)
        .field("isActive", &Employee::isActive)
        .field("createdAt", &Employee::createdAt)
        .field("updatedAt", &Employee::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Employee>& employeeForm() {
  static const auto form = [] {
    db::JsonForm<Employee> f(Employee::schema(), "Employee", true);
    f.required("orgId")
        .required("name")
        .optional("contactNumber")
        .optional("email")
        .optional("address")
        .required("joinDate")
        .optional("jobTitle")
        .withDefault("baseSalary", 0)
        .withDefault("isActive", true)
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json Employee::toJson() const { return employeeForm().toJson(*this); }

Employee Employee::fromJson(const Json& json) { return employeeForm().fromJson(json); }

}  // namespace quellix
