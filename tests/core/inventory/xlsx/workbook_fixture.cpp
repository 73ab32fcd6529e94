#include "core/inventory/xlsx/workbook_fixture.h"

namespace quellix::testing {

namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                     "\n";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string worksheet(const std::string& sheetData) {
  return std::string(kDeclaration) + R"(<worksheet xmlns=")" + kMain + R"(" xmlns:r=")" + kRelationshipNs +
         R"("><sheetPr filterMode="false"><pageSetUpPr fitToPage="false"/></sheetPr><dimension ref="A1:F5"/>)"
         R"(<sheetViews><sheetView showFormulas="false" showGridLines="true" tabSelected="true" zoomScale="100")"
         R"( workbookViewId="0"><selection pane="topLeft" activeCell="A1" sqref="A1"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultColWidth="11.53515625" defaultRowHeight="12.8" zeroHeight="false"/>)"
         R"(<cols><col collapsed="false" customWidth="false" hidden="false" outlineLevel="0" max="1024" min="1")"
         R"( style="0" width="11.52"/></cols><sheetData>)" +
         sheetData +
         R"(</sheetData><printOptions headings="false" gridLines="false"/><pageMargins left="0.7875")"
         R"( right="0.7875" top="1.05277777777778" bottom="1.05277777777778" header="0.7875" footer="0.7875"/>)"
         R"(</worksheet>)";
}

}  // namespace

std::string WorkbookFixture::sheetPartXml() const { return sheetXml ? *sheetXml : worksheet(sheetData); }

std::vector<ZipEntry> WorkbookFixture::entries() const {
  const std::string secondSheetPart =
      firstSheetPart == "worksheets/sheet1.xml" ? "worksheets/sheet2.xml" : "worksheets/sheet1.xml";
  std::vector<ZipEntry> entries;
  entries.push_back(
      {"[Content_Types].xml",
       std::string(kDeclaration) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Override PartName="/_rels/.rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
           R"(<Override PartName="/xl/)" +
           firstSheetPart +
           R"(" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
           R"(<Override PartName="/xl/)" +
           secondSheetPart +
           R"(" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
           R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
           R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
           R"(</Types>)"});
  entries.push_back(
      {"_rels/.rels",
       std::string(kDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type=")" +
           kTypes +
           R"(officeDocument" Target="xl/workbook.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
           R"(</Relationships>)"});
  entries.push_back(
      {"docProps/core.xml",
       std::string(kDeclaration) +
           R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dcterms="http://purl.org/dc/terms/"><dcterms:created>2024-03-15T10:00:00Z</dcterms:created></cp:coreProperties>)"});
  entries.push_back(
      {"xl/workbook.xml",
       workbookXml
           ? *workbookXml
           : std::string(kDeclaration) + R"(<workbook xmlns=")" + kMain + R"(" xmlns:r=")" + kRelationshipNs +
                 R"("><fileVersion appName="Calc"/><workbookPr backupFile="false" showObjects="all" date1904=")" +
                 (date1904 ? "true" : "false") +
                 R"("/><workbookProtection/><bookViews><workbookView showHorizontalScroll="true")"
                 R"( activeTab="0" tabRatio="500"/></bookViews><sheets><sheet name=")" +
                 sheetName +
                 R"(" sheetId="1" state="visible" r:id="rId3"/>)"
                 R"(<sheet name="Notes" sheetId="2" state="visible" r:id="rId2"/></sheets>)"
                 R"(<calcPr iterateCount="100" refMode="A1" iterate="false" iterateDelta="0.001"/></workbook>)"});
  entries.push_back({"xl/_rels/workbook.xml.rels",
                     std::string(kDeclaration) +
                         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                         R"(<Relationship Id="rId1" Type=")" +
                         kTypes +
                         R"(styles" Target="styles.xml"/>)"
                         R"(<Relationship Id="rId2" Type=")" +
                         kTypes + R"(worksheet" Target=")" + secondSheetPart + R"("/><Relationship Id="rId3" Type=")" +
                         kTypes + R"(worksheet" Target=")" + firstSheetPart + R"("/><Relationship Id="rId4" Type=")" +
                         kTypes + R"(sharedStrings" Target="sharedStrings.xml"/></Relationships>)"});
  entries.push_back(
      {"xl/styles.xml",
       std::string(kDeclaration) + R"(<styleSheet xmlns=")" + kMain +
           R"("><numFmts count="3"><numFmt numFmtId="164" formatCode="YYYY\-MM\-DD"/>)"
           R"(<numFmt numFmtId="165" formatCode="[HH]:MM"/><numFmt numFmtId="166" formatCode="0.00&quot; kg&quot;"/></numFmts>)"
           R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/><family val="2"/></font></fonts>)"
           R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
           R"(<borders count="1"><border diagonalUp="false" diagonalDown="false"><left/><right/><top/><bottom/><diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="164" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count="6"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="true"/>)"
           R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="true"/>)"
           R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="true"/>)"
           R"(<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="true"/>)"
           R"(<xf numFmtId="21" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="true"/></cellXfs>)"
           R"(</styleSheet>)"});
  std::string shared = std::string(kDeclaration) + R"(<sst xmlns=")" + kMain + R"(" count=")" +
                       std::to_string(sharedStrings.size()) + R"(" uniqueCount=")" +
                       std::to_string(sharedStrings.size()) + R"(">)";
  for (const std::string& item : sharedStrings) shared += "<si>" + item + "</si>";
  shared += "</sst>";
  entries.push_back({"xl/sharedStrings.xml", sharedStringsXml ? *sharedStringsXml : shared});
  entries.push_back({"xl/" + firstSheetPart, sheetPartXml()});
  // A decoy in the place a reader that guesses part names would look first.
  entries.push_back({"xl/" + secondSheetPart,
                     worksheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>second sheet</t></is></c></row>)")});
  for (const ZipEntry& entry : extraEntries) entries.push_back(entry);
  return entries;
}

}  // namespace quellix::testing
