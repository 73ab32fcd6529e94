#pragma once

#include <string>

namespace quellix {

// A cell's number as a spreadsheet's General format shows it in a wide column, always in plain
// digits: 1001 gives "1001", 8901234567890 "8901234567890", 0.1 + 0.2 "0.3" (values keep 15
// significant digits, as spreadsheets store them), 1e-7 "0.0000001". Whole numbers up to 2^53
// keep every digit. Only magnitudes beyond 1e21 or below 1e-20 use an exponent ("1E+25").
std::string excelGeneralNumberText(double value);

}  // namespace quellix
