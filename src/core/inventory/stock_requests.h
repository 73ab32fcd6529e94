#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/batch_pick.h"
#include "core/util/date_time.h"

namespace quellix {

// The arguments of the stock postings of `InventoryService`. Quantities are real numbers;
// unset members are the optional arguments left out.

// A restock of one product bought for cash or, with a vendor, on credit.
struct PurchaseRequest {
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;  // in `transactionUnit`
  double unitCost = 0;  // per `transactionUnit`
  std::optional<std::string> transactionUnit;  // the product's base unit when unset
  std::optional<int64_t> vendorId;             // unset: a cash purchase
  std::optional<std::string> invoiceReference;  // the supplier's document number
  std::optional<std::string> batchNumber;
  std::optional<DateTime> expiryDate;
  std::optional<DateTime> manufacturingDate;
  std::optional<std::string> notes;
};

// Stock the product held before the books started, booked against "Opening Balance Equity".
struct OpeningStockRequest {
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;
  double unitCost = 0;
  std::optional<std::string> batchNumber;
  std::optional<DateTime> expiryDate;
  std::optional<DateTime> manufacturingDate;
  std::optional<std::string> notes;
  std::optional<std::string> transactionUnit;
};

// Goods a customer brings back, refunded in cash or credited on account.
struct SalesReturnRequest {
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;  // base units, above 0
  double refundAmount = 0;
  bool settleOnAccount = false;  // needs `customerId` as well
  std::optional<int64_t> customerId;
  std::optional<std::string> invoiceReference;
  std::optional<std::string> notes;
  std::optional<double> restockUnitCost;  // the product's cost price when unset
};

// Goods sent back to a vendor, who pays back in cash or reduces what is owed.
struct PurchaseReturnRequest {
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;  // base units, above 0
  double refundAmount = 0;
  bool settleOnAccount = false;  // needs `vendorId` as well
  std::optional<int64_t> vendorId;
  std::optional<std::string> invoiceReference;
  std::optional<std::string> notes;
  std::vector<BatchPick> batchPicks;  // in picking order; empty: FIFO or weighted average
};

// A correction of stock outside trade: found goods (positive) or shrinkage (negative).
struct AdjustmentRequest {
  std::string orgId;
  int64_t productId = 0;
  double quantity = 0;  // signed base units; 0 records nothing
  DateTime adjustmentDate;
  std::string reason;
  std::string note;
  std::vector<BatchPick> batchPicks;  // a decrease only
};

}  // namespace quellix
