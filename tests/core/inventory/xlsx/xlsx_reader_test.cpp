/*
 * Builds small workbooks in memory, reads them with XlsxReader and compares either the cells that
 * come back or the words of the error. WorkbookFixture holds the workbook's parts as strings: a
 * test sets the fields it cares about first and calls bytes() afterwards to get the zip. Refusals
 * go through failureOf, while good reads give an optional sheet that is asserted before use. The
 * tests of zip damage go below the fixture and change its entries or the packed bytes.
 * calcWorkbook and expectCalcSheet belong together, so a change to one needs a matching change to
 * the other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/inventory/xlsx/workbook_fixture.h"
#include "core/inventory/xlsx/xlsx_reader.h"
#include "support/zip_builder.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

using ::testing::HasSubstr;
using testing::WorkbookFixture;

// Runs one read and hands back the text of the Error it threw, so a test can check the wording in
// a single expectation. An exception of another type is not caught here and fails the test through
// gtest.
std::string failureOf(const XlsxReader& reader, std::string_view bytes) {
  try {
    reader.readFirstSheet(bytes);
  } catch (const Error& error) {
    return error.what();
  }
  // A read that succeeds gives this text, which none of the expected messages contains, so a
  // refusal that stops working shows up as a mismatch.
  return "no failure";
}

std::string failureOf(std::string_view bytes) { return failureOf(XlsxReader(), bytes); }

// Keeps a place for a cell without text, so gaps stay visible: a, nothing and c give "a||c".
std::string cellTexts(const std::vector<XlsxCell>& row) {
  std::string joined;
  for (size_t i = 0; i < row.size(); ++i) joined += (i == 0 ? "" : "|") + row[i].text;
  return joined;
}

// A catalogue saved by a spreadsheet: shared strings with a rich-text run, a gap inside a row
// and a missing row, a 13-digit barcode, a date, a boolean, an inline string and formulas.
WorkbookFixture calcWorkbook() {
  WorkbookFixture workbook;
  workbook.firstSheetPart = "worksheets/sheet2.xml";  // the first sheet is not sheet1.xml
  // Cells refer to these by position, counted from 0: 0 to 5 are the headings, 6 reads "Rice 1
  // kg", 7 is Mouse, 8 the padded text and 9 the one with an escape. An entry added in the middle
  // shifts the numbers used in sheetData. Entry 6 is two raw strings with no comma between them,
  // which the compiler joins.
  workbook.sharedStrings = {
      "<t>Product Name</t>",
      "<t>Barcode</t>",
      "<t>Cost</t>",
      "<t>Added</t>",
      "<t>Active</t>",
      "<t>Notes</t>",
      R"(<r><rPr><b val="true"/><sz val="10"/></rPr><t xml:space="preserve">Rice </t></r><r><t>1 kg</t></r>)"
      R"(<rPh sb="0" eb="1"><t>ignored</t></rPh>)",
      "<t>Mouse</t>",
      R"(<t xml:space="preserve"> padded </t>)",
      "<t>Line_x000D_\nbreak &amp; more</t>",
  };
  // Row 3 and cell B4 are absent, while B5 and row 6 are present without a value. The reader has
  // to fill the first kind of gap and drop the second kind at the end of a row or sheet. Style
  // s="1" on D2 is what turns 45366 into a date; D4 has style 0, so its 25 stays a number.
  workbook.sheetData =
      R"(<row r="1" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)"
      R"(<c r="A1" s="0" t="s"><v>0</v></c><c r="B1" s="0" t="s"><v>1</v></c><c r="C1" s="0" t="s"><v>2</v></c>)"
      R"(<c r="D1" s="0" t="s"><v>3</v></c><c r="E1" s="0" t="s"><v>4</v></c><c r="F1" s="0" t="s"><v>5</v></c></row>)"
      R"(<row r="2" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)"
      R"(<c r="A2" s="0" t="s"><v>6</v></c><c r="B2" s="0" t="n"><v>8901234567890</v></c>)"
      R"(<c r="C2" s="0" t="n"><v>1001</v></c><c r="D2" s="1" t="n"><v>45366</v></c>)"
      R"(<c r="E2" s="0" t="b"><v>1</v></c><c r="F2" s="0" t="inlineStr"><is><t>inline note</t></is></c></row>)"
      R"(<row r="4" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)"
      R"(<c r="A4" s="0" t="s"><v>7</v></c><c r="C4" s="0" t="n"><v>12.5</v></c>)"
      R"(<c r="D4" s="0" t="n"><f aca="false">C4*2</f><v>25</v></c>)"
      R"(<c r="E4" s="0" t="str"><f aca="false">IF(C4&gt;10;"big";"small")</f><v>big</v></c>)"
      R"(<c r="F4" s="0" t="s"><v>8</v></c></row>)"
      R"(<row r="5" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)"
      R"(<c r="A5" s="0" t="s"><v>9</v></c><c r="B5" s="0"/><c r="C5" s="0"><f>1/0</f></c></row>)"
      R"(<row r="6" customFormat="false" ht="12.8" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)"
      R"(<c r="A6" s="1"/><c r="B6" s="0"/></row>)";
  return workbook;
}

// Checks what calcWorkbook reads as, from memory or from a file. The ASSERT lines stand before the
// indexing they guard; a failed one leaves this function, but the calling test goes on.
void expectCalcSheet(const XlsxSheet& sheet) {
  EXPECT_EQ(sheet.name, "Products");
  EXPECT_FALSE(sheet.date1904);
  // Row 6 holds formatting only, so the sheet ends at row 5.
  ASSERT_EQ(sheet.rows.size(), 5u);
  EXPECT_EQ(cellTexts(sheet.rows[0]), "Product Name|Barcode|Cost|Added|Active|Notes");

  // Rows and cells count from 0, so rows[1] is row 2 of the sheet and row2[3] is D2.
  const auto& row2 = sheet.rows[1];
  ASSERT_EQ(row2.size(), 6u);
  EXPECT_EQ(row2[0].kind, XlsxCell::Kind::text);
  // The two runs are joined, and the phonetic text in rPh stays out.
  EXPECT_EQ(row2[0].text, "Rice 1 kg");
  EXPECT_EQ(row2[1].kind, XlsxCell::Kind::number);
  // A double holds whole numbers exactly up to 2^53, about 9.0e15, so a 13-digit barcode can be
  // compared exactly.
  EXPECT_EQ(row2[1].number, 8901234567890.0);
  EXPECT_EQ(row2[1].text, "8901234567890");
  EXPECT_EQ(row2[2].text, "1001");
  EXPECT_EQ(row2[2].number, 1001);
  EXPECT_TRUE(row2[3].isDate);
  EXPECT_EQ(row2[3].number, 45366);
  EXPECT_EQ(row2[3].text, "2024-03-15");
  EXPECT_EQ(row2[4].kind, XlsxCell::Kind::boolean);
  EXPECT_TRUE(row2[4].boolean);
  EXPECT_EQ(row2[4].text, "TRUE");
  EXPECT_EQ(row2[5].text, "inline note");

  EXPECT_TRUE(sheet.rows[2].empty());  // row 3 is not in the file

  const auto& row4 = sheet.rows[3];
  ASSERT_EQ(row4.size(), 6u);
  EXPECT_EQ(row4[0].text, "Mouse");
  EXPECT_FALSE(row4[1].hasValue());  // B4 is not in the file
  EXPECT_EQ(row4[2].text, "12.5");
  EXPECT_EQ(row4[3].text, "25");  // a formula's cached number
  EXPECT_FALSE(row4[3].isDate);
  EXPECT_EQ(row4[4].text, "big");       // a formula's cached text
  EXPECT_EQ(row4[5].text, " padded ");  // spaces kept

  // A styled empty cell and a formula never calculated hold nothing; the row ends at A5.
  ASSERT_EQ(sheet.rows[4].size(), 1u);
  // The file spells the carriage return as _x000D_, because an XML parser turns a raw one before a
  // line feed into a plain line feed. Decoding the escape puts it back.
  EXPECT_EQ(sheet.rows[4][0].text, "Line\r\nbreak & more");

  // cell() takes the row and column from 0 and answers with an empty cell when nothing is stored
  // there: (3, 1) is B4, (40, 40) lies far outside the sheet, and (1, 2) is C2.
  EXPECT_FALSE(sheet.cell(3, 1).hasValue());
  EXPECT_FALSE(sheet.cell(40, 40).hasValue());
  EXPECT_EQ(sheet.cell(1, 2).text, "1001");
}

TEST(XlsxReader, ReadsTheFirstSheetOfASpreadsheetSavedWorkbook) {
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(calcWorkbook().bytes());
  ASSERT_TRUE(sheet);
  expectCalcSheet(*sheet);
}

TEST(XlsxReader, ReadsFromAFileThroughTheSameChecks) {
  // Within quellix a bare testing:: finds quellix::testing and not gtest's namespace, which is why
  // HasSubstr is imported with a leading ::.
  quellix::testing::TempDir folder;
  const std::filesystem::path file = folder / "catalogue.xlsx";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the reader opens it. Binary mode keeps the zip bytes as they are on Windows, where
  // text mode would rewrite line feeds.
  std::ofstream(file, std::ios::binary) << calcWorkbook().bytes();
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheetFromFile(file);
  ASSERT_TRUE(sheet);
  expectCalcSheet(*sheet);

  std::ofstream(folder / "notes.xlsx", std::ios::binary) << "just some notes";
  try {
    XlsxReader().readFirstSheetFromFile(folder / "notes.xlsx");
    FAIL() << "a text file was read as a workbook";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "The file is not an .xlsx workbook (it is not a zip archive).");
  }
  // A missing file is an Error and not an empty optional, which stands for a workbook without
  // sheets.
  EXPECT_THROW(XlsxReader().readFirstSheetFromFile(folder / "missing.xlsx"), Error);
}

TEST(XlsxReader, ReadsEachKindOfCell) {
  const struct {
    const char* cell;  // in row 1
    // Chooses the day from which serials count. The two systems lie 1462 days apart: 43904 + 1462
    // = 45366, so both serials read as 2024-03-15.
    bool date1904;
    // Dates keep the kind number and are told apart by isDate. An error value such as #N/A and an
    // unreadable t="d" come back as text, and an empty inline string is text of no characters, not
    // an empty cell.
    XlsxCell::Kind kind;
    // Numbers lose a needless fraction, rounding noise and the exponent: 1001.0 gives 1001 and
    // 0.30000000000000004 gives 0.3. Escapes are decoded once: _x005F_ gives an underscore, and
    // the x000D_ after it stays plain text. Two escapes that form a surrogate pair become one
    // character of four bytes.
    const char* text;
    // Depends on the style and the value. Serial 60 is 29 February 1900, a day spreadsheets count
    // though it did not exist, so 61 is 1 March. The fraction is the time: 0.75 of 24 hours is
    // 18:00. A negative serial in a date style stays a plain number.
    bool isDate;
  } cases[] = {
      {R"(<c r="A1"><v>1001</v></c>)", false, XlsxCell::Kind::number, "1001", false},
      {R"(<c r="A1"><v>1001.0</v></c>)", false, XlsxCell::Kind::number, "1001", false},
      {R"(<c r="A1"><v>8.90123456789E+12</v></c>)", false, XlsxCell::Kind::number, "8901234567890", false},
      {R"(<c r="A1"><v>0.30000000000000004</v></c>)", false, XlsxCell::Kind::number, "0.3", false},
      {R"(<c r="A1"><v> -12.5 </v></c>)", false, XlsxCell::Kind::number, "-12.5", false},
      {R"(<c r="A1" t="b"><v>0</v></c>)", false, XlsxCell::Kind::boolean, "FALSE", false},
      {R"(<c r="A1" t="e"><v>#N/A</v></c>)", false, XlsxCell::Kind::text, "#N/A", false},
      {R"(<c r="A1" t="inlineStr"><is><r><t>Hel</t></r><r><rPr><b/></rPr><t>lo</t></r></is></c>)", false,
       XlsxCell::Kind::text, "Hello", false},
      {R"(<c r="A1" t="inlineStr"><is><t><![CDATA[a<b]]></t></is></c>)", false, XlsxCell::Kind::text, "a<b", false},
      {R"(<c r="A1" t="str"><f>A2</f><v>x_x005F_x000D_y</v></c>)", false, XlsxCell::Kind::text, "x_x000D_y", false},
      {R"(<c r="A1" t="inlineStr"><is><t>_xD83D__xDE00_</t></is></c>)", false, XlsxCell::Kind::text, "\xF0\x9F\x98\x80",
       false},
      {R"(<c r="A1" s="1"><v>60</v></c>)", false, XlsxCell::Kind::number, "1900-02-29", true},
      {R"(<c r="A1" s="1"><v>61</v></c>)", false, XlsxCell::Kind::number, "1900-03-01", true},
      {R"(<c r="A1" s="2"><v>45366.75</v></c>)", false, XlsxCell::Kind::number, "2024-03-15 18:00:00", true},
      {R"(<c r="A1" s="1"><v>0</v></c>)", true, XlsxCell::Kind::number, "1904-01-01", true},
      {R"(<c r="A1" s="1"><v>43904</v></c>)", true, XlsxCell::Kind::number, "2024-03-15", true},
      {R"(<c r="A1" s="5"><v>0.75</v></c>)", false, XlsxCell::Kind::number, "18:00:00", true},
      {R"(<c r="A1" s="1"><v>-5</v></c>)", false, XlsxCell::Kind::number, "-5", false},
      {R"(<c r="A1" s="3"><v>1.5</v></c>)", false, XlsxCell::Kind::number, "1.5", false},  // elapsed time
      {R"(<c r="A1" s="4"><v>2.5</v></c>)", false, XlsxCell::Kind::number, "2.5", false},  // "0.00 kg"
      {R"(<c r="A1" t="d"><v>2024-03-15T00:00:00</v></c>)", false, XlsxCell::Kind::number, "2024-03-15", true},
      {R"(<c r="A1" t="d"><v>someday</v></c>)", false, XlsxCell::Kind::text, "someday", false},
      {R"(<c r="A1"><f>1/0</f></c>)", false, XlsxCell::Kind::empty, "", false},
      {R"(<c r="A1" t="inlineStr"><is><t></t></is></c>)", false, XlsxCell::Kind::text, "", false},
  };
  for (const auto& c : cases) {
    WorkbookFixture workbook;
    workbook.date1904 = c.date1904;
    workbook.sheetData = std::string(R"(<row r="1">)") + c.cell + "</row>";
    const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(workbook.bytes());
    ASSERT_TRUE(sheet) << c.cell;
    // Works for the formula without a value too, since cell() answers with an empty cell where
    // nothing is stored.
    const XlsxCell& cell = sheet->cell(0, 0);
    EXPECT_EQ(cell.kind, c.kind) << c.cell;
    EXPECT_EQ(cell.text, c.text) << c.cell;
    EXPECT_EQ(cell.isDate, c.isDate) << c.cell;
  }
}

TEST(XlsxReader, PlacesCellsWithoutReferencesInOrder) {
  WorkbookFixture workbook;
  // An element without r takes the place after the one before it. The valueless c still uses up
  // column B, so the text c lands in column C; the cell after B3 is C3; and the row after row 3 is
  // row 4, which leaves row 2 empty.
  workbook.sheetData = R"(<row><c t="inlineStr"><is><t>a</t></is></c><c/><c t="inlineStr"><is><t>c</t></is></c></row>)"
                       R"(<row r="3"><c r="B3"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)";
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(workbook.bytes());
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->rows.size(), 4u);
  EXPECT_EQ(cellTexts(sheet->rows[0]), "a||c");
  EXPECT_TRUE(sheet->rows[1].empty());
  EXPECT_EQ(cellTexts(sheet->rows[2]), "|1|2");
  EXPECT_EQ(cellTexts(sheet->rows[3]), "3");
}

TEST(XlsxReader, ReadsPrefixedElementsAndAWorkbookFoundThroughItsRelationships) {
  WorkbookFixture workbook;
  // Replaces the whole sheet part, where sheetData gives just the rows. The names carry the prefix
  // x:, so comparing the raw name with "row" or "c" would find no cells.
  workbook.sheetXml =
      R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
      R"(<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
  workbook.sharedStrings = {"<t>prefixed</t>"};
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(workbook.bytes());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->cell(0, 0).text, "prefixed");
}

TEST(XlsxReader, AWorkbookWithoutSheetsOrRowsIsNotAFailure) {
  WorkbookFixture noSheets;
  noSheets.workbookXml =
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)";
  EXPECT_FALSE(XlsxReader().readFirstSheet(noSheets.bytes()));

  WorkbookFixture noRows;
  // A styled cell without a value counts as nothing, so the sheet is there but has no rows.
  noRows.sheetData = R"(<row r="1"><c r="A1" s="1"/></row>)";
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(noRows.bytes());
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->rows.empty());
}

TEST(XlsxReader, RefusesWhatIsNotAWorkbook) {
  WorkbookFixture noWorkbookPart;
  // Well-formed XML with the wrong root element, so the refusal has to come from looking at the
  // content.
  noWorkbookPart.workbookXml = "<document/>";
  std::vector<quellix::testing::ZipEntry> missingSheet = WorkbookFixture().entries();
  // Takes out the sheet but leaves the workbook part that names it, so the error can quote the
  // sheet's name.
  std::erase_if(missingSheet, [](const auto& entry) { return entry.name == "xl/worksheets/sheet1.xml"; });

  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "The file is empty; it is not an .xlsx workbook."},
      {"Name,SKU\nRice,R-1\n", "The file is not an .xlsx workbook (it is not a zip archive)."},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0'), "old-style .xls workbook"},
      {"PK\x03\x04 truncated", "The file is not an .xlsx workbook (it is not a readable zip archive)."},
      {quellix::testing::buildZip({{"word/document.xml", "<w:document/>"}}),
       "The file is not an .xlsx workbook (it has no workbook part)."},
      {noWorkbookPart.bytes(), "The file is not an .xlsx workbook (its workbook part is not one)."},
      {quellix::testing::buildZip(missingSheet), "The workbook's first sheet \"Products\" is missing from the file"},
  };
  for (const auto& c : cases) EXPECT_THAT(failureOf(c.bytes), HasSubstr(c.message)) << c.bytes.substr(0, 20);
}

TEST(XlsxReader, RefusesDamagedCellsWithTheirPlace) {
  const struct {
    // A sheet ends at row 1,048,576 and column XFD (24*676 + 6*26 + 4 = 16,384), so row 1048577
    // and cell XFE1 are each one too far. The row number made of nines does not fit in 64 bits and
    // has to be reported as too large, not wrap round to a valid row.
    std::string sheetData;
    // Library parsers such as strtod read 12 from "12abc" and infinity from "inf", so a number has
    // to use up its whole text and be finite.
    const char* message;
  } cases[] = {
      {R"(<row r="3"><c r="B3" t="s"><v>7</v></c></row>)",
       "The cell B3 refers to shared text number \"7\", but the workbook has 1 shared texts"},
      {R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)", "refers to shared text number \"-1\""},
      {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "a cell \"XFE1\", which is not a cell of a spreadsheet"},
      {R"(<row r="1048577"><c><v>1</v></c></row>)", "The sheet refers to row 1048577, beyond the largest sheet"},
      {R"(<row r="99999999999999999999999"><c><v>1</v></c></row>)", "beyond the largest sheet"},
      {R"(<row r="first"><c><v>1</v></c></row>)", "has a row numbered \"first\""},
      {R"(<row r="1"><c r="A1"><v>12abc</v></c></row>)", "The cell A1 holds a number that cannot be read (\"12abc\")"},
      {R"(<row r="1"><c r="A1"><v>inf</v></c></row>)", "The cell A1 holds a number that cannot be read"},
      {R"(<row r="1"><c r="A1" t="b"><v>yes</v></c></row>)", "The cell A1 holds a true-or-false value"},
      {R"(<row r="1"><c r="A1"><v>1</v></row>)", "is not well-formed XML"},
  };
  for (const auto& c : cases) {
    WorkbookFixture workbook;
    // With one shared text the valid number is 0: 7 is past the end and -1 before the start. The
    // first expected message also quotes this count.
    workbook.sharedStrings = {"<t>only</t>"};
    workbook.sheetData = c.sheetData;
    EXPECT_THAT(failureOf(workbook.bytes()), HasSubstr(c.message)) << c.sheetData;
  }
}

TEST(XlsxReader, RefusesADocumentTypeDeclarationBeforeExpandingAnything) {
  // "Billion laughs": ten levels of ten references each would be 10^9 copies of "lol".
  std::string bomb = R"(<?xml version="1.0"?>)"
                     "\n<!-- a comment first -->\n<!DOCTYPE sst [\n<!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    bomb += "<!ENTITY lol" + std::to_string(level) + " \"";
    // Level 1 repeats &lol; ten times, level 2 repeats &lol1; ten times, and so on, so &lol9;
    // would stand for 10^9 copies, about 3 GB of text.
    for (int i = 0; i < 10; ++i) bomb += "&lol" + (level == 1 ? std::string() : std::to_string(level - 1)) + ";";
    bomb += "\">\n";
  }
  bomb += R"(]><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&lol9;</t></si></sst>)";
  WorkbookFixture workbook;
  workbook.sharedStringsXml = bomb;
  workbook.sheetData = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
  // The document type is found although an XML declaration and a comment stand before it, so
  // looking at the first bytes of the part would not be enough.
  EXPECT_EQ(failureOf(workbook.bytes()),
            "The workbook part xl/sharedStrings.xml contains a document type declaration, which workbooks never "
            "have; the file was refused.");

  // An external entity in the sheet itself.
  WorkbookFixture external;
  external.sheetXml = R"(<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
                      R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&x;</t></is></c></row>)"
                      R"(</sheetData></worksheet>)";
  EXPECT_THAT(failureOf(external.bytes()), HasSubstr("xl/worksheets/sheet1.xml contains a document type declaration"));

  // An undeclared entity is never expanded either: the XML is simply not well-formed.
  WorkbookFixture undeclared;
  undeclared.sheetData = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol;</t></is></c></row>)";
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(undeclared.bytes());
  ASSERT_TRUE(sheet);
  // The reference comes back as the characters written in the file, and the read succeeds.
  EXPECT_EQ(sheet->cell(0, 0).text, "&lol;");
}

// A workbook whose sheet part is `unpacked` zero bytes; the zip is small.
std::string workbookWithZeroSheet(size_t unpacked) {
  WorkbookFixture workbook;
  std::vector<quellix::testing::ZipEntry> entries = workbook.entries();
  for (auto& entry : entries) {
    // The name has to match the part the fixture writes, or the zip would stay an ordinary
    // workbook.
    if (entry.name == "xl/worksheets/sheet1.xml") entry.data = std::string(unpacked, '\0');
  }
  return quellix::testing::buildZip(entries);
}

TEST(XlsxReader, StopsZipBombs) {
  // The sizes are built from the reader's own default, but the expected message says 64 MB, so a
  // new default needs a new text as well.
  const XlsxReadLimits defaults;
  // Past the size limit, and saying so: refused before inflating.
  static const std::string honestBomb = workbookWithZeroSheet(defaults.maxEntryBytes + 1);
  // Zeros pack about a thousandfold, so 64 MB comes to some 65 KB. The refusal is therefore about
  // the unpacked size, not the size of the file.
  EXPECT_LT(honestBomb.size(), 200'000u);
  EXPECT_EQ(failureOf(honestBomb),
            "The workbook part xl/worksheets/sheet1.xml is too large to read (more than 64 MB unpacked).");

  // Under the size limit but a thousand times its packed size.
  EXPECT_EQ(failureOf(workbookWithZeroSheet(20 << 20)),
            "The workbook part xl/worksheets/sheet1.xml unpacks to more than 100 times its packed size, as a zip "
            "bomb does; the file is not a real workbook.");

  // A directory that understates the size does not help: inflating stops at the first chunk
  // past the declared size.
  std::string lyingBomb = honestBomb;
  // Changes the stated size and leaves the packed data alone. A size of 1000 passes both the size
  // limit and the ratio limit, so the count kept while inflating has to catch it.
  quellix::testing::setDeclaredSize(lyingBomb, "xl/worksheets/sheet1.xml", 1000);
  EXPECT_EQ(failureOf(lyingBomb),
            "The workbook part xl/worksheets/sheet1.xml unpacks to more than the zip directory says; the file is "
            "damaged or not a real workbook.");
}

TEST(XlsxReader, KeepsWithinItsOtherLimits) {
  WorkbookFixture workbook;
  // Stored once but used in 100 rows, these 1000 bytes count as 100,000, twice the 50,000 allowed
  // further down.
  workbook.sharedStrings = {"<t>" + std::string(1000, 'x') + "</t>"};
  for (int row = 1; row <= 100; ++row) {
    workbook.sheetData += R"(<row r=")" + std::to_string(row) + R"("><c t="s"><v>0</v></c></row>)";
  }
  const std::string bytes = workbook.bytes();
  // The same bytes can be read with the default limits, so their refusals below come from the one
  // limit that was lowered.
  ASSERT_TRUE(XlsxReader().readFirstSheet(bytes));

  XlsxReadLimits fewEntries;
  fewEntries.maxEntries = 5;
  EXPECT_EQ(failureOf(XlsxReader(fewEntries), bytes),
            "The workbook has more than 5 parts; it is damaged or not a real workbook.");

  XlsxReadLimits smallFile;
  smallFile.maxFileBytes = 1000;
  EXPECT_EQ(failureOf(XlsxReader(smallFile), bytes), "The file is too large to import (more than 1000 bytes).");

  // One shared text repeated in every row counts once per cell.
  XlsxReadLimits littleText;
  littleText.maxTextBytes = 50'000;
  EXPECT_THAT(failureOf(XlsxReader(littleText), bytes), HasSubstr("The sheet holds more than 50000 bytes of text"));

  XlsxReadLimits fewTexts;
  fewTexts.maxCells = 200;
  WorkbookFixture manyTexts;
  // maxCells bounds the shared texts as well: 201 against 200 is one too many, even when they are
  // empty.
  manyTexts.sharedStrings.assign(201, "<t/>");
  EXPECT_EQ(failureOf(XlsxReader(fewTexts), manyTexts.bytes()),
            "The workbook holds more than 200 shared texts, more than this program imports at once.");

  // A lone far-away cell would make all the rows in between.
  XlsxReadLimits fewCells;
  fewCells.maxCells = 100'000;
  WorkbookFixture sparse;
  sparse.sheetData = R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1000000"><c r="B1000000"><v>1</v></c></row>)";
  EXPECT_EQ(failureOf(XlsxReader(fewCells), sparse.bytes()),
            "The sheet has more than 100000 cells, more than this program imports at once.");
}

TEST(XlsxReader, RefusesAnEncryptedPart) {
  // A zip entry with the "encrypted" flag set in both headers.
  WorkbookFixture workbook;
  std::string bytes = workbook.bytes();
  for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
    // The flags sit at offset 6 in a local header and at offset 8 in a directory record, and bit 0
    // means encrypted. Setting it with | leaves the other flags as they were.
    if (bytes.compare(at, 4, "PK\x03\x04") == 0) bytes[at + 6] = static_cast<char>(bytes[at + 6] | 1);
    if (bytes.compare(at, 4, "PK\x01\x02") == 0) bytes[at + 8] = static_cast<char>(bytes[at + 8] | 1);
  }
  // The data itself is not encrypted, so the refusal has to come from the flag.
  EXPECT_THAT(failureOf(bytes), HasSubstr("is encrypted; save the workbook without a password"));
}

}  // namespace
}  // namespace quellix
