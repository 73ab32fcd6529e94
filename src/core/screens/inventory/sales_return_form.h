#pragma once

#include <optional>
#include <string>

#include "core/screens/inventory/return_form_model.h"

namespace quellix {

// The view state of the sales return form: goods a customer brings back come into stock as a new
// batch, at the product's cost price or a cost of the user's own, refunded in cash or credited
// to the customer's account.
class SalesReturnForm : public ReturnFormModel {
 public:
  SalesReturnForm(ProviderContainer& container, const AppLocalizations& l10n);

  // Another product keeps the quantity and prices the refund and the return cost again.
  void selectProduct(std::size_t index) override;
  // Prices the refund and the return cost again; never answers with a toast.
  std::optional<StockFormToast> editQuantity(std::string text) override;

  // The cost per unit the goods come back at, used only while the switch is on.
  const std::string& returnCostText() const { return returnCostText_; }
  void editReturnCost(std::string text) { returnCostText_ = std::move(text); }
  bool customCost() const { return customCost_; }
  void setCustomCost(bool on) { customCost_ = on; }

  // "Stock: <stock> <unit> • Selling: <price>/<unit>".
  std::string productCardLine() const override;

  std::optional<StockFormOutcome> refuseBeforeSave() const override;
  StockFormOutcome commitSave() override;

 protected:
  void loadParties(const std::string& orgId) override;
  SummaryWords summaryWords() const override;

 private:
  void recalculateRefund();

  std::string returnCostText_;
  bool customCost_ = false;
};

}  // namespace quellix
