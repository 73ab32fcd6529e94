#pragma once

#include <memory>

#include "core/backend/backend_client.h"
#include "core/state/provider.h"
#include "core/util/error.h"

namespace quellix {

// The application-wide backend client, made by start-up from the configuration and supplied to
// the container with overrideWithValue; its current session says who is signed in.
inline const auto supabaseClientProvider =
    Provider<std::shared_ptr<BackendClient>>("supabaseClientProvider", [](Ref&) -> std::shared_ptr<BackendClient> {
      throw Error("supabaseClientProvider must be supplied when the provider container is created.");
    });

}  // namespace quellix
