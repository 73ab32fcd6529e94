/*
 * Keeps the quantities picked per stock batch and turns them into the selections handed back. The
 * picks live in selected_ as id and quantity pairs, filled by the initial selections, by typed
 * text or by autoFill, and isValid tests their total before apply joins them with the batch
 * details. Free stock is what remains in a batch less its reservations. Nothing here sorts the
 * batches, so callers must pass them oldest first for the fill order to hold.
 */
#include "core/screens/pos/batch_choice.h"

#include <algorithm>
#include <cmath>

#include "core/screens/pos/decimal_entry.h"
#include "core/util/number_text.h"

namespace quellix {

BatchChoice::BatchChoice(Options options) : options_(std::move(options)) {
  // Reads options_, since the parameter has already been moved from.
  for (const BatchSelection& selection : options_.initialSelections) {
    selected_.emplace_back(selection.stockEntryId, selection.quantity);
  }
}

// Starts from a copy of the given reservations and spreads autoBatchQuantity over the free stock
// in list order. With 5 and 4 in two batches, 2 reserved in the first and 4 to draw, the first
// gives 3 and the second 1, so the result is 5 and 1.
std::map<int64_t, double> BatchChoice::effectiveReserved(const std::vector<StockEntry>& batches) const {
  std::map<int64_t, double> reserved = options_.reservedQuantities;
  double pending = options_.autoBatchQuantity;
  for (const StockEntry& batch : batches) {
    if (pending <= 0) break;
    const double free = available(batch, reserved);
    if (free <= 0) continue;
    const double take = std::min(free, pending);
    // operator[] starts a batch without a reservation at 0, so the sum holds for new and known
    // ids.
    reserved[batch.id] += take;
    pending -= take;
  }
  return reserved;
}

double BatchChoice::available(const StockEntry& batch, const std::map<int64_t, double>& reserved) {
  const auto it = reserved.find(batch.id);
  return batch.remainingQuantity - (it == reserved.end() ? 0 : it->second);
}

// Zero and blank text drop the batch without a message. A refused text drops it too, but returns
// its reason, so the old quantity never stays behind a text that no longer says it.
std::optional<std::string> BatchChoice::setQuantityText(int64_t stockEntryId, const std::string& text) {
  const DecimalEntry entry = DecimalEntry::parse(text);
  const auto at = std::find_if(selected_.begin(), selected_.end(),
                               [&](const auto& selection) { return selection.first == stockEntryId; });
  if (entry.value && *entry.value > 0) {
    if (at == selected_.end()) {
      selected_.emplace_back(stockEntryId, *entry.value);
    } else {
      // Overwriting in place keeps the batch's position, which decides its place in apply's
      // result.
      at->second = *entry.value;
    }
    return std::nullopt;
  }
  if (at != selected_.end()) selected_.erase(at);
  if (!entry.refusal.empty()) return entry.refusal;
  return std::nullopt;
}

// Replaces the earlier picks, including typed ones. When free stock runs short the fill stops
// below the required quantity, and isValid then reports false in exact mode if the gap is 0.001 or
// more.
void BatchChoice::autoFill(const std::vector<StockEntry>& batches) {
  selected_.clear();
  double toFill = options_.requiredQuantity;
  const std::map<int64_t, double> reserved = effectiveReserved(batches);
  for (const StockEntry& batch : batches) {
    if (toFill <= 0) break;
    const double free = available(batch, reserved);
    if (free <= 0) continue;
    const double take = std::min(free, toFill);
    selected_.emplace_back(batch.id, take);
    toFill -= take;
  }
}

std::optional<double> BatchChoice::selectedQuantity(int64_t stockEntryId) const {
  for (const auto& [id, quantity] : selected_) {
    if (id == stockEntryId) return quantity;
  }
  return std::nullopt;
}

std::string BatchChoice::fieldText(int64_t stockEntryId) const {
  const std::optional<double> quantity = selectedQuantity(stockEntryId);
  return quantity ? fixedDoubleText(*quantity, 2) : std::string();
}

double BatchChoice::totalSelected() const {
  double total = 0;
  for (const auto& selection : selected_) total += selection.second;
  return total;
}

bool BatchChoice::isValid() const {
  switch (options_.mode) {
    case Mode::singleBatch:
      // Single-batch mode has no total to confirm: pickSingle builds its result straight from the
      // batch and leaves selected_ alone.
      return false;
    case Mode::openQuantity:
      return totalSelected() > 0;
    case Mode::exact:
      // Sums of doubles can miss by a tiny fraction, so 0.1 + 0.2 must still match a required 0.3,
      // while 2.99 does not match 3.
      return std::abs(totalSelected() - options_.requiredQuantity) < 0.001;
  }
  return false;
}

BatchSelection BatchChoice::selectionOf(const StockEntry& batch, double quantity) {
  BatchSelection selection;
  selection.stockEntryId = batch.id;
  selection.batchNumber = batch.batchNumber.value_or("");
  selection.quantity = quantity;
  selection.unitCost = batch.unitCost;
  selection.expiryDate = batch.expiryDate;
  return selection;
}

std::vector<BatchSelection> BatchChoice::apply(const std::vector<StockEntry>& batches) const {
  std::vector<BatchSelection> result;
  for (const auto& [id, quantity] : selected_) {
    // The init-capture copies id because lambdas cannot capture a structured binding by name
    // before C++20.
    const auto batch = std::find_if(batches.begin(), batches.end(), [id = id](const StockEntry& b) { return b.id == id; });
    if (batch != batches.end()) result.push_back(selectionOf(*batch, quantity));
  }
  return result;
}

std::optional<BatchSelection> BatchChoice::pickSingle(const StockEntry& batch,
                                                      const std::map<int64_t, double>& reserved) const {
  // The caller supplies the reservations; pass effectiveReserved's result to count the automatic
  // lines as well.
  if (available(batch, reserved) <= 0) return std::nullopt;
  return selectionOf(batch, 1.0);
}

bool BatchChoice::isExpired(const StockEntry& batch, const DateTime& now) {
  return batch.expiryDate && batch.expiryDate->isBefore(now);
}

// A batch that has already expired passes this test too, so check isExpired first to tell them
// apart. Without an expiry date both are false.
bool BatchChoice::isNearExpiry(const StockEntry& batch, const DateTime& now) {
  return batch.expiryDate && batch.expiryDate->isBefore(now.addDays(30));
}

}  // namespace quellix
