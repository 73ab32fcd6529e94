#include "core/model/stock_entry.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<StockEntry>> StockEntry::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<StockEntry>>("StockEntry");
    s->field("orgId", &StockEntry::orgId)
        .field("productId", &StockEntry::productId)
        .field("type", &StockEntry::type)
        .field("quantity", &StockEntry::quantity)
        .field("remainingQuantity", &StockEntry::remainingQuantity)
        .field("unitCost", &StockEntry::unitCost)
        .field("totalValue", &StockEntry::totalValue)
        .field("transactionUnit", &StockEntry::transactionUnit)
        .field("transactionQuantity", &StockEntry::transactionQuantity)
        .field("transactionUnitCost", &StockEntry::transactionUnitCost)
        .field("runningStock", &StockEntry::runningStock)
        .field("runningStockValue", &StockEntry::runningStockValue)
        .field("referenceId", &StockEntry::referenceId)
        .field("referenceType", &StockEntry::referenceType)
        .field("batchNumber", &StockEntry::batchNumber)
        .field("expiryDate", &StockEntry::expiryDate)
        .field("manufacturingDate", &StockEntry::manufacturingDate)
        .field("date", &StockEntry::date)
        .field("journalEntryId", &StockEntry::journalEntryId)
        .field("notes", &StockEntry::notes)
        .field("createdAt", &StockEntry::createdAt)
        .field("drawnBatches", &StockEntry::drawnBatches);
    s->index("orgId", {{"orgId", db::IndexKind::hash}})
        .index("productId", {{"productId", db::IndexKind::value}})
        .index("date", {{"date", db::IndexKind::value}})
        // Batch look-ups and stock draws: a product's entries that still hold stock.
        .index("productId_remainingQuantity",
               {{"productId", db::IndexKind::value}, {"remainingQuantity", db::IndexKind::value}})
        // The movement history newest first (the row id breaks ties), whole or by product or
        // type: a page reads its own entries, a date range only the entries inside it.
        .index("orgId_date", {{"orgId", db::IndexKind::hash}, {"date", db::IndexKind::value}})
        .index("productId_date", {{"productId", db::IndexKind::value}, {"date", db::IndexKind::value}})
        .index("orgId_type_date",
               {{"orgId", db::IndexKind::hash}, {"type", db::IndexKind::value}, {"date", db::IndexKind::value}})
        // The expiry alerts: the few batches that still hold stock and carry an expiry date, by
        // date, out of hundreds of thousands of movements.
        .partialIndex(
            "openExpiry",
            {{"orgId", db::IndexKind::hash}, {"expiryDate", db::IndexKind::value}, {"productId", db::IndexKind::value}},
            kOpenExpiringBatchesSql);
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<StockEntry>& stockEntryForm() {
  static const auto form = [] {
    db::JsonForm<StockEntry> f(StockEntry::schema(), "StockEntry", true);
    f.required("orgId")
        .required("productId")
        .required("type")
        .withDefault("quantity", 0)
        .withDefault("remainingQuantity", 0)
        .withDefault("unitCost", 0)
        .withDefault("totalValue", 0)
        .optional("transactionUnit")
        .optional("transactionQuantity")
        .optional("transactionUnitCost")
        .optional("runningStock")
        .optional("runningStockValue")
        .optional("referenceId")
        .optional("referenceType")
        .optional("batchNumber")
        .optional("expiryDate")
        .optional("manufacturingDate")
        .required("date")
        .optional("journalEntryId")
        .optional("notes")
        .required("createdAt")
        .optional("drawnBatches");
    return f;
  }();
  return form;
}

}  // namespace

Json StockEntry::toJson() const { return stockEntryForm().toJson(*this); }

StockEntry StockEntry::fromJson(const Json& json) { return stockEntryForm().fromJson(json); }

}  // namespace quellix
