#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/zip_builder.h"

namespace quellix::testing {

// A workbook assembled part by part, laid out the way LibreOffice Calc saves one: shared
// strings, a styles part with a custom date format, relationship ids in its order. Tests set
// the rows and whichever part they need to break.
struct WorkbookFixture {
  // Style indexes of the default styles part.
  static constexpr int kGeneral = 0;
  static constexpr int kCustomDate = 1;   // "YYYY\-MM\-DD"
  static constexpr int kBuiltInDate = 2;  // format 14
  static constexpr int kElapsedTime = 3;  // "[HH]:MM"
  static constexpr int kQuotedText = 4;   // "0.00\" kg\""

  // The inside of <sheetData>: the rows.
  std::string sheetData;
  // The inside of each <si>.
  std::vector<std::string> sharedStrings;
  bool date1904 = false;
  std::string sheetName = "Products";
  // Where the first sheet's part lives; a second sheet "Notes" takes another name.
  std::string firstSheetPart = "worksheets/sheet1.xml";
  // Whole-part replacements, for broken or hostile files.
  std::optional<std::string> workbookXml;
  std::optional<std::string> sheetXml;
  std::optional<std::string> sharedStringsXml;
  std::vector<ZipEntry> extraEntries;

  std::string sheetPartXml() const;
  std::vector<ZipEntry> entries() const;
  std::string bytes() const { return buildZip(entries()); }
};

}  // namespace quellix::testing
