#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/accounting/accounting_providers.h"
#include "core/inventory/expiring_stock_item.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/inventory_summary.h"
#include "core/inventory/product_list_params.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/platform/platform_providers.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service reopens, the accounting service or the signed-in
// account changes, or the product repository is rebuilt.
inline const auto inventoryServiceProvider = Provider<std::shared_ptr<InventoryService>>(
    "inventoryServiceProvider", [](Ref& ref) -> std::shared_ptr<InventoryService> {
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<AccountingService> accounting = ref.watch(accountingServiceProvider);
      const std::shared_ptr<AuthService> auth = ref.watch(authServiceProvider);
      const std::shared_ptr<ProductRepository> products = ref.watch(productRepositoryProvider);
      return std::make_shared<InventoryService>(storage, accounting, products, auth, storage->clock());
    });

namespace inventory_detail {

// The change notifications of one product's stock entries in the organisation.
inline ChangeSource productStockChanges(std::shared_ptr<LocalStorageService> storage, std::string orgId,
                                        int64_t productId) {
  return [storage = std::move(storage), orgId = std::move(orgId), productId](std::function<void()> onChange) {
    return storage->database()
        .collection<StockEntry>()
        .filter()
        .orgIdEqualTo(orgId)
        .productIdEqualTo(productId)
        .watchLazy(std::move(onChange));
  };
}

// The repository's watch of the active products, without the call it makes when it starts: the
// provider has just computed, and answering that call would rebuild it (and so watch again)
// without end.
inline ChangeSource activeProductChanges(std::shared_ptr<ProductRepository> repository, std::string orgId) {
  return [repository = std::move(repository), orgId = std::move(orgId)](std::function<void()> onChange) {
    auto started = std::make_shared<bool>(false);
    return repository->watchActiveOrgChanges(orgId, [started, onChange = std::move(onChange)] {
      if (!*started) {
        *started = true;
        return;
      }
      onChange();
    });
  };
}

}  // namespace inventory_detail

// The inventory home's value, low-stock count and expiring-batch count; again after any change
// of the organisation's products. Counted off the UI thread (the top bar's bell shows it on every
// screen, and a screen must paint before the count is in).
inline const auto inventorySummaryProvider = AsyncProvider<InventorySummary>(
    "inventorySummaryProvider", [](AsyncRef<InventorySummary>& ref) -> AsyncValue<InventorySummary> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return InventorySummary{};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      const std::shared_ptr<InventoryService> service = ref.read(inventoryServiceProvider);
      return ref.runInBackground(storage->scheduler(), [service, orgId = *orgId] {
        InventorySummary summary;
        summary.totalValue = service->getTotalInventoryValue(orgId);
        summary.lowStockCount = service->getLowStockCount(orgId);
        summary.expiringCount = service->getExpiringCount(orgId);
        return summary;
      });
    });

// Low-stock products plus expiring batches; 0 while the summary loads or when it failed.
inline const auto inventoryAlertCountProvider =
    Provider<int64_t>("inventoryAlertCountProvider", [](Ref& ref) -> int64_t {
      if (!ref.watch(currentOrgIdProvider)) return 0;
      const AsyncValue<InventorySummary>& summary = ref.watch(inventorySummaryProvider);
      const InventorySummary* value = summary.valueOrNull();
      if (value == nullptr || summary.hasError()) return 0;
      return value->lowStockCount + value->expiringCount;
    });

// The bell's two lists, read off the UI thread like the summary they detail.
inline const auto expiringProductsProvider = AsyncProvider<std::vector<ExpiringStockItem>>(
    "expiringProductsProvider",
    [](AsyncRef<std::vector<ExpiringStockItem>>& ref) -> AsyncValue<std::vector<ExpiringStockItem>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<ExpiringStockItem>{};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      return ref.runInBackground(storage->scheduler(), [service = ref.read(inventoryServiceProvider), orgId = *orgId] {
        return service->getExpiringProducts(orgId);
      });
    });

inline const auto lowStockProductsProvider = AsyncProvider<std::vector<Product>>(
    "lowStockProductsProvider", [](AsyncRef<std::vector<Product>>& ref) -> AsyncValue<std::vector<Product>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Product>{};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      return ref.runInBackground(storage->scheduler(), [service = ref.read(inventoryServiceProvider), orgId = *orgId] {
        return service->getLowStockProducts(orgId);
      });
    });

inline const auto productsProvider = AsyncProvider<std::vector<Product>>(
    "productsProvider", [](AsyncRef<std::vector<Product>>& ref) -> AsyncValue<std::vector<Product>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Product>{};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      return ref.read(inventoryServiceProvider)->getProducts(*orgId);
    });

// Keyed by the search text (none: no search).
inline const auto productsCountProvider = AsyncProviderFamily<int64_t, std::optional<std::string>>(
    "productsCountProvider", [](AsyncRef<int64_t>& ref, const std::optional<std::string>& search) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return int64_t{0};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      return ref.read(inventoryServiceProvider)->getProductsCount(*orgId, search);
    });

// The service's page size of 30 applies whatever the key's `pageSize` holds.
inline const auto paginatedProductsProvider = AsyncProviderFamily<std::vector<Product>, ProductListParams>(
    "paginatedProductsProvider",
    [](AsyncRef<std::vector<Product>>& ref, const ProductListParams& params) -> AsyncValue<std::vector<Product>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<Product>{};
      ref.invalidateOn(orgRowChanges<Product>(storage, *orgId));
      return ref.read(inventoryServiceProvider)->getProductsPaginated(*orgId, params.page, params.search);
    });

// Every movement of one product, newest first; again after any change of its stock entries.
inline const auto productStockEntriesProvider = AsyncProviderFamily<std::vector<StockEntry>, int64_t>(
    "productStockEntriesProvider",
    [](AsyncRef<std::vector<StockEntry>>& ref, const int64_t& productId) -> AsyncValue<std::vector<StockEntry>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (!orgId) return std::vector<StockEntry>{};
      ref.invalidateOn(inventory_detail::productStockChanges(storage, *orgId, productId));
      return ref.read(inventoryServiceProvider)->getStockEntries(*orgId, productId);
    });

// The batches a picker offers for one product, oldest first.
inline const auto availableBatchesProvider = AsyncProviderFamily<std::vector<StockEntry>, int64_t>(
    "availableBatchesProvider",
    [](AsyncRef<std::vector<StockEntry>>& ref, const int64_t& productId) -> AsyncValue<std::vector<StockEntry>> {
      const AsyncValue<std::optional<Organization>>& organization = ref.watch(organizationProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      if (organization.hasError()) std::rethrow_exception(organization.error());
      const std::optional<Organization>* stored = organization.valueOrNull();
      if (stored == nullptr) return AsyncValue<std::vector<StockEntry>>::loading();
      if (!stored->has_value()) return std::vector<StockEntry>{};
      const std::string orgId = (*stored)->orgId;
      ref.invalidateOn(inventory_detail::productStockChanges(storage, orgId, productId));
      return ref.read(inventoryServiceProvider)->getAvailableBatches(orgId, productId);
    });

}  // namespace quellix
