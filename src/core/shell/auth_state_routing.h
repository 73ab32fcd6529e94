#pragma once

#include <chrono>

#include "core/util/subscription.h"

namespace quellix {

class ProviderContainer;

// Follows the backend's sign-in events for the life of the program: a password-recovery
// sign-in opens "/update-password"; a sign-in prepares that account's books and then opens the
// profile switcher (set-up complete) or the dashboard. Both navigate 300 ms later and clear the
// pending browser sign-in. Events reach the container on the UI thread through its scheduler.
Subscription listenToAuthState(ProviderContainer& container);

inline constexpr std::chrono::milliseconds kAuthRoutingDelay{300};

}  // namespace quellix
