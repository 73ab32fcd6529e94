#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/inventory/xlsx/xlsx_read_limits.h"

namespace quellix::fuzz {

// Small bounds, so that small inputs reach every limit's check; the packed file may still be
// as large as the fuzzer makes it.
XlsxReadLimits tightLimits();

// The part names of a one-sheet workbook, in the order the parts target takes its parts.
const std::vector<std::string>& workbookPartNames();

// A zip archive of the parts, in memory, stored without compression (so that building it costs
// little); a part named "" is left out.
std::string zipParts(const std::vector<std::pair<std::string, std::string_view>>& parts);

// Reads the workbook and checks what the reader promises of its result; a refusal is the
// expected end of bad input, anything else stops the run.
void readWorkbook(std::string_view bytes, const XlsxReadLimits& limits);

}  // namespace quellix::fuzz
