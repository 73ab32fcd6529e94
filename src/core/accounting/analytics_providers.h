#pragma once

#include <memory>

#include "core/accounting/analytics_service.h"
#include "core/state/state.h"
#include "core/storage/storage_providers.h"

namespace quellix {

// A new service whenever the database service opens another database. The analytics cards call
// it through providers of their own.
inline const auto analyticsServiceProvider = Provider<std::shared_ptr<AnalyticsService>>(
    "analyticsServiceProvider", [](Ref& ref) -> std::shared_ptr<AnalyticsService> {
      return std::make_shared<AnalyticsService>(ref.watch(localStorageServiceProvider));
    });

}  // namespace quellix
