#pragma once

#include <memory>
#include <string>

#include "core/formatting/currency.h"
#include "core/formatting/org_date_formatters.h"
#include "core/formatting/org_money_formatters.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

inline const auto currencySymbolProvider = Provider<std::string>(
    "currencySymbolProvider", [](Ref& ref) { return std::string(getCurrencySymbol(ref.watch(currencyProvider))); });

// Shared pointers: the formatters hold ICU objects that are not cheap to copy.
inline const auto orgMoneyFormattersProvider =
    Provider<std::shared_ptr<const OrgMoneyFormatters>>("orgMoneyFormattersProvider", [](Ref& ref) {
      return std::shared_ptr<const OrgMoneyFormatters>(
          std::make_shared<OrgMoneyFormatters>(ref.watch(currencyProvider)));
    });

inline const auto orgDateFormattersProvider =
    Provider<std::shared_ptr<const OrgDateFormatters>>("orgDateFormattersProvider", [](Ref& ref) {
      const auto* organization = ref.watch(organizationProvider).valueOrNull();
      const DateType type = organization && organization->has_value() ? (*organization)->dateType : DateType::AD;
      return std::shared_ptr<const OrgDateFormatters>(std::make_shared<OrgDateFormatters>(type));
    });

}  // namespace quellix
