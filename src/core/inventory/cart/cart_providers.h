#pragma once

#include <map>

#include "core/inventory/cart/cart_notifier.h"
#include "core/state/state.h"

namespace quellix {

// The one point-of-sale cart of the program run.
inline const auto cartProvider = NotifierProvider<CartNotifier>("cartProvider");

// Base units already picked from each batch, for the batch picker; follows every cart change.
inline const auto reservedQuantitiesProvider =
    Provider<std::map<int64_t, double>>("reservedQuantitiesProvider", [](Ref& ref) {
      ref.watch(cartProvider);
      return ref.notifier(cartProvider).getReservedQuantities();
    });

}  // namespace quellix
