#pragma once

#include <string_view>

namespace quellix {

// Whether `candidate` is a later version than `current`, both dot-separated whole numbers
// ("1.2.10" > "1.2.9"; "1.2.0" > "1.2", not the other way round). A part that is not a whole
// number (a "-beta" or "+build" suffix, an empty part) makes the answer false.
bool isVersionGreater(std::string_view candidate, std::string_view current);

}  // namespace quellix
