#include "core/screens/inventory/stock_entry_form.h"

#include "core/inventory/inventory_service.h"
#include "core/inventory/unit_conversion.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/util/case_fold.h"
#include "core/util/money.h"

namespace quellix {

namespace {

constexpr int64_t kNoVendorId = -1;

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

StockEntryMode StockEntryForm::modeOf(std::string_view type) {
  if (type == "opening_stock") return StockEntryMode::openingStock;
  if (type == "purchase") return StockEntryMode::quickPurchase;
  return StockEntryMode::restock;
}

StockEntryForm::StockEntryForm(ProviderContainer& container, const AppLocalizations& l10n, StockEntryMode mode)
    : StockFormModel(container, l10n), mode_(mode) {}

void StockEntryForm::loadParties(const std::string& orgId) {
  vendors_ = container_.read(vendorServiceProvider)->getVendors(orgId);
}

std::string StockEntryForm::helpText() const {
  switch (mode_) {
    case StockEntryMode::openingStock:
      return std::string(l10n_->openingStockHelpText());
    case StockEntryMode::quickPurchase:
      return std::string(l10n_->quickPurchaseHelpText());
    case StockEntryMode::restock:
      break;
  }
  return std::string(l10n_->restockHelpText());
}

void StockEntryForm::selectProduct(std::size_t index) {
  if (index >= products_.size()) return;
  product_ = products_[index];
  unit_ = product_->unit;
  // A product without a cost price leaves whatever cost was typed before.
  if (product_->costPrice > 0) unitCostText = stockform::twoDecimals(product_->costPrice);
}

std::vector<std::string> StockEntryForm::productCardLines() const {
  if (!product_) return {};
  std::vector<std::string> lines = {
      l10n_->currentStockSkuSummary(product_->sku, stockform::plainNumber(product_->currentStock), product_->unit)};
  if (hasText(product_->secondaryUnit)) {
    lines.push_back(l10n_->secondaryUnitSummary(
        *product_->secondaryUnit, stockform::plainNumber(product_->conversionFactor.value_or(1.0)), product_->unit));
  }
  return lines;
}

std::vector<Vendor> StockEntryForm::vendorOptions() const {
  Vendor none;
  none.id = kNoVendorId;
  none.name = std::string(l10n_->cashPurchase());
  none.isActive = true;
  std::vector<Vendor> options = {none};
  options.insert(options.end(), vendors_.begin(), vendors_.end());
  return options;
}

std::string StockEntryForm::vendorOptionSubtitle(std::size_t option) const {
  if (option == 0) return std::string(l10n_->recordAsCashTransaction());
  if (option > vendors_.size()) return {};
  const Vendor& vendor = vendors_[option - 1];
  std::string subtitle;
  for (const std::optional<std::string>& part : {vendor.phone, vendor.email}) {
    if (!hasText(part)) continue;
    if (!subtitle.empty()) subtitle += " \u2022 ";
    subtitle += *part;
  }
  return subtitle;
}

bool StockEntryForm::vendorOptionMatches(std::size_t option, std::string_view typed) const {
  if (option == 0) return containsIgnoringCase(l10n_->cashPurchase(), typed);
  if (option > vendors_.size()) return false;
  const Vendor& vendor = vendors_[option - 1];
  return containsIgnoringCase(vendor.name, typed) || containsIgnoringCase(vendor.phone.value_or(""), typed) ||
         containsIgnoringCase(vendor.email.value_or(""), typed);
}

void StockEntryForm::chooseVendorOption(std::optional<std::size_t> option) {
  if (!option || *option == 0 || *option > vendors_.size()) {
    vendor_.reset();
  } else {
    vendor_ = vendors_[*option - 1];
  }
}

std::optional<std::size_t> StockEntryForm::vendorOptionIndex() const {
  if (!vendor_) return std::nullopt;
  for (std::size_t i = 0; i < vendors_.size(); ++i) {
    if (vendors_[i].id == vendor_->id) return i + 1;
  }
  return std::nullopt;
}

std::vector<std::string> StockEntryForm::availableUnits() const {
  if (!product_) return {std::string(l10n_->unit())};
  std::vector<std::string> units = {product_->unit};
  if (hasText(product_->secondaryUnit)) units.push_back(*product_->secondaryUnit);
  return units;
}

std::string StockEntryForm::shownUnit() const {
  if (unit_) return *unit_;
  return product_ ? product_->unit : std::string();
}

std::string StockEntryForm::unitCostCaption() const {
  const std::string unit = shownUnit();
  return l10n_->costPerUnit(unit.empty() ? std::string(l10n_->unit()) : unit);
}

std::string StockEntryForm::dateText(const std::optional<DateTime>& date) const {
  if (!date) return std::string(l10n_->selectLabel());
  return container_.read(orgDateFormattersProvider)->formatDate(*date, "dd MMM yy");
}

StockEntryForm::DateBounds StockEntryForm::expiryBounds() const {
  const DateTime today = now();
  return {today, today.addDays(30), today.addDays(3650)};
}

StockEntryForm::DateBounds StockEntryForm::manufacturingBounds() const {
  const DateTime today = now();
  return {DateTime::local(2020, 1, 1), today, today};
}

double StockEntryForm::baseQuantity() const {
  const double quantity = stockform::numberOrZero(quantityText);
  if (!product_) return quantity;
  const std::string unit = shownUnit();
  if (unit != product_->unit && hasText(product_->secondaryUnit) && unit == *product_->secondaryUnit) {
    return quantity * product_->conversionFactor.value_or(1.0);
  }
  return quantity;
}

std::optional<StockFormSummary> StockEntryForm::summary() const {
  if (!product_ || quantityText.empty() || unitCostText.empty()) return std::nullopt;
  const double quantity = stockform::numberOrZero(quantityText);
  const double cost = stockform::numberOrZero(unitCostText);
  if (quantity <= 0) return std::nullopt;
  const std::string unit = shownUnit();
  const double base = baseQuantity();

  StockFormSummary summary;
  summary.heading = std::string(l10n_->entrySummary());
  summary.rows.push_back({std::string(l10n_->productNameLabel()), product_->name});
  summary.rows.push_back({std::string(l10n_->quantity()), "+" + stockform::plainNumber(quantity) + " " + unit});
  if (unit != product_->unit) {
    summary.rows.push_back({std::string(l10n_->baseQty()), stockform::twoDecimals(base) + " " + product_->unit});
  }
  summary.rows.push_back({std::string(l10n_->unitCostLabel()), money(cost) + "/" + unit});
  // The value the entry posts: the batch's value in base units, in whole cents. Typed quantity ×
  // typed cost can land on the other side of a half cent (0.1 box at 1.15 is 0.11499... while
  // 1.2 pcs at 0.0958333... is 0.115).
  const double posted = money::roundToCents(convertToBaseUnit(*product_, unit_, quantity, cost).total);
  summary.rows.push_back({std::string(l10n_->totalValue()), money(posted)});
  if (vendor_) summary.rows.push_back({std::string(l10n_->vendorName()), vendor_->name});
  summary.closing = {std::string(l10n_->newStock()),
                     stockform::twoDecimals(product_->currentStock + base) + " " + product_->unit};
  return summary;
}

std::optional<std::string> StockEntryForm::quantityError(std::string_view text) const {
  return stockform::positiveNumberError(text, l10n_->requiredField(), l10n_->enterValidQty());
}

std::optional<std::string> StockEntryForm::unitCostError(std::string_view text) const {
  return stockform::nonNegativeNumberError(text, l10n_->requiredField(), l10n_->enterValidCost());
}

std::optional<StockFormOutcome> StockEntryForm::refuseBeforeSave() const {
  if (product_) return std::nullopt;
  return StockFormOutcome{StockFormToast{StockFormToastKind::warning, std::string(l10n_->pleaseSelectProduct())}};
}

StockFormOutcome StockEntryForm::commitSave() {
  if (std::optional<StockFormOutcome> refusal = refuseBeforeSave()) return *refusal;
  const Product product = *product_;
  const double quantity = stockform::numberOrZero(quantityText);
  const double cost = stockform::numberOrZero(unitCostText);
  return runSave(std::string(l10n_->error()), [&](const Organization& organization) {
    const std::optional<std::string> batchNumber = stockform::trimmedOrNone(batchNumberText);
    const std::optional<std::string> notes = stockform::trimmedOrNone(notesText);
    const std::string quantityShown = stockform::plainNumber(quantity);
    const std::string unitShown = unit_.value_or(product.unit);
    if (mode_ == StockEntryMode::openingStock) {
      OpeningStockRequest request;
      request.orgId = organization.orgId;
      request.productId = product.id;
      request.quantity = quantity;
      request.unitCost = cost;
      request.transactionUnit = unit_;
      request.batchNumber = batchNumber;
      request.expiryDate = expiryDate;
      request.manufacturingDate = manufacturingDate;
      request.notes = notes;
      inventory().recordOpeningStock(request);
      return l10n_->openingStockRecorded(quantityShown, unitShown, product.name);
    }
    PurchaseRequest request;
    request.orgId = organization.orgId;
    request.productId = product.id;
    request.quantity = quantity;
    request.unitCost = cost;
    request.transactionUnit = unit_;
    // A restock shows neither field, so it is always a cash purchase without a reference.
    if (mode_ == StockEntryMode::quickPurchase) {
      if (vendor_) request.vendorId = vendor_->id;
      request.invoiceReference = stockform::trimmedOrNone(invoiceReferenceText);
    }
    request.batchNumber = batchNumber;
    request.expiryDate = expiryDate;
    request.manufacturingDate = manufacturingDate;
    request.notes = notes;
    inventory().recordPurchase(request);
    return mode_ == StockEntryMode::quickPurchase ? l10n_->quickPurchaseRecorded(quantityShown, unitShown, product.name)
                                                  : l10n_->stockEntryRecorded(quantityShown, unitShown, product.name);
  });
}

}  // namespace quellix
