#pragma once

#include "core/state/state_provider.h"

namespace quellix {

// How the point-of-sale screen presents its products.
enum class PosViewMode { grid, list };

// Kept in memory for the run of the program, so the cashier's choice survives leaving the screen.
inline const auto posViewModeProvider =
    StateProvider<PosViewMode>("posViewModeProvider", [](Ref&) { return PosViewMode::grid; });

}  // namespace quellix
