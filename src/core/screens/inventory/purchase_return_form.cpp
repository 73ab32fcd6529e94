/*
 * Holds the purchase return's own rules on top of the shared return form: where the quantity comes
 * from, how the refund is priced and what stops a save. The quantity is either typed or the total
 * of batch picks, and typing drops the picks, so the two do not compete. Changes to product,
 * quantity or picks run through recalculateRefund, which rewrites the refund text in the base
 * class. commitSave repeats the checks of refuseBeforeSave and then hands a request to the
 * inventory service through runSave.
 */
#include "core/screens/inventory/purchase_return_form.h"

#include "core/inventory/inventory_service.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/screens/inventory/return_reference_guard.h"

namespace quellix {

// The true makes settlement on the vendor's account the starting choice; it takes effect once a
// vendor is chosen.
PurchaseReturnForm::PurchaseReturnForm(ProviderContainer& container, const AppLocalizations& l10n)
    : ReturnFormModel(container, l10n, true) {}

void PurchaseReturnForm::loadParties(const std::string& orgId) {
  parties_.clear();
  for (const Vendor& vendor : container_.read(vendorServiceProvider)->getVendors(orgId)) {
    parties_.push_back({vendor.id, vendor.name, vendor.currentBalance});
  }
}

void PurchaseReturnForm::selectProduct(std::size_t index) {
  // An index outside the list is ignored and the earlier choice stays.
  if (index >= products_.size()) return;
  product_ = products_[index];
  // Picks belong to the batches of the former product, so they must not be carried over to the new
  // one.
  picks_.clear();
  quantityText_.clear();
  recalculateRefund();
}

std::optional<StockFormToast> PurchaseReturnForm::editQuantity(std::string text) {
  quantityText_ = std::move(text);
  std::optional<StockFormToast> toast;
  // The picks go before the refund is worked out, since recalculateRefund would otherwise price
  // them and ignore the typed quantity.
  if (!picks_.empty()) {
    picks_.clear();
    toast = StockFormToast{StockFormToastKind::info, std::string(l10n_->manualQuantityClearedBatches())};
  }
  recalculateRefund();
  return toast;
}

void PurchaseReturnForm::recalculateRefund() {
  if (!product_) return;
  if (!picks_.empty()) {
    double refund = 0;
    // Each batch is priced at its own cost: 2 at 10 and 3 at 12 refund 56, whatever the product's
    // cost price is.
    for (const BatchSelection& pick : picks_) refund += pick.quantity * pick.unitCost;
    refundText_ = stockform::twoDecimals(refund);
    return;
  }
  const double quantity = stockform::numberOrZero(quantityText_);
  // A quantity that is empty, unreadable or not above 0 leaves the refund text untouched.
  if (quantity > 0) refundText_ = stockform::twoDecimals(quantity * product_->costPrice);
}

std::string PurchaseReturnForm::productCardLine() const {
  if (!product_) return {};
  return l10n_->availableCostSummary(stockform::plainNumber(product_->currentStock), product_->unit,
                                     money(product_->costPrice), product_->unit);
}

std::optional<BatchChoice::Options> PurchaseReturnForm::batchPickerOptions() const {
  if (!product_ || !organization()) return std::nullopt;
  return stockform::openQuantityPicker(quantityText_, picks_);
}

void PurchaseReturnForm::takeBatchPicks(std::vector<BatchSelection> picks) {
  picks_ = std::move(picks);
  const double total = stockform::totalOf(picks_);
  // Picks of nothing leave the quantity and the refund as they were.
  if (total > 0) {
    quantityText_ = stockform::plainNumber(total);
    recalculateRefund();
  }
}

void PurchaseReturnForm::clearBatchPicks() {
  // The quantity text stays, so the refund moves from the batch costs to that quantity times the
  // product's cost price.
  picks_.clear();
  recalculateRefund();
}

std::string PurchaseReturnForm::batchPicksText() const {
  // Counts the picked entries, not the quantity in them.
  return l10n_->batchesSelectedForReturn(std::to_string(picks_.size()));
}

ReturnFormModel::SummaryWords PurchaseReturnForm::summaryWords() const {
  return {std::string(l10n_->vendorName()), true, std::string(l10n_->apAdjustment())};
}

std::optional<StockFormOutcome> PurchaseReturnForm::refuseBeforeSave() const {
  if (!product_) {
    return StockFormOutcome{StockFormToast{StockFormToastKind::warning, std::string(l10n_->pleaseSelectProduct())}};
  }
  const double quantity = stockform::numberOrZero(quantityText_);
  // The tolerance keeps a rounding difference in the doubles from refusing a return of the whole
  // stock.
  if (quantity > product_->currentStock + InventoryService::kStockTolerance) {
    return StockFormOutcome{StockFormToast{
        StockFormToastKind::error,
        l10n_->insufficientStockAvailable(stockform::plainNumber(product_->currentStock), product_->unit)}};
  }
  if (const std::optional<Organization> stored = organization()) {
    if (auto refusal = ReturnReferenceGuard(database())
                           .purchaseReturnRefusal(stored->orgId, *product_,
                                                  stockform::trimmedOrNone(invoiceReferenceText), quantity)) {
      return StockFormOutcome{StockFormToast{StockFormToastKind::error, *refusal}};
    }
  }
  return std::nullopt;
}

StockFormOutcome PurchaseReturnForm::commitSave() {
  // Checking here too protects the dereference of product_ below when the caller has not asked
  // refuseBeforeSave first.
  if (std::optional<StockFormOutcome> refusal = refuseBeforeSave()) return *refusal;
  const Product product = *product_;
  const double quantity = stockform::numberOrZero(quantityText_);
  const double refund = stockform::numberOrZero(refundText_);
  const std::optional<std::string> reference = stockform::trimmedOrNone(invoiceReferenceText);
  // The lambda captures the locals by reference, so runSave has to run it before this method
  // returns.
  return runSave(std::string(l10n_->error()), [&](const Organization& organization) {
    PurchaseReturnRequest request;
    request.orgId = organization.orgId;
    request.productId = product.id;
    request.quantity = quantity;
    request.refundAmount = refund;
    request.settleOnAccount = settlesOnAccount();
    if (party_) request.vendorId = party_->id;
    request.invoiceReference = reference;
    request.notes = stockform::trimmedOrNone(notesText);
    request.batchPicks = stockform::batchPicksOf(picks_);
    inventory().recordPurchaseReturn(request);
    return l10n_->purchaseReturnRecorded(stockform::plainNumber(quantity), product.unit, product.name);
  });
}

}  // namespace quellix
