#include "core/inventory/xlsx/xlsx_reader.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "core/inventory/xlsx/excel_cell_reference.h"
#include "core/inventory/xlsx/excel_date.h"
#include "core/inventory/xlsx/excel_number_text.h"
#include "core/inventory/xlsx/untrusted_xml.h"
#include "core/inventory/xlsx/zip_package.h"
#include "core/util/error.h"
#include "core/util/utf8.h"

namespace quellix {

namespace {

constexpr std::string_view kNotAWorkbook = "The file is not an .xlsx workbook";

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// A package part named by a relationship's target, which is relative to the folder of the part
// that holds the relationship unless it starts with "/".
std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string joined;
  if (!target.empty() && target.front() == '/') {
    joined = std::string(target.substr(1));
  } else {
    const size_t slash = sourcePart.rfind('/');
    joined = (slash == std::string_view::npos ? std::string() : std::string(sourcePart.substr(0, slash + 1))) +
             std::string(target);
  }
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string part;
  for (const std::string& segment : segments) part += (part.empty() ? "" : "/") + segment;
  return part;
}

std::string relationshipsPartOf(std::string_view part) {
  const size_t slash = part.rfind('/');
  const std::string folder = slash == std::string_view::npos ? "" : std::string(part.substr(0, slash + 1));
  const std::string name = std::string(slash == std::string_view::npos ? part : part.substr(slash + 1));
  return folder + "_rels/" + name + ".rels";
}

struct Relationship {
  std::string type;
  std::string part;  // resolved; empty for external targets
};

std::map<std::string, Relationship> readRelationships(const ZipPackage& package, std::string_view sourcePart) {
  std::map<std::string, Relationship> relationships;
  const std::string relsPart = relationshipsPartOf(sourcePart);
  std::optional<std::string> text = package.read(relsPart);
  if (!text) return relationships;
  pugi::xml_document document;
  parseUntrustedXml(document, *text, relsPart);
  const pugi::xml_node root = document.document_element();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element || xmlLocalName(node) != "Relationship") continue;
    Relationship relationship;
    relationship.type = node.attribute("Type").value();
    if (std::string_view(node.attribute("TargetMode").value()) != "External") {
      relationship.part = resolveTarget(sourcePart, node.attribute("Target").value());
    }
    relationships.emplace(node.attribute("Id").value(), std::move(relationship));
  }
  return relationships;
}

const Relationship* findByType(const std::map<std::string, Relationship>& relationships, std::string_view typeTail) {
  for (const auto& [id, relationship] : relationships) {
    if (endsWith(relationship.type, typeTail) && !relationship.part.empty()) return &relationship;
  }
  return nullptr;
}

// The relationship id of a <sheet>, an attribute in the relationships namespace under
// whatever prefix the writer chose.
std::string_view sheetRelationshipId(const pugi::xml_node& sheet) {
  for (const pugi::xml_attribute& attribute : sheet.attributes()) {
    const std::string_view name = attribute.name();
    if (name.size() > 3 && endsWith(name, ":id")) return attribute.value();
  }
  return {};
}

void appendCharacterData(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
  }
}

// Reads "_xHHHH_" at `at`, the form in which workbooks store characters XML cannot carry
// (a carriage return is "_x000D_", a literal "_x" sequence is "_x005F_x...").
std::optional<uint32_t> escapedUnit(std::string_view text, size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return std::nullopt;
  uint32_t unit = 0;
  const auto result = std::from_chars(text.data() + at + 2, text.data() + at + 6, unit, 16);
  if (result.ec != std::errc() || result.ptr != text.data() + at + 6) return std::nullopt;
  return unit;
}

std::string decodeEscapes(std::string text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const std::optional<uint32_t> unit = escapedUnit(text, at);
    if (!unit) {
      out += text[at++];
      continue;
    }
    at += 7;
    uint32_t codePoint = *unit;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      const std::optional<uint32_t> low = escapedUnit(text, at);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
        at += 7;
      } else {
        codePoint = 0xFFFD;
      }
    } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
      codePoint = 0xFFFD;
    }
    appendUtf8(codePoint, out);
  }
  return out;
}

// The text of a shared string <si> or an inline <is>: plain <t>, or the <t> of each rich-text
// run <r>; phonetic guides (<rPh>) are not part of the text.
std::string stringItemText(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = xmlLocalName(child);
    if (name == "t") {
      appendCharacterData(child, text);
    } else if (name == "r") {
      appendCharacterData(xmlChild(child, "t"), text);
    }
  }
  return decodeEscapes(std::move(text));
}

std::vector<std::string> readSharedStrings(const ZipPackage& package, const std::string& part,
                                           const XlsxReadLimits& limits) {
  std::vector<std::string> strings;
  std::optional<std::string> text = package.read(part);
  if (!text) return strings;
  pugi::xml_document document;
  parseUntrustedXml(document, *text, part);
  const pugi::xml_node root = document.document_element();
  for (pugi::xml_node item = root.first_child(); item; item = item.next_sibling()) {
    if (item.type() != pugi::node_element || xmlLocalName(item) != "si") continue;
    if (strings.size() >= limits.maxCells) {
      throw Error("The workbook holds more than " + std::to_string(limits.maxCells) +
                  " shared texts, more than this program imports at once.");
    }
    strings.push_back(stringItemText(item));
  }
  return strings;
}

// How a cell style shows a number.
enum class NumberShape : uint8_t { number, date, time };

NumberShape builtInFormatShape(unsigned id) {
  if ((id >= 14 && id <= 17) || id == 22) return NumberShape::date;
  if ((id >= 18 && id <= 21) || id == 45 || id == 46 || id == 47) return NumberShape::time;
  return NumberShape::number;
}

// Reads a number format code's first section, outside quoted text, escaped characters and
// [brackets]: with a d or y (or an m away from hours and seconds) it shows a date; with only h,
// m or s a time of day. Elapsed times ([h]:mm) are durations, not dates, and stay numbers.
NumberShape formatCodeShape(std::string_view code) {
  bool date = false;
  bool time = false;
  bool minutes = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const char first = i + 1 < end ? static_cast<char>(code[i + 1] | 0x20) : '\0';
      if (first == 'h' || first == 'm' || first == 's') return NumberShape::number;
      i = end;
    } else {
      const char lower = static_cast<char>(c | 0x20);
      if (lower == 'd' || lower == 'y') date = true;
      if (lower == 'h' || lower == 's') time = true;
      if (lower == 'm') minutes = true;
    }
  }
  if (date || (minutes && !time)) return NumberShape::date;
  if (time) return NumberShape::time;
  return NumberShape::number;
}

// For each cell style index, how its number format shows a number.
std::vector<NumberShape> readNumberShapes(const ZipPackage& package, const std::string& part) {
  std::vector<NumberShape> shapes;
  std::optional<std::string> text = package.read(part);
  if (!text) return shapes;
  pugi::xml_document document;
  parseUntrustedXml(document, *text, part);
  const pugi::xml_node root = document.document_element();
  std::map<unsigned, NumberShape> customFormats;
  const pugi::xml_node numFmts = xmlChild(root, "numFmts");
  for (pugi::xml_node format = numFmts.first_child(); format; format = format.next_sibling()) {
    if (format.type() != pugi::node_element || xmlLocalName(format) != "numFmt") continue;
    customFormats[format.attribute("numFmtId").as_uint()] = formatCodeShape(format.attribute("formatCode").value());
  }
  const pugi::xml_node cellXfs = xmlChild(root, "cellXfs");
  for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling()) {
    if (xf.type() != pugi::node_element || xmlLocalName(xf) != "xf") continue;
    const unsigned id = xf.attribute("numFmtId").as_uint();
    const auto custom = customFormats.find(id);
    shapes.push_back(custom != customFormats.end() ? custom->second : builtInFormatShape(id));
  }
  return shapes;
}

std::string sizeText(uint64_t bytes) {
  if (bytes >= (1ull << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Places cells into rows while keeping the result within the limits.
class SheetBuilder {
 public:
  SheetBuilder(XlsxSheet& sheet, const XlsxReadLimits& limits) : sheet_(sheet), limits_(limits) {}

  void place(uint32_t row, uint32_t column, XlsxCell cell) {
    auto& rows = sheet_.rows;
    const size_t rowIndex = row - 1;
    if (rows.size() <= rowIndex) {
      grow(rowIndex + 1 - rows.size());
      rows.resize(rowIndex + 1);
    }
    auto& cells = rows[rowIndex];
    if (cells.size() <= column) {
      grow(column + 1 - cells.size());
      cells.resize(static_cast<size_t>(column) + 1);
    }
    textBytes_ += cell.text.size();
    if (textBytes_ > limits_.maxTextBytes) {
      throw Error("The sheet holds more than " + sizeText(limits_.maxTextBytes) +
                  " of text, more than this program imports at once.");
    }
    textBytes_ -= cells[column].text.size();
    cells[column] = std::move(cell);
  }

 private:
  void grow(uint64_t places) {
    places_ += places;
    if (places_ > limits_.maxCells) {
      throw Error("The sheet has more than " + std::to_string(limits_.maxCells) +
                  " cells, more than this program imports at once.");
    }
  }

  XlsxSheet& sheet_;
  const XlsxReadLimits& limits_;
  uint64_t places_ = 0;
  uint64_t textBytes_ = 0;
};

class SheetParser {
 public:
  SheetParser(XlsxSheet& sheet, const XlsxReadLimits& limits, const std::vector<std::string>& sharedStrings,
              const std::vector<NumberShape>& shapes, std::string part)
      : sheet_(sheet),
        builder_(sheet, limits),
        sharedStrings_(sharedStrings),
        shapes_(shapes),
        part_(std::move(part)) {}

  void parse(const pugi::xml_node& root) {
    const std::string_view rootName = xmlLocalName(root);
    // Chart sheets and dialog sheets have no cells.
    if (rootName == "chartsheet" || rootName == "dialogsheet") return;
    if (rootName != "worksheet") throw Error(std::string(kNotAWorkbook) + " (its first sheet is not a worksheet).");
    const pugi::xml_node sheetData = xmlChild(root, "sheetData");
    uint32_t nextRow = 1;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
      if (row.type() != pugi::node_element || xmlLocalName(row) != "row") continue;
      const uint32_t rowNumber = rowNumberOf(row, nextRow);
      nextRow = rowNumber + 1;
      uint32_t nextColumn = 0;
      for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (cell.type() != pugi::node_element || xmlLocalName(cell) != "c") continue;
        const uint32_t column = columnOf(cell, nextColumn);
        nextColumn = column + 1;
        XlsxCell value = cellValue(cell, ExcelCellReference{column, rowNumber});
        if (value.hasValue()) builder_.place(rowNumber, column, std::move(value));
      }
    }
  }

 private:
  uint32_t rowNumberOf(const pugi::xml_node& row, uint32_t next) const {
    const pugi::xml_attribute attribute = row.attribute("r");
    if (!attribute) {
      if (next > ExcelCellReference::kMaxRows) throw beyondSheet("row " + std::to_string(next));
      return next;
    }
    const std::string_view text = trimmed(attribute.value());
    uint64_t number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec == std::errc::result_out_of_range) throw beyondSheet("row " + std::string(text.substr(0, 24)));
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || number == 0) {
      throw Error("The sheet " + part_ + " has a row numbered \"" + std::string(text) +
                  "\", which is not a row number; the file is damaged.");
    }
    if (number > ExcelCellReference::kMaxRows) throw beyondSheet("row " + std::string(text));
    return static_cast<uint32_t>(number);
  }

  uint32_t columnOf(const pugi::xml_node& cell, uint32_t next) const {
    const pugi::xml_attribute attribute = cell.attribute("r");
    if (!attribute) {
      if (next >= ExcelCellReference::kMaxColumns) {
        throw beyondSheet("column " + ExcelCellReference::columnName(next));
      }
      return next;
    }
    const std::string_view text = trimmed(attribute.value());
    const std::optional<ExcelCellReference> reference = ExcelCellReference::parse(text);
    if (!reference) {
      throw Error("The sheet refers to a cell \"" + std::string(text.substr(0, 32)) +
                  "\", which is not a cell of a spreadsheet; the file is damaged.");
    }
    return reference->column;
  }

  Error beyondSheet(const std::string& place) const {
    return Error("The sheet refers to " + place +
                 ", beyond the largest sheet a spreadsheet can have; the file is damaged.");
  }

  XlsxCell cellValue(const pugi::xml_node& cell, const ExcelCellReference& at) const {
    const std::string_view type = cell.attribute("t").value();
    const pugi::xml_node inlineString = xmlChild(cell, "is");
    if (type == "inlineStr" || (inlineString && type.empty())) {
      if (!inlineString) return {};
      return XlsxCell::ofText(stringItemText(inlineString));
    }
    const pugi::xml_node valueNode = xmlChild(cell, "v");
    if (!valueNode) return {};  // formatting only, or a formula never calculated
    std::string raw;
    appendCharacterData(valueNode, raw);

    if (type == "s") {
      const std::string_view text = trimmed(raw);
      uint64_t index = 0;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), index);
      if (result.ec != std::errc() || result.ptr != text.data() + text.size() || index >= sharedStrings_.size()) {
        throw Error("The cell " + at.name() + " refers to shared text number \"" + std::string(text.substr(0, 24)) +
                    "\", but the workbook has " + std::to_string(sharedStrings_.size()) +
                    " shared texts; the file is damaged.");
      }
      return XlsxCell::ofText(sharedStrings_[index]);
    }
    if (type == "str" || type == "e") return XlsxCell::ofText(decodeEscapes(std::move(raw)));
    if (type == "b") {
      const std::string_view text = trimmed(raw);
      XlsxCell result;
      result.kind = XlsxCell::Kind::boolean;
      if (text == "1" || text == "true") {
        result.boolean = true;
      } else if (text != "0" && text != "false") {
        throw Error("The cell " + at.name() + " holds a true-or-false value that cannot be read; the file is damaged.");
      }
      result.text = result.boolean ? "TRUE" : "FALSE";
      return result;
    }
    if (type == "d") {
      const std::optional<double> serial = excelSerialFromIsoText(trimmed(raw), sheet_.date1904);
      if (!serial) return XlsxCell::ofText(std::move(raw));
      return dateCell(*serial, false);
    }
    if (!type.empty() && type != "n") return XlsxCell::ofText(std::move(raw));

    const std::string_view text = trimmed(raw);
    if (text.empty()) return {};
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number)) {
      throw Error("The cell " + at.name() + " holds a number that cannot be read (\"" +
                  std::string(text.substr(0, 24)) + "\"); the file is damaged.");
    }
    const unsigned style = cell.attribute("s").as_uint();
    if (style < shapes_.size() && shapes_[style] != NumberShape::number) {
      return dateCell(number, shapes_[style] == NumberShape::time);
    }
    XlsxCell value;
    value.kind = XlsxCell::Kind::number;
    value.number = number;
    value.text = excelGeneralNumberText(number);
    return value;
  }

  XlsxCell dateCell(double serial, bool timeOnly) const {
    XlsxCell value;
    value.kind = XlsxCell::Kind::number;
    value.number = serial;
    // A date format on a number no calendar can show leaves the number as it is.
    std::optional<std::string> text =
        timeOnly ? excelTimeText(serial, sheet_.date1904) : excelDateText(serial, sheet_.date1904);
    if (text) {
      value.isDate = true;
      value.text = std::move(*text);
    } else {
      value.text = excelGeneralNumberText(serial);
    }
    return value;
  }

  XlsxSheet& sheet_;
  SheetBuilder builder_;
  const std::vector<std::string>& sharedStrings_;
  const std::vector<NumberShape>& shapes_;
  std::string part_;
};

}  // namespace

std::optional<XlsxSheet> XlsxReader::readFirstSheet(std::string_view bytes) const {
  return read(ZipPackage::fromBytes(bytes, limits_));
}

std::optional<XlsxSheet> XlsxReader::readFirstSheetFromFile(const std::filesystem::path& file) const {
  return read(ZipPackage::fromFile(file, limits_));
}

std::optional<XlsxSheet> XlsxReader::read(const ZipPackage& package) const {
  // The package's own relationships name the workbook part; xl/workbook.xml is where every
  // writer puts it, so it serves when they do not.
  std::string workbookPart = "xl/workbook.xml";
  const std::map<std::string, Relationship> packageRelationships = readRelationships(package, "");
  if (const Relationship* office = findByType(packageRelationships, "/officeDocument")) {
    workbookPart = office->part;
  }
  std::optional<std::string> workbookText = package.read(workbookPart);
  if (!workbookText) throw Error(std::string(kNotAWorkbook) + " (it has no workbook part).");
  pugi::xml_document workbook;
  parseUntrustedXml(workbook, *workbookText, workbookPart);
  const pugi::xml_node root = workbook.document_element();
  if (xmlLocalName(root) != "workbook") throw Error(std::string(kNotAWorkbook) + " (its workbook part is not one).");

  XlsxSheet sheet;
  const std::string_view date1904 = xmlChild(root, "workbookPr").attribute("date1904").value();
  sheet.date1904 = date1904 == "1" || date1904 == "true";

  const pugi::xml_node firstSheet = xmlChild(xmlChild(root, "sheets"), "sheet");
  if (!firstSheet) return std::nullopt;
  sheet.name = firstSheet.attribute("name").value();

  const std::map<std::string, Relationship> relationships = readRelationships(package, workbookPart);
  const auto sheetRelationship = relationships.find(std::string(sheetRelationshipId(firstSheet)));
  const Error missingSheet("The workbook's first sheet \"" + sheet.name.substr(0, 64) +
                           "\" is missing from the file; the file is damaged.");
  if (sheetRelationship == relationships.end() || sheetRelationship->second.part.empty()) throw missingSheet;
  const std::string sheetPart = sheetRelationship->second.part;

  std::vector<std::string> sharedStrings;
  if (const Relationship* shared = findByType(relationships, "/sharedStrings")) {
    sharedStrings = readSharedStrings(package, shared->part, limits_);
  }
  std::vector<NumberShape> shapes;
  if (const Relationship* styles = findByType(relationships, "/styles")) {
    shapes = readNumberShapes(package, styles->part);
  }

  std::optional<std::string> sheetText = package.read(sheetPart);
  if (!sheetText) throw missingSheet;
  pugi::xml_document sheetDocument;
  parseUntrustedXml(sheetDocument, *sheetText, sheetPart);
  SheetParser(sheet, limits_, sharedStrings, shapes, sheetPart).parse(sheetDocument.document_element());
  return sheet;
}

}  // namespace quellix
