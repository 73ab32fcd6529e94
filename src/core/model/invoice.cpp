#include "core/model/invoice.h"

#include "core/db/json_form.h"
#include "core/util/error.h"

namespace quellix {

std::shared_ptr<const db::Schema<Invoice>> Invoice::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<Invoice>>("Invoice");
    s->field("orgId", &Invoice::orgId)
        .field("invoiceNumber", &Invoice::invoiceNumber)
        .field("type", &Invoice::type)
        .field("status", &Invoice::status)
        .field("partyId", &Invoice::partyId)
        .field("partyType", &Invoice::partyType)
        .field("partyName", &Invoice::partyName)
        .field("date", &Invoice::date)
        .field("dueDate", &Invoice::dueDate)
        .field("subtotal", &Invoice::subtotal)
        .field("discountAmount", &Invoice::discountAmount)
        .field("discountPercent", &Invoice::discountPercent)
        .field("taxableAmount", &Invoice::taxableAmount)
        .field("taxAmount", &Invoice::taxAmount)
        .field("taxRate", &Invoice::taxRate)
        .field("grandTotal", &Invoice::grandTotal)
        .field("paidAmount", &Invoice::paidAmount)
        .field("balanceDue", &Invoice::balanceDue)
        .field("paymentMethod", &Invoice::paymentMethod)
        .field("journalEntryId", &Invoice::journalEntryId)
        .field("notes", &Invoice::notes)
        .field("createdAt", &Invoice::createdAt)
        .field("updatedAt", &Invoice::updatedAt);
    s->children("items", &Invoice::items, InvoiceLine::schema());
    s->index("orgId", {{"orgId", db::IndexKind::hash}})
        .index("invoiceNumber_orgId", {{"invoiceNumber", db::IndexKind::hash}, {"orgId", db::IndexKind::hash}}, true)
        .index("date", {{"date", db::IndexKind::value}})
        // Period reports of one organisation.
        .index("orgId_date", {{"orgId", db::IndexKind::hash}, {"date", db::IndexKind::value}})
        // One kind of invoice newest first: the list's tabs.
        .index("orgId_type_date",
               {{"orgId", db::IndexKind::hash}, {"type", db::IndexKind::hash}, {"date", db::IndexKind::value}})
        // The sums of the analytics read from the index alone: the counted invoices of a kind over
        // a period, the open ones with what they still owe and since when.
        .index("orgId_type_status_date", {{"orgId", db::IndexKind::hash},
                                          {"type", db::IndexKind::hash},
                                          {"status", db::IndexKind::hash},
                                          {"date", db::IndexKind::value},
                                          {"grandTotal", db::IndexKind::value},
                                          {"dueDate", db::IndexKind::value},
                                          {"balanceDue", db::IndexKind::value}});
    // The all-transactions search texts are made from these (TransactionSearchText).
    s->keepFolded("partyName").keepFolded("invoiceNumber");
    return s;
  }();
  return schema;
}

namespace {

Json invoiceItemsToJson(const Invoice& invoice) {
  Json out = Json::array();
  for (const InvoiceLine& line : invoice.items) out.push_back(line.toJson());
  return out;
}

void invoiceItemsFromJson(Invoice& invoice, const Json* value) {
  invoice.items.clear();
  if (value == nullptr) return;
  if (!value->is_array()) throw Error("Invoice field \"items\" must be a list.");
  invoice.items.reserve(value->size());
  for (const Json& line : *value) invoice.items.push_back(InvoiceLine::fromJson(line));
}

const db::JsonForm<Invoice>& invoiceForm() {
  static const auto form = [] {
    db::JsonForm<Invoice> f(Invoice::schema(), "Invoice", true);
    f.required("orgId")
        .required("invoiceNumber")
        .required("type")
        .required("status")
        .required("partyId")
        .required("partyType")
        .required("partyName")
        .required("date")
        .optional("dueDate")
        .custom("items", invoiceItemsToJson, invoiceItemsFromJson)
        .withDefault("subtotal", 0)
        .withDefault("discountAmount", 0)
        .optional("discountPercent")
        .withDefault("taxableAmount", 0)
        .withDefault("taxAmount", 0)
        .optional("taxRate")
        .withDefault("grandTotal", 0)
        .withDefault("paidAmount", 0)
        .withDefault("balanceDue", 0)
        .optional("paymentMethod")
        .optional("journalEntryId")
        .optional("notes")
        .required("createdAt")
        .required("updatedAt");
    return f;
  }();
  return form;
}

}  // namespace

Json Invoice::toJson() const { return invoiceForm().toJson(*this); }

Invoice Invoice::fromJson(const Json& json) { return invoiceForm().fromJson(json); }

}  // namespace quellix
