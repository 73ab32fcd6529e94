#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// One line of an invoice, kept inside it. `quantity` counts in `transactionUnit`, or in the
// product's base unit when that is null.
struct InvoiceLine {
  std::optional<int64_t> productId;
  std::optional<std::string> productName;
  std::optional<std::string> sku;
  double quantity = 0;
  std::optional<std::string> unit;
  std::optional<std::string> transactionUnit;
  std::optional<double> transactionQuantity;
  std::optional<double> transactionUnitPrice;
  double rate = 0;
  double discountAmount = 0;
  std::optional<double> taxRate;
  double taxAmount = 0;
  double lineTotal = 0;
  std::optional<double> costPrice;
  std::optional<std::string> batchNumber;
  std::optional<DateTime> manufacturingDate;
  std::optional<DateTime> expiryDate;

  Json toJson() const;
  static InvoiceLine fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<InvoiceLine>> schema();
};

// Conditions on one line, used inside `InvoiceQuery::itemsElement`.
class InvoiceLineQuery : public db::QueryBuilder<InvoiceLine, InvoiceLineQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  InvoiceLineQuery& productIdEqualTo(int64_t productId) { return equalTo("productId", productId); }
};

}  // namespace quellix
