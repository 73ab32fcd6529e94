#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "core/model/journal_line.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/util/error.h"

namespace quellix::posting {

// Input checks and small builders shared by the stock postings. Every figure a posting stores
// comes from these inputs, so refusing a non-finite input keeps NaN and infinity out of the books.

inline void requireFinite(double value, const std::string& what) {
  if (!std::isfinite(value)) throw Error(what + " must be a finite number.");
}

// The figures a posting is about to store; a product whose stored figures were already broken
// must not spread them further.
inline void requireFiniteFigures(const Product& product, const StockEntry& entry) {
  const bool finite = std::isfinite(product.currentStock) && std::isfinite(product.stockValue) &&
                      std::isfinite(product.costPrice) && std::isfinite(entry.quantity) &&
                      std::isfinite(entry.unitCost) && std::isfinite(entry.totalValue) &&
                      std::isfinite(entry.remainingQuantity) &&
                      (!entry.transactionUnitCost || std::isfinite(*entry.transactionUnitCost));
  if (!finite) throw Error("The stock posting was refused: the product's stock figures are not valid numbers.");
}

// A per-unit figure of `quantity`; 0 for no quantity rather than a division by zero.
inline double perUnit(double value, double quantity) { return quantity == 0 ? 0.0 : value / quantity; }

inline JournalLine debit(int64_t ledgerId, double amount, std::string description) {
  return JournalLine{ledgerId, amount, 0, std::move(description)};
}
inline JournalLine credit(int64_t ledgerId, double amount, std::string description) {
  return JournalLine{ledgerId, 0, amount, std::move(description)};
}

}  // namespace quellix::posting
