#pragma once

#include <string>

#include "core/state/provider.h"

namespace quellix {

// The program's own URL scheme, without "://". Start-up may supply another.
inline const auto appUrlSchemeProvider =
    Provider<std::string>("appUrlSchemeProvider", [](Ref&) { return std::string("quellixledger"); });

}  // namespace quellix
