#include "core/model/payroll_entry.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<PayrollEntry>> PayrollEntry::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<PayrollEntry>>("PayrollEntry");
    s->field("orgId", &PayrollEntry::orgId)
        .field("employeeId", &PayrollEntry::employeeId)
        .field("date", &PayrollEntry::date)
        .field("salaryMonth", &PayrollEntry::salaryMonth)
        .field("grossSalary", &PayrollEntry::grossSalary)
        .field("deductedTax", &PayrollEntry::deductedTax)
        .field("otherDeductions", &PayrollEntry::otherDeductions)
        .field("netAmount", &PayrollEntry::netAmount)
        .field("paymentLedgerId", &PayrollEntry::paymentLedgerId)
        .field("journalEntryId", &PayrollEntry::journalEntryId)
        .field("notes", &PayrollEntry::notes)
        .field("createdAt", &PayrollEntry::createdAt)
        .field("updatedAt", &PayrollEntry::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}});
    s->index("employeeId", {{"employeeId", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<PayrollEntry>& payrollEntryForm() {
  static const auto form = [] {
    db::JsonForm<PayrollEntry> f(PayrollEntry::schema(), "PayrollEntry", true);
    f.required("orgId")
        .required("employeeId")
        .required("date")
        .required("salaryMonth")
        .withDefault("grossSalary", 0)
        .withDefault("deductedTax", 0)
        .withDefault("otherDeductions", 0)
        .withDefault("netAmount", 0)
        .required("paymentLedgerId")
        .optional("journalEntryId")
        .optional("notes")
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json PayrollEntry::toJson() const { return payrollEntryForm().toJson(*this); }

PayrollEntry PayrollEntry::fromJson(const Json& json) { return payrollEntryForm().fromJson(json); }

}  // namespace quellix
