#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/identity/pending_email_recovery_csrf.h"
#include "core/identity/root_navigator.h"
#include "core/state/provider.h"
#include "core/state/runtime_providers.h"
#include "core/util/error.h"

namespace quellix {

// Opens an address in the system browser; supplied by start-up when the container is created.
inline const auto openUrlInBrowserProvider = Provider<std::function<void(const std::string&)>>(
    "openUrlInBrowserProvider", [](Ref&) -> std::function<void(const std::string&)> {
      throw Error("openUrlInBrowserProvider must be supplied when the provider container is created.");
    });

// The router's root navigator; supplied by start-up when the container is created.
inline const auto rootNavigatorProvider =
    Provider<std::shared_ptr<RootNavigator>>("rootNavigatorProvider", [](Ref&) -> std::shared_ptr<RootNavigator> {
      throw Error("rootNavigatorProvider must be supplied when the provider container is created.");
    });

// The one pending e-mail recovery of the program, shared by the recovery e-mail, the loopback
// listener and the deep-link dispatcher.
inline const auto pendingEmailRecoveryCsrfProvider = Provider<std::shared_ptr<PendingEmailRecoveryCsrf>>(
    "pendingEmailRecoveryCsrfProvider",
    [](Ref& ref) { return std::make_shared<PendingEmailRecoveryCsrf>(ref.watch(clockProvider)); });

}  // namespace quellix
