#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_index.h"
#include "core/inventory/product_snapshots.h"
#include "core/model/product.h"
#include "core/state/runtime_providers.h"
#include "core/state/state.h"

namespace quellix {

// The product search text as typed by the point-of-sale search bar and the catalogue's field.
// Besides its provider's listeners it tells plain listeners, so the debounced copy can follow the
// text without being rebuilt (and rebuilding what watches it) on every key.
class ProductSearchQueryNotifier : public Notifier<std::string> {
 public:
  void setState(std::string text) {
    Notifier::setState(std::move(text));
    changes_.notify();
  }
  Subscription addListener(std::function<void()> listener) { return changes_.addListener(std::move(listener)); }

 protected:
  std::string build(Ref&) override { return {}; }

 private:
  class Changes : public ChangeNotifier {
   public:
    void notify() { notifyListeners(); }
  };
  Changes changes_;
};

inline const auto productSearchQueryProvider = NotifierProvider<ProductSearchQueryNotifier>("productSearchQueryProvider");

// The search text once it has stood still for 400 ms; starts empty.
class DebouncedProductSearchNotifier : public Notifier<std::string> {
 public:
  static constexpr std::chrono::milliseconds kDelay{400};

 protected:
  std::string build(Ref& ref) override;

 private:
  std::shared_ptr<Scheduler> scheduler_;
  std::unique_ptr<Debouncer> debouncer_;  // after the scheduler: destroyed (and cancelled) first
  Subscription typed_;
};

inline const auto debouncedProductSearchProvider =
    NotifierProvider<DebouncedProductSearchNotifier>("debouncedProductSearchProvider");

inline std::string DebouncedProductSearchNotifier::build(Ref& ref) {
  typed_.cancel();
  debouncer_.reset();
  scheduler_ = ref.watch(schedulerProvider);
  debouncer_ = std::make_unique<Debouncer>(*scheduler_, kDelay);
  ProductSearchQueryNotifier& query = ref.notifier(productSearchQueryProvider);
  typed_ = query.addListener([this, &query] {
    // The text of this change, not whatever it is when the timer fires.
    debouncer_->schedule([this, text = query.state()] { setState(text); });
  });
  ref.onDispose([this] {
    if (debouncer_) debouncer_->cancel();
  });
  return {};
}

// What the product snapshots below keep between loads, one per organisation.
inline const auto productSnapshotsProvider =
    Provider<std::shared_ptr<ProductSnapshots>>("productSnapshotsProvider", [](Ref& ref) {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      return std::make_shared<ProductSnapshots>(orgId.value_or(std::string()));
    });

// The organisation's active products by name (the list productListProvider holds), loaded as
// one shared snapshot with its names and SKUs folded for searching; again after every change of
// the organisation's active products. Read on a worker thread through its own connection: the
// first read of a large catalogue takes a second or more. After that a change of a few products
// (a sale lowers their stock) reads only those. While it reloads, the earlier snapshot stays the
// value.
inline const auto productSearchIndexProvider = AsyncProvider<std::shared_ptr<const ProductSearchIndex>>(
    "productSearchIndexProvider",
    [](AsyncRef<std::shared_ptr<const ProductSearchIndex>>& ref)
        -> AsyncValue<std::shared_ptr<const ProductSearchIndex>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<ProductRepository> repository = ref.watch(productRepositoryProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<ProductSnapshots> snapshots = ref.watch(productSnapshotsProvider);
      if (!orgId) return ProductSearchIndex::build({});
      ref.invalidateOn(inventory_detail::activeProductChanges(repository, *orgId));
      const uint64_t books = storage->database().generation();
      return ref.runInBackground(storage->scheduler(),
                                 [storage, snapshots, books] { return snapshots->load(storage->database(), books); });
    });

// The active products by name, whole; again after every change of the organisation's active
// products. Copied on a worker out of the shared snapshot above: on a large catalogue reading
// the table on the window's thread froze the window for a second or more.
inline const auto productListProvider = AsyncProvider<std::vector<Product>>(
    "productListProvider", [](AsyncRef<std::vector<Product>>& ref) -> AsyncValue<std::vector<Product>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      const std::shared_ptr<ProductRepository> repository = ref.watch(productRepositoryProvider);
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      const std::shared_ptr<ProductSnapshots> snapshots = ref.watch(productSnapshotsProvider);
      if (!orgId) return std::vector<Product>{};
      ref.invalidateOn(inventory_detail::activeProductChanges(repository, *orgId));
      const uint64_t books = storage->database().generation();
      return ref.runInBackground(storage->scheduler(), [storage, snapshots, books] {
        const std::shared_ptr<const ProductSearchIndex> index = snapshots->load(storage->database(), books);
        std::vector<Product> products;
        products.reserve(index->size());
        for (size_t i = 0; i < index->size(); ++i) products.push_back(index->product(i));
        return products;
      });
    });

// The first products of that list, read at once: what the point of sale shows while the whole
// list is first read. A screenful on any window.
inline constexpr int64_t kFirstProducts = 200;
inline const auto firstProductsProvider = Provider<ProductSelection>("firstProductsProvider", [](Ref& ref) {
  const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
  const std::shared_ptr<ProductRepository> repository = ref.watch(productRepositoryProvider);
  const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
  if (!orgId) return ProductSelection();
  ref.invalidateOn(inventory_detail::activeProductChanges(repository, *orgId));
  return ProductSearchIndex::build(storage->database()
                                       .collection<Product>()
                                       .filter()
                                       .listed(*orgId, {})
                                       .sortByName()
                                       .limit(kFirstProducts)
                                       .findAll())
      ->select("");
});

// The active products whose name or SKU contains the debounced search, ignoring letter case
// (the brand is not searched here); all of them for an empty search. A selection over the shared
// snapshot: a keystroke over a large catalogue copies no product. While the list reloads the
// earlier list is filtered; a failed list gives an empty one.
inline const auto filteredProductListProvider = AsyncProvider<ProductSelection>(
    "filteredProductListProvider", [](AsyncRef<ProductSelection>& ref) -> AsyncValue<ProductSelection> {
      const std::string query = ref.watch(debouncedProductSearchProvider);
      const AsyncValue<std::shared_ptr<const ProductSearchIndex>>& index = ref.watch(productSearchIndexProvider);
      const std::shared_ptr<const ProductSearchIndex>* snapshot = index.valueOrNull();
      if (snapshot == nullptr) {
        if (index.hasError()) return ProductSelection();
        return AsyncValue<ProductSelection>::loading();
      }
      return (*snapshot)->select(query);
    });

}  // namespace quellix
