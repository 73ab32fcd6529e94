#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/inventory/xlsx/xlsx_read_limits.h"
#include "core/inventory/xlsx/xlsx_sheet.h"

namespace quellix {

class ZipPackage;

// Reads the cells of an .xlsx workbook's first sheet, the first in the workbook's own order
// (found through the workbook part and its relationships, whatever the sheet's part is
// called). Built for files from outside: every size is bounded by the limits, nothing is
// written to disk, and a file that is not a workbook, is damaged or breaks a limit fails with
// a quellix::Error whose message is a sentence for the user.
class XlsxReader {
 public:
  explicit XlsxReader(XlsxReadLimits limits = {}) : limits_(limits) {}

  // None when the workbook lists no sheet at all.
  std::optional<XlsxSheet> readFirstSheet(std::string_view bytes) const;
  std::optional<XlsxSheet> readFirstSheetFromFile(const std::filesystem::path& file) const;

  const XlsxReadLimits& limits() const { return limits_; }

 private:
  std::optional<XlsxSheet> read(const ZipPackage& package) const;

  XlsxReadLimits limits_;
};

}  // namespace quellix
