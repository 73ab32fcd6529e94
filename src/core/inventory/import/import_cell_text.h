#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// Reading the texts of an import workbook's cells.

// `text` without leading and trailing white space, Unicode spaces (no-break space, ideographic
// space, byte-order mark ...) included, as spreadsheets often leave them around pasted values.
std::string trimImportText(std::string_view text);

// Trimmed, with ASCII letters in lower case; the aliases headers are matched to are ASCII.
std::string importHeaderText(std::string_view text);

// A decimal number after removing every ","; none when the rest is not one, or is not finite.
std::optional<double> readImportNumber(std::string_view text);

// A whole number after removing every ","; none when the rest is not an integer that fits.
std::optional<int64_t> readImportWholeNumber(std::string_view text);

}  // namespace quellix
