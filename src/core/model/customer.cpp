#include "core/model/customer.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<Customer>> Customer::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Customer>>("Customer");
    s->field("orgId", &Customer::orgId)
        .field("name", &Customer::name)
        .field("phone", &Customer::phone)
        .field("email", &Customer::email)
        .field("address", &Customer::address)
        .field("taxId", &Customer::taxId)
        .field("contactPerson", &Customer::contactPerson)
        .field("ledgerId", &Customer::ledgerId)
        .field("openingBalance", &Customer::openingBalance)
        .field("currentBalance", &Customer::currentBalance)
        .field("creditLimit", &Customer::creditLimit)
        .field("paymentTermsDays", &Customer::paymentTermsDays)
        .field("isActive", &Customer::isActive)
        .field("createdAt", &Customer::createdAt)
        .field("updatedAt", &Customer::updatedAt)
        .field("notes", &Customer::notes);
    s->index("orgId", {{"orgId", db::IndexKind::hash}})
        // Every posting to a ledger finds the party that owns it, to move its balance along.
        .index("ledgerId", {{"ledgerId", db::IndexKind::hash}})
        // The customer list: an organisation's active customers in the order of their name sort
        // (letter case ignored first), so a page reads its entries here, not the table; with the
        // texts a search looks in (the phone as typed, the e-mail folded), a search is answered
        // from this index alone.
        .index("activeList", {{"orgId", db::IndexKind::hash},
                              {"isActive", db::IndexKind::value},
                              {"name", db::IndexKind::value, false},
                              {"name", db::IndexKind::value},
                              {"phone", db::IndexKind::value},
                              {"email", db::IndexKind::value, false}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<Customer>& customerForm() {
  static const auto form = [] {
    db::JsonForm<Customer> f(Customer::schema(), "Customer", true);
    f.required("orgId")
        .required("name")
        .optional("phone")
        .optional("email")
        .optional("address")
        .optional("taxId")
        .optional("contactPerson")
        .optional("ledgerId")
        .withDefault("openingBalance", 0)
        .withDefault("currentBalance", 0)
        .withDefault("creditLimit", 0)
        .withDefault("paymentTermsDays", 0)
        .withDefault("isActive", true)
        .required("createdAt")
        .required("updatedAt")
        .optional("notes");
    return f;
  }();
  return form;
}

}  // namespace

Json Customer::toJson() const { return customerForm().toJson(*this); }

Customer Customer::fromJson(const Json& json) { return customerForm().fromJson(json); }

}  // namespace quellix
