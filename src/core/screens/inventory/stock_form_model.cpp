#include "core/screens/inventory/stock_form_model.h"

#include <algorithm>

#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_picker.h"
#include "core/inventory/inventory_service.h"
#include "core/l10n/app_localizations.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/storage_providers.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {

StockFormModel::StockFormModel(ProviderContainer& container, const AppLocalizations& l10n)
    : container_(container), l10n_(&l10n) {}

void StockFormModel::load() {
  try {
    const std::optional<Organization> stored = organization();
    if (!stored) return;
    loadParties(stored->orgId);
    orgId_ = stored->orgId;
    loading_ = false;
    findProductOptions({});
    prepareProductPicking(container_.read(productRepositoryProvider),
                          container_.read(localStorageServiceProvider)->scheduler(), orgId_);
  } catch (const std::exception& failure) {
    // The form keeps its loading indicator; there is nothing the user could do about it here.
    Logger::warning(std::string("Stock form lists could not be loaded: ") + failure.what());
  }
}

std::optional<std::size_t> StockFormModel::selectedProductOption() const {
  if (!product_) return std::nullopt;
  const std::vector<Product>& options = productOptions();
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].id == product_->id) return i;
  }
  return std::nullopt;
}

std::vector<std::size_t> StockFormModel::findProductOptions(const std::string& typed) {
  std::vector<std::size_t> places;
  if (loading_) return places;
  std::vector<Product> matches;
  try {
    matches = findPickableProducts(*container_.read(productRepositoryProvider), orgId_, typed, offersOnlyStock(),
                                   kMaxProductOptions);
  } catch (const std::exception& failure) {
    Logger::warning(std::string("Products could not be searched: ") + failure.what());
    return places;
  }
  const std::size_t before = products_.size();
  for (const Product& match : matches) {
    const bool known = std::any_of(products_.begin(), products_.end(), [&](const Product& p) { return p.id == match.id; });
    if (!known) products_.push_back(match);
  }
  if (products_.size() != before) productsGrew();
  const std::vector<Product>& options = productOptions();
  places.reserve(matches.size());
  for (const Product& match : matches) {
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i].id == match.id) {
        places.push_back(i);
        break;
      }
    }
  }
  return places;
}

std::string StockFormModel::productSubtitle(std::size_t option) const {
  const std::vector<Product>& options = productOptions();
  return option < options.size() ? stockform::productOptionSubtitle(options[option], *l10n_) : std::string();
}

std::optional<std::string> StockFormModel::productError(bool chosen) const {
  if (chosen) return std::nullopt;
  return std::string(l10n_->selectProduct());
}

std::string StockFormModel::quantitySuffix() const { return product_ ? product_->unit : std::string("pcs"); }

std::string StockFormModel::money(double amount) const {
  return container_.read(orgMoneyFormattersProvider)->format(amount);
}

std::string StockFormModel::currencySymbol() const { return container_.read(currencySymbolProvider); }

StockFormOutcome StockFormModel::runSave(const std::string& errorLabel,
                                         const std::function<std::string(const Organization&)>& post) {
  saving_ = true;
  StockFormOutcome outcome;
  try {
    const std::optional<Organization> stored = organization();
    if (!stored) throw Error(std::string(l10n_->organizationNotFound()));
    outcome.toast = StockFormToast{StockFormToastKind::success, post(*stored)};
    outcome.close = true;
  } catch (...) {
    outcome.toast =
        StockFormToast{StockFormToastKind::error, errorLabel + ": " + stockform::failureText(std::current_exception())};
  }
  saving_ = false;
  return outcome;
}

std::optional<Organization> StockFormModel::organization() const {
  return container_.read(localStorageServiceProvider)->getOrganization();
}

InventoryService& StockFormModel::inventory() const { return *container_.read(inventoryServiceProvider); }

db::Database& StockFormModel::database() const { return container_.read(localStorageServiceProvider)->database(); }

DateTime StockFormModel::now() const { return container_.read(localStorageServiceProvider)->clock().now(); }

}  // namespace quellix
