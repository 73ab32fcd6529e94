#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inventory/batch_selection.h"
#include "core/screens/pos/batch_choice.h"
#include "core/screens/inventory/return_form_model.h"

namespace quellix {

// The view state of the purchase return form: goods sent back to a vendor, optionally from
// chosen batches, against what is owed to the vendor or for cash.
class PurchaseReturnForm : public ReturnFormModel {
 public:
  PurchaseReturnForm(ProviderContainer& container, const AppLocalizations& l10n);

  // Another product empties the quantity and the picks; the refund keeps its text.
  void selectProduct(std::size_t index) override;
  // The user typed a quantity: any picks are dropped (the answer is then the toast that says so)
  // and the refund is priced again.
  std::optional<StockFormToast> editQuantity(std::string text) override;

  // "Available: <stock> <unit> • Cost: <cost>/<unit>".
  std::string productCardLine() const override;

  // Batches. The picker opens only with a product chosen and an organisation stored.
  std::optional<BatchChoice::Options> batchPickerOptions() const;
  // What the picker answered: the picks, and their total as the quantity when it is above 0.
  void takeBatchPicks(std::vector<BatchSelection> picks);
  void clearBatchPicks();
  const std::vector<BatchSelection>& batchPicks() const { return picks_; }
  // "<n> batch(es) selected for return."
  std::string batchPicksText() const;

  std::optional<StockFormOutcome> refuseBeforeSave() const override;
  StockFormOutcome commitSave() override;

 protected:
  void loadParties(const std::string& orgId) override;
  SummaryWords summaryWords() const override;

 private:
  void recalculateRefund();

  std::vector<BatchSelection> picks_;
};

}  // namespace quellix
