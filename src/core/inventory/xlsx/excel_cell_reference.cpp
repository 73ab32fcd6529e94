#include "core/inventory/xlsx/excel_cell_reference.h"

namespace quellix {

std::optional<ExcelCellReference> ExcelCellReference::parse(std::string_view text) {
  size_t at = 0;
  uint32_t column = 0;
  while (at < text.size() && at < 4) {
    char c = text[at];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<uint32_t>(c - 'A' + 1);
    ++at;
  }
  if (at == 0 || column > kMaxColumns) return std::nullopt;
  const size_t digitsFrom = at;
  uint32_t row = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digitsFrom < 8) {
    row = row * 10 + static_cast<uint32_t>(text[at] - '0');
    ++at;
  }
  if (at == digitsFrom || at != text.size() || text[digitsFrom] == '0' || row > kMaxRows) return std::nullopt;
  return ExcelCellReference{column - 1, row};
}

std::string ExcelCellReference::columnName(uint32_t column) {
  std::string name;
  uint64_t n = static_cast<uint64_t>(column) + 1;
  while (n > 0) {
    const uint64_t remainder = (n - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + remainder));
    n = (n - 1) / 26;
  }
  return name;
}

}  // namespace quellix
