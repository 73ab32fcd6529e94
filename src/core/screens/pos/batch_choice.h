#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/inventory/batch_selection.h"
#include "core/model/stock_entry.h"
#include "core/util/date_time.h"

namespace quellix {

// The rules of the batch picker: which batches are still free after what the cart holds, the
// cashier's quantities per batch, the first-in-first-out fill, and the list it hands back.
class BatchChoice {
 public:
  enum class Mode { exact, openQuantity, singleBatch };

  struct Options {
    double requiredQuantity = 0;
    std::vector<BatchSelection> initialSelections;
    Mode mode = Mode::exact;
    std::map<int64_t, double> reservedQuantities;
    double autoBatchQuantity = 0;  // what the cart's lines without picks will draw, oldest first
  };

  explicit BatchChoice(Options options);

  const Options& options() const { return options_; }

  // The given reservations plus the automatic lines' draw laid over the batches oldest first.
  std::map<int64_t, double> effectiveReserved(const std::vector<StockEntry>& batches) const;
  static double available(const StockEntry& batch, const std::map<int64_t, double>& reserved);

  // Reads a batch's quantity field: a number above 0 selects it (keeping its place when it was
  // already selected); anything else drops it. Returns why a text was refused, if it was.
  std::optional<std::string> setQuantityText(int64_t stockEntryId, const std::string& text);
  // Selects the free quantities oldest first until the required quantity is met.
  void autoFill(const std::vector<StockEntry>& batches);
  void clear() { selected_.clear(); }

  std::optional<double> selectedQuantity(int64_t stockEntryId) const;
  // Two decimals, or empty when the batch is not selected.
  std::string fieldText(int64_t stockEntryId) const;
  double totalSelected() const;
  bool isValid() const;

  // The selections in the order they were made, with each batch's cost, number and expiry; a
  // selection whose batch is no longer listed is left out.
  std::vector<BatchSelection> apply(const std::vector<StockEntry>& batches) const;
  // Single-batch mode: one unit from a batch that still has stock free, else none.
  std::optional<BatchSelection> pickSingle(const StockEntry& batch, const std::map<int64_t, double>& reserved) const;

  static bool isExpired(const StockEntry& batch, const DateTime& now);
  static bool isNearExpiry(const StockEntry& batch, const DateTime& now);

 private:
  static BatchSelection selectionOf(const StockEntry& batch, double quantity);

  Options options_;
  std::vector<std::pair<int64_t, double>> selected_;  // insertion order is the result's order
};

}  // namespace quellix
