// A workbook chosen for the product import: any bytes after the first, whose lowest bit picks
// the program's own limits or tight ones.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  quellix::fuzz::readWorkbook(bytes, data[0] % 2 == 1 ? quellix::fuzz::tightLimits() : quellix::XlsxReadLimits{});
  return 0;
}
