#include "core/screens/inventory/product_form_save.h"

#include <exception>

#include "core/inventory/inventory_service.h"
#include "core/inventory/stock_requests.h"
#include "core/inventory/vendor_service.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

std::string productScreenFailureText(const std::exception& failure) {
  return std::string("Exception: ") + failure.what();
}

Product ProductFormSaver::storeProduct(ProductForm& form, const std::string& orgId,
                                       const std::optional<std::string>& vendorName) {
  if (const std::optional<Product>& opened = form.editedProduct()) {
    Product edited = *opened;
    form.applyTo(edited, vendorName);
    return inventory_.updateProductFields(opened->id, [&](Product& stored) {
      applyEditedProductFields(*opened, edited, stored);
    });
  }
  if (const std::optional<int64_t> created = form.createdProductId()) {
    return inventory_.updateProductFields(*created, [&](Product& stored) { form.applyTo(stored, vendorName); });
  }
  Product product;
  product.orgId = orgId;
  form.applyTo(product, vendorName);
  return inventory_.createProduct(std::move(product));
}

ProductFormSaveOutcome ProductFormSaver::save(ProductForm& form, const std::string& orgId) {
  ProductFormSaveOutcome outcome;
  Product stored;
  try {
    std::optional<std::string> vendorName;
    const std::string typedVendor = [&] {
      const auto first = form.vendor.find_first_not_of(" \t\r\n");
      if (first == std::string::npos) return std::string();
      return form.vendor.substr(first, form.vendor.find_last_not_of(" \t\r\n") - first + 1);
    }();
    // An existing vendor's stored name wins over the letter case typed.
    if (!typedVendor.empty()) vendorName = vendors_.getOrCreateVendor(orgId, typedVendor).name;
    stored = storeProduct(form, orgId, vendorName);
  } catch (const std::exception& failure) {
    outcome.message = l10n_.errorSavingChanges(productScreenFailureText(failure));
    return outcome;
  }
  outcome.product = stored;
  const bool created = form.isCreateMode();
  if (const std::optional<ProductForm::OpeningStock> opening = form.openingStock()) {
    try {
      OpeningStockRequest request;
      request.orgId = orgId;
      request.productId = stored.id;
      request.quantity = opening->quantity;
      request.unitCost = opening->unitCost;
      request.transactionUnit = stored.unit;
      request.notes = std::string(l10n_.initialOpeningStock());
      inventory_.recordOpeningStock(request);
    } catch (const std::exception& failure) {
      form.rememberCreatedProduct(stored.id);
      outcome.kind = ProductFormSaveOutcome::Kind::savedWithoutOpeningStock;
      outcome.message = l10n_.productSavedWithoutOpeningStock(productScreenFailureText(failure));
      return outcome;
    }
  }
  outcome.kind = created ? ProductFormSaveOutcome::Kind::created : ProductFormSaveOutcome::Kind::updated;
  outcome.message = std::string(created ? l10n_.productCreatedSuccess() : l10n_.productUpdatedSuccess());
  return outcome;
}

}  // namespace quellix
