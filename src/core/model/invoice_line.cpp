#include "core/model/invoice_line.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<InvoiceLine>> InvoiceLine::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<InvoiceLine>>("InvoiceLine");
    s->field("productId", &InvoiceLine::productId)
        .field("productName", &InvoiceLine::productName)
        .field("sku", &InvoiceLine::sku)
        .field("quantity", &InvoiceLine::quantity)
        .field("unit", &InvoiceLine::unit)
        .field("transactionUnit", &InvoiceLine::transactionUnit)
        .field("transactionQuantity", &InvoiceLine::transactionQuantity)
        .field("transactionUnitPrice", &InvoiceLine::transactionUnitPrice)
        .field("rate", &InvoiceLine::rate)
        .field("discountAmount", &InvoiceLine::discountAmount)
        .field("taxRate", &InvoiceLine::taxRate)
        .field("taxAmount", &InvoiceLine::taxAmount)
        .field("lineTotal", &InvoiceLine::lineTotal)
        .field("costPrice", &InvoiceLine::costPrice)
        .field("batchNumber", &InvoiceLine::batchNumber)
        .field("manufacturingDate", &InvoiceLine::manufacturingDate)
        .field("expiryDate", &InvoiceLine::expiryDate);
    // Analytics read the lines per product.
    s->index("productId", {{"productId", db::IndexKind::value}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<InvoiceLine>& invoiceLineForm() {
  static const auto form = [] {
    db::JsonForm<InvoiceLine> f(InvoiceLine::schema(), "InvoiceLine", false);
    f.optional("productId")
        .optional("productName")
        .optional("sku")
        .withDefault("quantity", 0)
        .optional("unit")
        .optional("transactionUnit")
        .optional("transactionQuantity")
        .optional("transactionUnitPrice")
        .withDefault("rate", 0)
        .withDefault("discountAmount", 0)
        .optional("taxRate")
        .withDefault("taxAmount", 0)
        .withDefault("lineTotal", 0)
        .optional("costPrice")
        .optional("batchNumber")
        .optional("manufacturingDate")
        .optional("expiryDate");
    return f;
  }();
  return form;
}

}  // namespace

Json InvoiceLine::toJson() const { return invoiceLineForm().toJson(*this); }

InvoiceLine InvoiceLine::fromJson(const Json& json) { return invoiceLineForm().fromJson(json); }

}  // namespace quellix
