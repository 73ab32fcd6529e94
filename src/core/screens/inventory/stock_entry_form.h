#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/vendor.h"
#include "core/screens/inventory/stock_form_model.h"

namespace quellix {

// What the stock entry form books: a product's opening stock, a quick purchase from an optional
// vendor, or a restock bought for cash.
enum class StockEntryMode { openingStock, quickPurchase, restock };

// The view state of the stock entry form: one incoming quantity of one product, in its base unit
// or its secondary unit, at a cost per that unit, with the batch details of a perishable product.
class StockEntryForm : public StockFormModel {
 public:
  // The route's "type": "opening_stock", "purchase", or anything else for a restock.
  static StockEntryMode modeOf(std::string_view type);

  StockEntryForm(ProviderContainer& container, const AppLocalizations& l10n, StockEntryMode mode);

  StockEntryMode mode() const { return mode_; }
  std::string helpText() const;
  bool showsVendor() const { return mode_ == StockEntryMode::quickPurchase; }
  bool showsInvoiceReference() const { return mode_ == StockEntryMode::quickPurchase; }

  // The texts of the fields, as typed (the quantity and cost already through keepDecimalInput).
  std::string quantityText;
  std::string unitCostText;
  std::string batchNumberText;
  std::string invoiceReferenceText;
  std::string notesText;

  // Product.
  void selectProduct(std::size_t index);
  // "SKU: … • Current Stock: …", and the secondary unit line when the product has one.
  std::vector<std::string> productCardLines() const;
  bool showsBatchCard() const { return product_ && product_->isPerishable; }

  // Vendor: the "Cash Purchase" entry heads the options and stands for no vendor.
  std::vector<Vendor> vendorOptions() const;
  std::string vendorOptionSubtitle(std::size_t option) const;
  bool vendorOptionMatches(std::size_t option, std::string_view typed) const;
  void chooseVendorOption(std::optional<std::size_t> option);
  const std::optional<Vendor>& selectedVendor() const { return vendor_; }
  std::optional<std::size_t> vendorOptionIndex() const;

  // Unit: the product's unit, then its secondary unit.
  std::vector<std::string> availableUnits() const;
  const std::optional<std::string>& selectedUnit() const { return unit_; }
  void chooseUnit(const std::string& unit) { unit_ = unit; }
  // "Cost per <unit>".
  std::string unitCostCaption() const;

  // Batch dates, shown "dd MMM yy" or as "Select" while unset.
  std::optional<DateTime> expiryDate;
  std::optional<DateTime> manufacturingDate;
  std::string dateText(const std::optional<DateTime>& date) const;
  struct DateBounds {
    DateTime first;
    DateTime initial;
    DateTime last;
  };
  DateBounds expiryBounds() const;
  DateBounds manufacturingBounds() const;

  // The quantity in the product's base unit, as the summary shows it.
  double baseQuantity() const;
  std::optional<StockFormSummary> summary() const;

  std::optional<std::string> quantityError(std::string_view text) const;
  std::optional<std::string> unitCostError(std::string_view text) const;

  std::optional<StockFormOutcome> refuseBeforeSave() const override;
  StockFormOutcome commitSave() override;

 protected:
  void loadParties(const std::string& orgId) override;

 private:
  std::string shownUnit() const;

  StockEntryMode mode_;
  std::vector<Vendor> vendors_;
  std::optional<Vendor> vendor_;
  std::optional<std::string> unit_;
};

}  // namespace quellix
