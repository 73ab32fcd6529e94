#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/inventory/xlsx/xlsx_sheet_content.h"

namespace quellix {

class FileSystem;

// Writes one-sheet .xlsx workbooks. Failures are quellix::Error.
class XlsxWriter {
 public:
  // The encoded workbook.
  static std::string toBytes(const XlsxSheetContent& content);
  // Replaces `file` with the workbook: the bytes go to a temporary file in the same folder,
  // which is renamed over `file` only once complete, so a failure leaves any previous file as
  // it was. The folder is created when missing.
  static void saveToFile(FileSystem& files, const std::filesystem::path& file, const XlsxSheetContent& content,
                         uint32_t mode = 0644);
};

}  // namespace quellix
