// Writes the seed corpus of the fuzz targets from the program's own writers: a small backup of
// every collection (plain and sealed), a workbook, and one JSON form per record type. Run by
// `scripts/fuzz --seeds` when a format changes; the output is checked in.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/inventory/xlsx/xlsx_writer.h"
#include "core/model/ledger_database.h"
#include "core/storage/backup_crypto.h"
#include "core/storage/backup_document.h"
#include "core/inventory/xlsx/zip_package.h"
#include "support/fuzz_backup.h"
#include "support/fuzz_workbook.h"

namespace {

using namespace quellix;
namespace fs = std::filesystem;

// Serves as the stamp of the records and as the export time, in place of the current time.
const DateTime kWhen = DateTime::local(2024, 6, 15, 10, 30);
const char* const kOrg = "6f1c2b8e-0d4a-4c1e-9a57-3e2f1b0c9d11";

// Creates the target's folder on first use and replaces an older seed completely, so a shorter new
// one leaves no old tail behind. Binary mode matters because seeds hold NUL bytes and zip data. A
// failed write throws, which ends the run before the later seeds are written.
void writeFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Error("Could not write " + file.string());
}

// Joins by length, so NUL bytes in either half are kept. A caller must not pass a NUL prefix as a
// bare literal: the conversion to string_view stops at the first NUL and the selector byte would
// be lost.
std::string withPrefix(std::string_view prefix, std::string_view rest) {
  std::string out(prefix);
  out.append(rest);
  return out;
}

// Sets the common fields a record type happens to have. Each requires test is settled at compile
// time for T, so a type without, say, a date field compiles and simply skips that line.
template <typename T>
void stamp(T& record) {
  if constexpr (requires { record.orgId = std::string(); }) record.orgId = kOrg;
  if constexpr (requires { record.createdAt = kWhen; }) record.createdAt = kWhen;
  if constexpr (requires { record.updatedAt = kWhen; }) record.updatedAt = kWhen;
  if constexpr (requires { record.date = kWhen; }) record.date = kWhen;
}

// One row of every collection, the embedded lists holding a line or two.
void fill(db::Database& db) {
  db.write([&] {
    // The section argument only carries the type: the lambda is instantiated once per record type
    // and T is deduced from it. Because the branches below are if constexpr, each may name fields
    // that exist in its own type alone.
    forEachBackupSection([&]<typename T>(BackupSection<T>) {
      T record;
      stamp(record);
      if constexpr (std::is_same_v<T, Organization>) {
        record.name = "Himal Traders";
        record.establishmentDate = DateTime::local(2020, 1, 1);
        record.currency = "NPR";
        record.isSetupComplete = true;
        // The same id is given to the team member below, so the reference resolves within the
        // backup.
        record.teamMemberIds = {"t1"};
        record.customUnits = {"box"};
        record.defaultTaxRate = 13;
      } else if constexpr (std::is_same_v<T, UserProfile>) {
        record.userId = fuzz::kOwner;
        record.name = "Asha";
        record.email = "asha@example.com";
      } else if constexpr (std::is_same_v<T, AccountGroup>) {
        record.name = "Current Assets";
      } else if constexpr (std::is_same_v<T, Ledger>) {
        record.name = "Cash";
        record.groupId = 1;
        record.openingBalance = 1500.5;
        record.updatedAt = kWhen;
      } else if constexpr (std::is_same_v<T, JournalEntry>) {
        record.voucherNumber = "JV-0001";
        record.narration = "Opening cash";
        record.totalAmount = 1500.5;
        // Both lines carry 1500.5, on opposite sides, so the entry balances and agrees with
        // totalAmount. The second line leaves its last field empty, so the seed shows both forms.
        record.lines = {JournalLine{1, 1500.5, 0, "Cash"}, JournalLine{2, 0, 1500.5, std::nullopt}};
      } else if constexpr (std::is_same_v<T, Product>) {
        record.sku = "SKU-1";
        record.name = "Rice 1kg";
        record.costPrice = 90;
        record.sellingPrice = 110.25;
        record.currentStock = 12;
        record.secondaryUnit = "box";
        record.conversionFactor = 24;
        record.valuationMethodOverride = InventoryValuationMethod::fifo;
      } else if constexpr (std::is_same_v<T, Invoice>) {
        record.invoiceNumber = "INV-0001";
        record.partyType = "walkin";
        record.partyName = "Walk-in";
        record.paymentMethod = PaymentMethod::cash;
        InvoiceLine line;
        line.productId = 1;
        line.productName = "Rice 1kg";
        line.quantity = 2;
        line.rate = 110.25;
        // Quantity times rate, 2 * 110.25 = 220.5, which is also the grand total of this one-line
        // invoice.
        line.lineTotal = 220.5;
        line.expiryDate = DateTime::local(2025, 1, 31);
        record.items = {line};
        record.grandTotal = 220.5;
      } else if constexpr (std::is_same_v<T, StockEntry>) {
        record.productId = 1;
        record.quantity = 12;
        record.remainingQuantity = 12;
        record.unitCost = 90;
        // 12 units at 90 make 1080; the quantity also equals the product's currentStock above.
        record.totalValue = 1080;
        record.batchNumber = "B-7";
      } else if constexpr (std::is_same_v<T, Note>) {
        record.content = "Call the supplier";
        record.colorValue = 0xFFFFE082;
      } else if constexpr (std::is_same_v<T, TeamMember>) {
        record.teamMemberId = "t1";
        // stamp() looks for orgId, so this differently named field has to be set by hand.
        record.organizationId = kOrg;
        record.name = "Bikash";
        record.pinHash = "0f0f";
      } else if constexpr (std::is_same_v<T, TrackingOrder>) {
        record.partyName = "Sita";
        record.items = {TrackingOrderItem{"Sugar", 3, "brown"}};
      } else if constexpr (requires { record.name = std::string(); }) {
        record.name = "Gurung Suppliers";
      }
      db.collection<T>().put(record);
    });
  });
}

// Fills a real database file and exports it, so the seed has exactly the form the program writes.
// The process id in the folder name keeps two runs at the same time from sharing a file.
std::string plainBackup() {
  const fs::path folder = fs::temp_directory_path() / ("quellix_seeds_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string text;
  {
    const auto db = openLedgerDatabase((folder / "seed.db").string(), nullptr);
    fill(*db);
    // The owner must be the account readBackup() checks against, or the seed would be refused
    // before its records were of any use.
    writeBackupDocument(*db, kWhen, std::string(fuzz::kOwner), [&](std::string_view piece) { text.append(piece); });
  }
  // The block above has ended by now, so the database handle is gone before its file is deleted.
  fs::remove_all(folder);
  return text;
}

// Uses the same owner outside the envelope as inside the document, so that readBackup() finds the
// two in agreement, and the fuzzing key, so that it can open the result.
std::string envelopeOf(const std::string& document) {
  return encryptedBackupWrapper(Json(fuzz::kOwner), fuzz::sealForFuzzing(document)).dump();
}

std::string workbook() {
  XlsxSheetContent content;
  content.name = "Products";
  content.columnWidths = {{0, 20}};
  content.rows.push_back({{std::string("SKU"), std::string("Name"), std::string("Cost"), std::string("Expiry")},
                          {true, 0xD9E1F2}});
  content.rows.push_back({{std::string("SKU-1"), std::string("Rice 1kg"), 90.0, 45658.0}, {}});
  // Leading zeros survive only if the code stays text, hence a string and not the number 42. The
  // name mixes ASCII with three-byte UTF-8 characters, and the row is one cell shorter than the
  // heading.
  content.rows.push_back({{std::string("0042"), std::string("Dal \xE0\xA4\xA6\xE0\xA4\xBE\xE0\xA4\xB2"), 1.5e-3}, {}});
  return XlsxWriter::toBytes(content);
}

// The parts of a workbook joined as the parts target takes them.
std::string joinedParts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Separators go between parts only, and an empty part still holds its place: "a", "" and "b"
    // become a, NUL, NUL, b. A char is appended because the literal "\0" would add nothing.
    if (i > 0) out += '\0';
    out += parts[i];
  }
  return out;
}

std::vector<std::string> partsOf(const std::string& book) {
  const ZipPackage package = ZipPackage::fromBytes(book, XlsxReadLimits{});
  std::vector<std::string> parts;
  // A part the workbook lacks becomes an empty text instead of being skipped; otherwise every
  // later part would be read under the wrong name.
  for (const std::string& name : fuzz::workbookPartNames()) parts.push_back(package.read(name).value_or(""));
  return parts;
}

// What other spreadsheet programs write and ours does not: inline and formula texts, booleans,
// errors, date formats, a 1904 workbook and cells placed out of order.
std::vector<std::string> handWrittenParts() {
  // Six texts in the order of workbookPartNames(), since the target names them by position; a
  // comma ends a part, while adjacent literals are one text. The parts refer to each other by
  // index: A1 holds 0 and so means the first shared text, "SKU", and s="1" on B3 picks the second
  // xf, which uses the custom format 164. C1 is split into runs that join to "Rice " with its
  // trailing space. Row 2 is absent and B3 comes before A3.
  return {
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)",
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
      R"(<workbookPr date1904="1"/><sheets><sheet name="Stock" sheetId="1" r:id="rId1"/></sheets></workbook>)",
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)",
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><r><t>Ri</t></r><r><t xml:space="preserve">ce </t></r></is></c></row>)"
      R"(<row r="3"><c r="B3" s="1"><v>45658.5</v></c><c r="A3" t="b"><v>1</v></c><c r="D3" t="e"><v>#N/A</v></c>)"
      R"(<c r="E3" t="str"><f>A1&amp;"x"</f><v>SKU-1x</v></c><c r="F3" s="2"><v>1E+21</v></c><c r="AA3"><v>-0.1</v></c></row>)"
      R"(</sheetData></worksheet>)",
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
      R"(<si><t>SKU</t></si><si><r><t>Na</t></r><r><t>me</t></r><rPh><t>x</t></rPh></si></sst>)",
      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd\ hh:mm"/></numFmts>)"
      R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="14"/></cellXfs></styleSheet>)",
  };
}

}  // namespace

// Writes one subfolder per fuzz target below the given folder. The exit code is 2 for wrong usage,
// 1 when a step throws and 0 when every seed was written; seeds written before a failure stay on
// disk.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path corpus = argv[1];
    const std::string backup = plainBackup();
    // The owner is spelled out here and in the nested seed below, so both must change together
    // with fuzz::kOwner.
    const std::string minimal =
        R"({"version":1,"exportedForUserId":"fuzz-user","organizations":[],"profiles":[],"notes":null})";

    writeFile(corpus / "backup_plain" / "full.json", backup);
    writeFile(corpus / "backup_plain" / "minimal.json", minimal);
    // Puts 70 nested arrays where a note has its text. With the root object, the notes array and
    // the note around them, the JSON is 73 levels deep.
    writeFile(corpus / "backup_plain" / "nested.json",
              R"({"version":1,"exportedForUserId":"fuzz-user","organizations":[],"profiles":[],"notes":[{"content":)" +
                  std::string(70, '[') + std::string(70, ']') + "}]}");

    // An even first byte tells the target that the rest is the envelope file itself.
    writeFile(corpus / "backup_envelope" / "file_full", withPrefix(std::string(1, '\0'), envelopeOf(backup)));
    writeFile(corpus / "backup_envelope" / "file_minimal", withPrefix(std::string(1, '\0'), envelopeOf(minimal)));
    // An odd first byte makes the target do the sealing, so the document goes in plain. The second
    // byte, 0, picks the importing account as outer owner. The explicit length 2 keeps that NUL.
    writeFile(corpus / "backup_envelope" / "sealed_full", withPrefix(std::string_view("\x01\x00", 2), backup));
    // For 3 the target first picks owner 3 % 3 = 0 and then, as 3 % 4 is 3, erases the field, so
    // the envelope has no outer owner.
    writeFile(corpus / "backup_envelope" / "sealed_minimal_no_outer_owner", withPrefix("\x01\x03", minimal));

    const std::string book = workbook();
    // In both workbook targets a first byte of 0 means the program's own limits and 1 the tight
    // ones. Neither sets the parts target's second bit, so the shared texts stay in.
    writeFile(corpus / "xlsx_reader" / "products.xlsx", withPrefix(std::string(1, '\0'), book));
    writeFile(corpus / "xlsx_reader" / "products_tight_limits.xlsx", withPrefix("\x01", book));
    writeFile(corpus / "xlsx_parts" / "products", withPrefix(std::string(1, '\0'), joinedParts(partsOf(book))));
    writeFile(corpus / "xlsx_parts" / "hand_written", withPrefix(std::string(1, '\0'), joinedParts(handWrittenParts())));
    writeFile(corpus / "xlsx_parts" / "hand_written_tight_limits", withPrefix("\x01", joinedParts(handWrittenParts())));

    // One record of each type, numbered as the records target dispatches on its first byte.
    const Json document = Json::parse(backup);
    // The numbers must match the positions in the records target's kReaders. Nothing here checks
    // that, so a collection added or moved has to change in both places.
    int index = 0;
    forEachBackupSection([&]<typename T>(BackupSection<T> section) {
      const Json& rows = document.at(section.key);
      char prefix = static_cast<char>(index);
      // at() throws on a missing section or an empty one, so a record type that fill() did not
      // store stops the run instead of leaving a gap.
      writeFile(corpus / "records" / (std::to_string(index) + "_" + section.key),
                withPrefix(std::string_view(&prefix, 1), rows.at(0).dump()));
      ++index;
    });
    // Continues the numbering after the collections. kReaders has JournalLine, InvoiceLine and
    // TrackingOrderItem at 18, 19 and 20, so this order must stay and the collections must fill 0
    // to 17. The elements exist because fill() gives each of the three parents at least one line.
    const std::pair<const char*, Json> embedded[] = {
        {"journalLine", document["journalEntries"][0]["lines"][0]},
        {"invoiceLine", document["invoices"][0]["items"][0]},
        {"trackingOrderItem", document["trackingOrders"][0]["items"][0]},
    };
    for (const auto& [name, json] : embedded) {
      char prefix = static_cast<char>(index);
      writeFile(corpus / "records" / (std::to_string(index) + "_" + name),
                withPrefix(std::string_view(&prefix, 1), json.dump()));
      ++index;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
