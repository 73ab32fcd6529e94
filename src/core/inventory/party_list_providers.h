#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_change_sources.h"
#include "core/inventory/customer_service_provider.h"
#include "core/inventory/party_search_text.h"
#include "core/inventory/vendor_service_providers.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// The customer and vendor list screens: the raw search text (set on every keystroke, with the
// page set back to 1), the page, and the live page, count and full list of active parties. Each
// list queries its service again whenever the organisation's party rows change, and whenever the
// organisation, the page or the debounced search changes.

inline constexpr std::chrono::milliseconds kPartySearchDebounce{400};

inline const auto customerSearchQueryProvider = NotifierProvider<PartySearchText>("customerSearchQueryProvider");
inline const auto vendorSearchQueryProvider = NotifierProvider<PartySearchText>("vendorSearchQueryProvider");

// Pages count from 1. A page past the last one lists nothing; it is not corrected here.
inline const auto customerPageProvider = StateProvider<int64_t>("customerPageProvider", [](Ref&) { return int64_t{1}; });
inline const auto vendorPageProvider = StateProvider<int64_t>("vendorPageProvider", [](Ref&) { return int64_t{1}; });

namespace party_lists {

// What the lists search for: the raw text 400 ms after its last change. Screens never set these.
inline const auto debouncedCustomerSearchProvider = NotifierProvider<DebouncedPartySearchText>(
    "debouncedCustomerSearchProvider",
    [] { return std::make_unique<DebouncedPartySearchText>(customerSearchQueryProvider, kPartySearchDebounce); });
inline const auto debouncedVendorSearchProvider = NotifierProvider<DebouncedPartySearchText>(
    "debouncedVendorSearchProvider",
    [] { return std::make_unique<DebouncedPartySearchText>(vendorSearchQueryProvider, kPartySearchDebounce); });

// The search as the services take it: trimmed, and none when nothing is left.
std::optional<std::string> searchArgument(const std::string& text);

}  // namespace party_lists

inline const auto customerListProvider = AsyncProvider<std::vector<Customer>>(
    "customerListProvider", [](AsyncRef<std::vector<Customer>>& ref) -> AsyncValue<std::vector<Customer>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<Customer>{};
      const int64_t page = ref.watch(customerPageProvider);
      const auto search = party_lists::searchArgument(ref.watch(party_lists::debouncedCustomerSearchProvider));
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Customer>(storage, *orgId));
      return ref.read(customerServiceProvider)->getCustomersPaginated(*orgId, page, search);
    });

inline const auto vendorListProvider = AsyncProvider<std::vector<Vendor>>(
    "vendorListProvider", [](AsyncRef<std::vector<Vendor>>& ref) -> AsyncValue<std::vector<Vendor>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<Vendor>{};
      const int64_t page = ref.watch(vendorPageProvider);
      const auto search = party_lists::searchArgument(ref.watch(party_lists::debouncedVendorSearchProvider));
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Vendor>(storage, *orgId));
      return ref.read(vendorServiceProvider)->getVendorsPaginated(*orgId, page, search);
    });

// The number of matching parties, whatever the page.
inline const auto customerCountProvider =
    AsyncProvider<int64_t>("customerCountProvider", [](AsyncRef<int64_t>& ref) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return int64_t{0};
      const auto search = party_lists::searchArgument(ref.watch(party_lists::debouncedCustomerSearchProvider));
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Customer>(storage, *orgId));
      return ref.read(customerServiceProvider)->getCustomersCount(*orgId, search);
    });

inline const auto vendorCountProvider =
    AsyncProvider<int64_t>("vendorCountProvider", [](AsyncRef<int64_t>& ref) -> AsyncValue<int64_t> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return int64_t{0};
      const auto search = party_lists::searchArgument(ref.watch(party_lists::debouncedVendorSearchProvider));
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Vendor>(storage, *orgId));
      return ref.read(vendorServiceProvider)->getVendorsCount(*orgId, search);
    });

// Every active party by name, for choosers (the product form's vendor, the sales-return customer).
inline const auto filteredCustomersProvider = AsyncProvider<std::vector<Customer>>(
    "filteredCustomersProvider", [](AsyncRef<std::vector<Customer>>& ref) -> AsyncValue<std::vector<Customer>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<Customer>{};
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Customer>(storage, *orgId));
      return ref.read(customerServiceProvider)->getCustomers(*orgId);
    });

inline const auto filteredVendorsProvider = AsyncProvider<std::vector<Vendor>>(
    "filteredVendorsProvider", [](AsyncRef<std::vector<Vendor>>& ref) -> AsyncValue<std::vector<Vendor>> {
      const std::optional<std::string> orgId = ref.watch(currentOrgIdProvider);
      if (!orgId) return std::vector<Vendor>{};
      const std::shared_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      ref.invalidateOn(orgRowChanges<Vendor>(storage, *orgId));
      return ref.read(vendorServiceProvider)->getVendors(*orgId);
    });

}  // namespace quellix
