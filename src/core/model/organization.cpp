#include "core/model/organization.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Organization>> Organization::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Organization>>("Organization");
    s->field("orgId", &Organization::orgId)
        .field("name", &Organization::name)
        .field("logoPath", &Organization::logoPath)
        .field("establishmentDate", &Organization::establishmentDate)
        .field("address", &Organization::address)
        .field("phone", &Organization::phone)
        .field("dateType", &Organization::dateType)
        .field("currency", &Organization::currency)
        .field("isSetupComplete", &Organization::isSetupComplete)
        .field("createdAt", &Organization::createdAt)
        .field("fiscalYearStartMonth", &Organization::fiscalYearStartMonth)
        .field("fiscalYearStartDay", &Organization::fiscalYearStartDay)
        .field("inventoryValuationMethod", &Organization::inventoryValuationMethod)
        .field("enableTax", &Organization::enableTax)
        .field("defaultTaxRate", &Organization::defaultTaxRate)
        .field("taxLabel", &Organization::taxLabel)
        .field("taxNumber", &Organization::taxNumber)
        .field("teamMemberIds", &Organization::teamMemberIds)
        .field("customUnits", &Organization::customUnits)
        .field("lastExpenseSequence", &Organization::lastExpenseSequence)
        .field("lastVoucherSequence", &Organization::lastVoucherSequence)
        .field("lastReceiptSequence", &Organization::lastReceiptSequence)
        .field("lastPaymentSequence", &Organization::lastPaymentSequence);
    s->index("orgId", {{"orgId", db::IndexKind::hash}}, true);
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Organization>& organizationForm() {
  static const auto form = [] {
    db::JsonForm<Organization> f(Organization::schema(), "Organization", false);
    f.required("orgId")
        .required("name")
        .optional("logoPath")
        .optional("address")
        .optional("phone")
        .required("establishmentDate")
        .required("dateType")
        .required("currency")
        .required("isSetupComplete")
        .optional("createdAt")
        .withDefault("fiscalYearStartMonth", 1)
        .withDefault("fiscalYearStartDay", 1)
        .withDefault("inventoryValuationMethod", "weightedAverage")
        .withDefault("enableTax", false)
        .optional("defaultTaxRate")
        .withDefault("taxLabel", "VAT")
        .optional("taxNumber")
        .withDefault("teamMemberIds", Json::array())
        .withDefault("customUnits", Json::array())
        .withDefault("lastExpenseSequence", 0)
        .withDefault("lastVoucherSequence", 0)
        .withDefault("lastReceiptSequence", 0)
        .withDefault("lastPaymentSequence", 0);
    return f;
  }();
  return form;
}

}  // namespace

Json Organization::toJson() const { return organizationForm().toJson(*this); }

Organization Organization::fromJson(const Json& json) { return organizationForm().fromJson(json); }

std::optional<Organization> getByOrgId(const db::Collection<Organization>& organizations, const std::string& orgId) {
  return organizations.getByIndex("orgId", {orgId});
}

}  // namespace quellix
