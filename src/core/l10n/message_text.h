#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Building blocks of the generated catalogue's messages.
namespace quellix::l10n {

// The pieces joined in order, each copied as it is.
std::string joinPieces(std::initializer_list<std::string_view> pieces);

// A count in decimal digits, with a leading "-" when negative and no grouping.
std::string decimalText(std::int64_t count);

}  // namespace quellix::l10n
