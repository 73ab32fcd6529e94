#pragma once

#include <memory>
#include <string>

#include "core/backend/curl_transport.h"
#include "core/shell/update_service.h"
#include "core/shell/update_settings.h"
#include "core/state/state.h"
#include "core/util/error.h"

namespace quellix {

// The running program's version ("0.1.0"), supplied by start-up from the build.
inline const auto appVersionProvider = Provider<std::string>("appVersionProvider", [](Ref&) -> std::string {
  throw Error("appVersionProvider must be supplied when the provider container is created.");
});

inline const auto updateServiceProvider =
    Provider<std::shared_ptr<UpdateService>>("updateServiceProvider", [](Ref& ref) {
      return std::make_shared<UpdateService>(std::make_shared<CurlTransport>(), ref.watch(appVersionProvider),
                                             UpdateSettings::ofThisBuild());
    });

}  // namespace quellix
