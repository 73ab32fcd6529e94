#pragma once

#include <cstddef>

namespace quellix {

// A uniform index in [0, count) from the secure random source (rejection sampling, so no symbol
// of an alphabet is favoured). `count` must be between 1 and 256. Throws quellix::Error if the
// source fails.
size_t secureRandomIndex(size_t count);

}  // namespace quellix
