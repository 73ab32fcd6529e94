// The parts inside a workbook, zipped here, so that mutations land in the XML rather than in
// compressed bytes whose checksum then fails. After the first byte (lowest bit: tight limits;
// next bit: drop the shared texts) the input is the parts' texts separated by NUL bytes, in the
// order of workbookPartNames(); a part past the known names is added under a name of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quellix;
  if (size < 1) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto& names = fuzz::workbookPartNames();
  std::vector<std::pair<std::string, std::string_view>> parts;
  for (size_t i = 0; !rest.empty() || i == 0; ++i) {
    const size_t end = rest.find('\0');
    const std::string_view text = rest.substr(0, end);
    std::string name = i < names.size() ? names[i] : "xl/worksheets/sheet" + std::to_string(i) + ".xml";
    if ((data[0] & 2) != 0 && name == "xl/sharedStrings.xml") name.clear();
    parts.emplace_back(std::move(name), text);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::string zip = fuzz::zipParts(parts);
  fuzz::readWorkbook(zip, data[0] % 2 == 1 ? fuzz::tightLimits() : XlsxReadLimits{});
  return 0;
}
