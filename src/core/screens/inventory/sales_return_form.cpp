/*
 * Holds the sales return's own rules on top of the shared return form: customers as parties, the
 * refund at the selling price, and an optional cost for the goods put back into stock. Choosing a
 * product or typing a quantity runs recalculateRefund, which rewrites both the refund and the
 * return cost texts. commitSave repeats the checks of refuseBeforeSave, gathers the texts into a
 * request and passes it to the inventory service through runSave.
 */
#include "core/screens/inventory/sales_return_form.h"

#include "core/inventory/customer_service.h"
#include "core/inventory/customer_service_provider.h"
#include "core/inventory/inventory_service.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/screens/inventory/return_reference_guard.h"

namespace quellix {

// The false makes a cash refund the starting choice, even after a customer is chosen.
SalesReturnForm::SalesReturnForm(ProviderContainer& container, const AppLocalizations& l10n)
    : ReturnFormModel(container, l10n, false) {}

void SalesReturnForm::loadParties(const std::string& orgId) {
  // Emptied first, so loading again does not list customers twice.
  parties_.clear();
  for (const Customer& customer : container_.read(customerServiceProvider)->getCustomers(orgId)) {
    parties_.push_back({customer.id, customer.name, customer.currentBalance});
  }
}

void SalesReturnForm::selectProduct(std::size_t index) {
  if (index >= products_.size()) return;
  // The quantity text is kept, so the refund is at once repriced for the new product.
  product_ = products_[index];
  recalculateRefund();
}

std::optional<StockFormToast> SalesReturnForm::editQuantity(std::string text) {
  quantityText_ = std::move(text);
  recalculateRefund();
  // There are no batch picks here that typing could drop, so no toast is needed.
  return std::nullopt;
}

void SalesReturnForm::recalculateRefund() {
  if (!product_) return;
  const double quantity = stockform::numberOrZero(quantityText_);
  // Without a quantity above 0 both texts stay as they are.
  if (quantity <= 0) return;
  // Replaces a refund typed by hand: 3 at a selling price of 20 gives 60.
  refundText_ = stockform::twoDecimals(quantity * product_->sellingPrice);
  // Also while the switch is off, so that turning it on shows the cost price to start from.
  returnCostText_ = stockform::twoDecimals(product_->costPrice);
}

std::string SalesReturnForm::productCardLine() const {
  if (!product_) return {};
  return l10n_->stockSellingSummary(stockform::plainNumber(product_->currentStock), product_->unit,
                                    money(product_->sellingPrice), product_->unit);
}

ReturnFormModel::SummaryWords SalesReturnForm::summaryWords() const {
  // The false marks the goods as coming back, so the summary adds the quantity to the stock.
  return {std::string(l10n_->customerName()), false, std::string(l10n_->arAdjustmentCreditNote())};
}

std::optional<StockFormOutcome> SalesReturnForm::refuseBeforeSave() const {
  if (!product_) {
    return StockFormOutcome{StockFormToast{StockFormToastKind::warning, std::string(l10n_->pleaseSelectProduct())}};
  }
  // No stock check: goods coming back never need stock on hand.
  if (const std::optional<Organization> stored = organization()) {
    // Without a stored organisation the reference cannot be looked up, and this check is passed
    // over.
    if (auto refusal = ReturnReferenceGuard(database())
                           .salesReturnRefusal(stored->orgId, *product_, stockform::trimmedOrNone(invoiceReferenceText),
                                               stockform::numberOrZero(quantityText_))) {
      return StockFormOutcome{StockFormToast{StockFormToastKind::error, *refusal}};
    }
  }
  return std::nullopt;
}

StockFormOutcome SalesReturnForm::commitSave() {
  // From here on product_ is known to be set, which the copy below relies on.
  if (std::optional<StockFormOutcome> refusal = refuseBeforeSave()) return *refusal;
  const Product product = *product_;
  const double quantity = stockform::numberOrZero(quantityText_);
  const double refund = stockform::numberOrZero(refundText_);
  // The return cost text may be filled while the switch is off, so the switch and not the text
  // decides whether a cost is sent.
  const std::optional<double> restockCost =
      customCost_ ? stockform::numberOf(returnCostText_) : std::optional<double>();
  const std::optional<std::string> reference = stockform::trimmedOrNone(invoiceReferenceText);
  // The locals are captured by reference, so the lambda has to run before this method returns.
  return runSave(std::string(l10n_->error()), [&](const Organization& organization) {
    SalesReturnRequest request;
    request.orgId = organization.orgId;
    request.productId = product.id;
    request.quantity = quantity;
    request.refundAmount = refund;
    request.settleOnAccount = settlesOnAccount();
    if (party_) request.customerId = party_->id;
    request.invoiceReference = reference;
    request.notes = stockform::trimmedOrNone(notesText);
    request.restockUnitCost = restockCost;
    inventory().recordSalesReturn(request);
    return l10n_->salesReturnRecorded(stockform::plainNumber(quantity), product.unit, product.name);
  });
}

}  // namespace quellix
