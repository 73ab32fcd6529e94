#pragma once

#include <optional>
#include <string>

#include "core/model/organization.h"
#include "core/state/state.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"

namespace quellix {

// Supplied by start-up, which opens the service before the container exists.
inline const auto localStorageServiceProvider = ChangeNotifierProvider<LocalStorageService>(
    "localStorageServiceProvider",
    [](Ref&) -> std::shared_ptr<LocalStorageService> { throw Error("Initialize with override"); });

// The organisation of the open database, live: rebuilt after each open and each change.
inline const auto organizationProvider = AsyncProvider<std::optional<Organization>>(
    "organizationProvider", [](AsyncRef<std::optional<Organization>>& ref) -> AsyncValue<std::optional<Organization>> {
      const auto service = ref.watch(localStorageServiceProvider);
      ref.invalidateOn([service](std::function<void()> onChange) {
        return service->database().collection<Organization>().watch(std::move(onChange));
      });
      return service->getOrganization();
    });

inline const auto currentOrgIdProvider =
    Provider<std::optional<std::string>>("currentOrgIdProvider", [](Ref& ref) -> std::optional<std::string> {
      const auto& organization = ref.watch(organizationProvider);
      const auto* value = organization.valueOrNull();
      if (value == nullptr || !value->has_value()) return std::nullopt;
      return (*value)->orgId;
    });

inline const auto currencyProvider = Provider<std::string>("currencyProvider", [](Ref& ref) -> std::string {
  const auto& organization = ref.watch(organizationProvider);
  const auto* value = organization.valueOrNull();
  if (value == nullptr || !value->has_value() || (*value)->currency.empty()) return "NPR";
  return (*value)->currency;
});

// Repositories over the open database, rebuilt after every open.
inline const auto productRepositoryProvider =
    Provider<std::shared_ptr<ProductRepository>>("productRepositoryProvider", [](Ref& ref) {
      return std::shared_ptr<ProductRepository>(
          std::make_shared<LocalProductRepository>(ref.watch(localStorageServiceProvider)->database()));
    });
inline const auto invoiceRepositoryProvider =
    Provider<std::shared_ptr<InvoiceRepository>>("invoiceRepositoryProvider", [](Ref& ref) {
      return std::shared_ptr<InvoiceRepository>(
          std::make_shared<LocalInvoiceRepository>(ref.watch(localStorageServiceProvider)->database()));
    });
inline const auto journalEntryRepositoryProvider =
    Provider<std::shared_ptr<JournalEntryRepository>>("journalEntryRepositoryProvider", [](Ref& ref) {
      return std::shared_ptr<JournalEntryRepository>(
          std::make_shared<LocalJournalEntryRepository>(ref.watch(localStorageServiceProvider)->database()));
    });

}  // namespace quellix
