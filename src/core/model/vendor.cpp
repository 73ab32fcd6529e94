#include "core/model/vendor.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Vendor>> Vendor::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Vendor>>("Vendor");
    s->field("orgId", &Vendor::orgId)
        .field("name", &Vendor::name)
        .field("phone", &Vendor::phone)
        .field("email", &Vendor::email)
        .field("address", &Vendor::address)
        .field("openingBalance", &Vendor::openingBalance)
        .field("currentBalance", &Vendor::currentBalance)
        .field("ledgerId", &Vendor::ledgerId)
        .field("isActive", &Vendor::isActive)
        .field("createdAt", &Vendor::createdAt)
        .field("updatedAt", &Vendor::updatedAt);
    s->index("orgId", {{"orgId", db::IndexKind::hash}})
        // Every posting to a ledger finds the party that owns it, to move its balance along.
        .index("ledgerId", {{"ledgerId", db::IndexKind::hash}})
        .index("name", {{"name", db::IndexKind::value, false}})
        .index("createdAt", {{"createdAt", db::IndexKind::value}})
        .index("updatedAt", {{"updatedAt", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Vendor>& vendorForm() {
  static const auto form = [] {
    db::JsonForm<Vendor> f(Vendor::schema(), "Vendor", true);
    f.required("orgId")
        .required("name")
        .optional("phone")
        .optional("email")
        .optional("address")
        .withDefault("openingBalance", 0)
        .withDefault("currentBalance", 0)
        .optional("ledgerId")
        .withDefault("isActive", true)
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json Vendor::toJson() const { return vendorForm().toJson(*this); }

Vendor Vendor::fromJson(const Json& json) { return vendorForm().fromJson(json); }

std::optional<Vendor> findVendorByName(const db::Collection<Vendor>& vendors, const std::string& orgId,
                                       const std::string& name) {
  return vendors.filter().orgIdEqualTo(orgId).nameEqualTo(name).findFirst();
}

}  // namespace quellix
