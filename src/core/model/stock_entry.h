#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// One movement of one product's stock, in base units: positive in, negative out. An entry with
// `remainingQuantity` above 0 is also a cost batch that later draws take stock from.
struct StockEntry {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  int64_t productId = 0;
  StockEntryType type = StockEntryType::openingStock;
  double quantity = 0;
  double remainingQuantity = 0;
  double unitCost = 0;
  double totalValue = 0;
  std::optional<std::string> transactionUnit;
  std::optional<double> transactionQuantity;
  std::optional<double> transactionUnitCost;
  std::optional<double> runningStock;
  std::optional<double> runningStockValue;
  std::optional<std::string> referenceId;
  std::optional<std::string> referenceType;
  std::optional<std::string> batchNumber;
  std::optional<DateTime> expiryDate;
  std::optional<DateTime> manufacturingDate;
  DateTime date;
  std::optional<int64_t> journalEntryId;
  std::optional<std::string> notes;
  DateTime createdAt;
  // An outgoing movement's draw, so that it can be undone exactly: a JSON list of
  // {"stockEntryId", "quantity", "value"}, one per batch it reduced (empty when it reduced none).
  // Unset on movements stored before draws were kept.
  std::optional<std::string> drawnBatches;

  Json toJson() const;
  static StockEntry fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<StockEntry>> schema();
};

// What the movement history is narrowed to; unset members apply no condition.
// The batches of the expiry alerts: those with an expiry date that still hold stock (above the
// open-batch threshold of 0.00001). The condition of a partial index; a query that repeats it
// word for word reads that index instead of every movement.
inline constexpr const char* kOpenExpiringBatchesSql =
    "\"expiryDate\" IS NOT NULL AND \"remainingQuantity\" >= 0.00001";

struct StockHistoryFilter {
  std::string orgId;
  std::optional<int64_t> productId;
  std::optional<StockEntryType> type;
  std::optional<DateTime> startDate;  // from this instant on
  std::optional<DateTime> endDate;    // through the whole day that starts here
};

class StockEntryQuery : public db::QueryBuilder<StockEntry, StockEntryQuery> {
 public:
  static constexpr int64_t kHistoryPageSize = 50;

  using QueryBuilder::QueryBuilder;
  StockEntryQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  StockEntryQuery& productIdEqualTo(int64_t productId) { return equalTo("productId", productId); }
  StockEntryQuery& typeEqualTo(StockEntryType type) { return equalTo("type", db::enumValue(type)); }
  StockEntryQuery& referenceIdEqualTo(const std::string& text) { return equalTo("referenceId", text); }
  StockEntryQuery& referenceTypeEqualTo(const std::string& text) { return equalTo("referenceType", text); }
  StockEntryQuery& quantityGreaterThan() { return greaterThan("quantity", 0.0); }
  StockEntryQuery& remainingQuantityGreaterThan() { return greaterThan("remainingQuantity", 0.0); }
  StockEntryQuery& expiryDateIsNotNull() { return isNotNull("expiryDate"); }
  StockEntryQuery& dateGreaterThan(const DateTime& date) { return greaterThan("date", date); }
  StockEntryQuery& dateLessThan(const DateTime& date) { return lessThan("date", date); }
  StockEntryQuery& sortByDate() { return sortBy("date"); }
  StockEntryQuery& sortByDateDesc() { return sortByDesc("date"); }

  // A product's batches that still hold stock, oldest first: the order a FIFO draw takes them.
  StockEntryQuery& availableBatches(const std::string& orgId, int64_t productId) {
    return orgIdEqualTo(orgId).productIdEqualTo(productId).remainingQuantityGreaterThan().sortByDate();
  }
  // Batches with an expiry date that still hold stock; a sold-out batch raises no expiry alert.
  StockEntryQuery& expiringStock(const std::string& orgId) {
    return orgIdEqualTo(orgId).expiryDateIsNotNull().remainingQuantityGreaterThan();
  }
  // The movement history's conditions; its count uses them alone, its pages add the sort.
  StockEntryQuery& history(const StockHistoryFilter& filter) {
    orgIdEqualTo(filter.orgId);
    if (filter.productId) productIdEqualTo(*filter.productId);
    if (filter.type) typeEqualTo(*filter.type);
    // The bounds are strict, so widen them to keep entries dated exactly at the start and on the end day.
    if (filter.startDate) dateGreaterThan(filter.startDate->addSeconds(-1));
    if (filter.endDate) dateLessThan(filter.endDate->addDays(1));
    return *this;
  }
  // Page `number` of the history, newest first, counted from 1.
  StockEntryQuery& historyPage(int64_t number) {
    return sortByDateDesc().offset((std::max<int64_t>(number, 1) - 1) * kHistoryPageSize).limit(kHistoryPageSize);
  }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::StockEntry> {
  using type = quellix::StockEntryQuery;
};
