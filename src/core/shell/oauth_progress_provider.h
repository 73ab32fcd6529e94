#pragma once

#include "core/state/state_provider.h"

namespace quellix {

// True while a browser sign-in is pending: the sign-in screens set it, the sign-in events and a
// resume clear it. While it is true, hiding the window does not lock the application.
inline const auto isOAuthInProgressProvider =
    StateProvider<bool>("isOAuthInProgressProvider", [](Ref&) { return false; });

}  // namespace quellix
