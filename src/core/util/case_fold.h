#pragma once

#include <string>
#include <string_view>

namespace quellix {

// Unicode full case folding of UTF-8 text (ICU), for matching without regard to letter case:
// "ÉCOLE" and "école" fold alike. Invalid UTF-8 is returned unchanged.
std::string foldCase(std::string_view text);

// True when `haystack` contains `needle`, ignoring letter case.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace quellix
