#include <gtest/gtest.h>

#include <cmath>

#include "core/inventory/xlsx/excel_cell_reference.h"
#include "core/inventory/xlsx/excel_date.h"
#include "core/inventory/xlsx/excel_number_text.h"

namespace quellix {
namespace {

TEST(ExcelGeneralNumberText, ShowsNumbersInPlainDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1001, "1001"},
      {-1001, "-1001"},
      {0, "0"},
      {-0.0, "0"},
      {8901234567890, "8901234567890"},
      {9007199254740992.0, "9007199254740992"},  // 2^53, every digit kept
      {1e20, "100000000000000000000"},
      {1e21, "1E+21"},
      {150000.5, "150000.5"},
      {0.1 + 0.2, "0.3"},  // fifteen significant digits, as spreadsheets keep
      {1.0 / 3, "0.333333333333333"},
      {-12.25, "-12.25"},
      {1e-7, "0.0000001"},
      {1.5e-25, "1.5E-25"},
      {std::nan(""), "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(excelGeneralNumberText(c.value), c.text) << c.value;
}

TEST(ExcelDate, CountsDaysTheWaySpreadsheetsDo) {
  const struct {
    double serial;
    bool date1904;
    const char* text;  // nullptr: not a date
  } cases[] = {
      {1, false, "1900-01-01"},
      {59, false, "1900-02-28"},
      {60, false, "1900-02-29"},  // the phantom leap day
      {61, false, "1900-03-01"},
      {45366, false, "2024-03-15"},
      {45366.5, false, "2024-03-15 12:00:00"},
      {45366.999999999, false, "2024-03-16"},  // rounds to the second
      {0.75, false, "1900-01-00 18:00:00"},    // day 0, as spreadsheets show it
      {2958465, false, "9999-12-31"},
      {2958466, false, nullptr},
      {-1, false, nullptr},
      {0, true, "1904-01-01"},
      {43904, true, "2024-03-15"},
      {0.25, true, "1904-01-01 06:00:00"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = excelDateText(c.serial, c.date1904);
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.serial;
    } else {
      EXPECT_EQ(text.value_or("none"), c.text) << c.serial << (c.date1904 ? " (1904)" : "");
    }
  }
}

TEST(ExcelDate, TimeFormatsShowTheTimeOfDay) {
  EXPECT_EQ(excelTimeText(0.75, false), "18:00:00");
  EXPECT_EQ(excelTimeText(45366.5, false), "12:00:00");
  EXPECT_EQ(excelTimeText(0.25, true), "06:00:00");
  EXPECT_EQ(excelTimeText(1.0 / 86400 * 0.6, false), "00:00:01");
  EXPECT_FALSE(excelTimeText(-0.5, false));
}

TEST(ExcelDate, IsoTextBecomesTheSameSerial) {
  EXPECT_EQ(excelSerialFromIsoText("2024-03-15", false), 45366);
  EXPECT_EQ(excelSerialFromIsoText("2024-03-15T12:00:00", false), 45366.5);
  EXPECT_EQ(excelSerialFromIsoText("1900-02-28", false), 59);
  EXPECT_EQ(excelSerialFromIsoText("1900-03-01", false), 61);
  EXPECT_EQ(excelSerialFromIsoText("2024-03-15", true), 43904);
  EXPECT_FALSE(excelSerialFromIsoText("1899-12-31", false));
  EXPECT_FALSE(excelSerialFromIsoText("2023-02-29", false));
  EXPECT_FALSE(excelSerialFromIsoText("15/03/2024", false));
  EXPECT_FALSE(excelSerialFromIsoText("2024-03-15T25:00:00", false));
}

TEST(ExcelCellReference, ParsesPlacesWithinTheLargestSheet) {
  const struct {
    const char* text;
    bool valid;
    uint32_t column;
    uint32_t row;
  } cases[] = {
      {"A1", true, 0, 1},
      {"B3", true, 1, 3},
      {"Z9", true, 25, 9},
      {"AA10", true, 26, 10},
      {"XFD1048576", true, 16383, 1048576},
      {"XFE1", false, 0, 0},
      {"A1048577", false, 0, 0},
      {"A0", false, 0, 0},
      {"A01", false, 0, 0},
      {"1A", false, 0, 0},
      {"A", false, 0, 0},
      {"$A$1", false, 0, 0},
      {"A1B", false, 0, 0},
      {"", false, 0, 0},
      {"AAAA1", false, 0, 0},
      {"A99999999999", false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<ExcelCellReference> reference = ExcelCellReference::parse(c.text);
    ASSERT_EQ(reference.has_value(), c.valid) << c.text;
    if (reference) {
      EXPECT_EQ(reference->column, c.column) << c.text;
      EXPECT_EQ(reference->row, c.row) << c.text;
      EXPECT_EQ(reference->name(), c.text);
    }
  }
  EXPECT_EQ(ExcelCellReference::columnName(16), "Q");
  EXPECT_EQ(ExcelCellReference::columnName(701), "ZZ");
  EXPECT_EQ(ExcelCellReference::columnName(702), "AAA");
}

}  // namespace
}  // namespace quellix
