/*
 * Builds the RecoveryCodeService handed out by the provider; it has no fields, so users can share
 * an instance.
 */
#pragma once

#include <memory>

#include "core/identity/recovery_code_service.h"
#include "core/state/provider.h"

namespace quellix {

inline const auto recoveryCodeServiceProvider = Provider<std::shared_ptr<RecoveryCodeService>>(
    "recoveryCodeServiceProvider", [](Ref&) { return std::make_shared<RecoveryCodeService>(); });

}  // namespace quellix
