#pragma once

#include <functional>

#include "core/util/subscription.h"

namespace quellix {

// A registration with something that changes outside the container, such as a database
// collection: called with a callback, it returns the Subscription that stops the calls.
//   ChangeSource products = [&](auto onChange) { return db.products().watch(std::move(onChange)); };
using ChangeSource = std::function<Subscription(std::function<void()>)>;

}  // namespace quellix
