// Every one of the eighteen records, fully populated, must survive the backup form and the store
// unchanged: fromJson -> toJson gives the input, and put -> get -> toJson gives it again.
#include "core/model/ledger_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/db/sql_builder.h"
#include "core/model/transaction_search_text.h"
#include "core/util/case_fold.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

// Makes one collection's round trip from its accessor, from which the record type is deduced. The
// returned text is compared by the caller, and "(not stored)" can never equal a record's JSON.
template <typename T>
std::function<std::string(const LedgerDatabase&, const Json&)> through(db::Collection<T> (LedgerDatabase::*accessor)()
                                                                           const) {
  return [accessor](const LedgerDatabase& db, const Json& json) -> std::string {
    T record = T::fromJson(json);
    // The dumped texts are compared, so a 13.0 that comes back as 13 fails. The check is
    // non-fatal, and the trip through the store still runs after it.
    EXPECT_EQ(record.toJson().dump(), json.dump()) << "fromJson/toJson";
    const auto collection = (db.*accessor)();
    db.write([&] { collection.put(record); });
    // Records whose JSON has no id, such as Organization, are looked up by the id that `record`
    // holds after the put.
    const auto stored = collection.get(record.id);
    return stored ? stored->toJson().dump() : "(not stored)";
  };
}

// Reads a record from JSON and nothing else; every failure must be a quellix::Error.
template <typename T>
void parse(const Json& json) {
  (void)T::fromJson(json);
}

// One collection's sample. `record` must be the schema's name, because the names are compared with
// the list of schemas to find a collection without a case.
struct CollectionCase {
  const char* record;
  const char* json;
  std::function<std::string(const LedgerDatabase&, const Json&)> roundTrip;
  std::function<void(const Json&)> fromJson;
};

// The samples include times down to the microsecond, a colorValue above the signed 32-bit range,
// and embedded lists whose second item has only nulls and zeros. Later tests rely on some of them:
// the customer Sita Sharma, the product Milk, and invoice 60 with two items and the party Dairy
// Co. Ids given here must be unique within their collection, or one sample would replace another.
const CollectionCase kCollectionCases[] = {
    {"Organization",
     R"({"orgId":"o-1","name":"Himal Traders","logoPath":"/logo.png","address":"Kathmandu","phone":"01-4000000",
         "establishmentDate":"2015-07-17T00:00:00.000","dateType":"BS","currency":"NPR","isSetupComplete":true,
         "createdAt":"2024-01-01T09:00:00.000250","fiscalYearStartMonth":7,"fiscalYearStartDay":17,
         "inventoryValuationMethod":"fifo","enableTax":true,"defaultTaxRate":13.0,"taxLabel":"GST",
         "taxNumber":"PAN-1","teamMemberIds":["t-1","t-2"],"customUnits":["dozen"],"lastExpenseSequence":5,
         "lastVoucherSequence":7,"lastReceiptSequence":2,"lastPaymentSequence":3})",
     through(&LedgerDatabase::organizations), parse<Organization>},
    {"UserProfile",
     R"({"userId":"u-1","name":"Asha","email":"asha@example.com","avatarPath":"/a.png","role":"viewer",
         "pinHash":"h$1","isPinEnabled":true,"pinLength":6,"recoveryCodeHash":"r$1",
         "recoveryCodeCreated":"2024-03-05T10:20:30.123456","recoveryCodeUsed":true,"recoveryAttempts":3,
         "recoveryLockoutUntil":"2024-03-05T10:35:30.000"})",
     through(&LedgerDatabase::userProfiles), parse<UserProfile>},
    {"AccountGroup", R"({"id":3,"orgId":"o-1","name":"Accounts Receivable","type":"income","parentGroupId":1,
                        "isSystemGroup":true})",
     through(&LedgerDatabase::accountGroups), parse<AccountGroup>},
    {"Ledger",
     R"({"id":9,"orgId":"o-1","name":"Bank","groupId":3,"openingBalance":1500.25,"currentBalance":-250.5,
         "bankName":"Everest","accountNumber":"0012","isSystemLedger":true,"notes":"main account",
         "updatedAt":"2024-04-01T12:00:00.000"})",
     through(&LedgerDatabase::ledgers), parse<Ledger>},
    {"JournalEntry",
     R"({"id":40,"orgId":"o-1","date":"2024-04-01T00:00:00.000","voucherNumber":"JV-0001","narration":"Opening",
         "totalAmount":1200.75,"lines":[{"ledgerId":9,"debit":1200.75,"credit":0.0,"description":"Bank"},
         {"ledgerId":null,"debit":0.0,"credit":1200.75,"description":null}],
         "createdAt":"2024-04-01T10:00:00.000","updatedAt":"2024-04-02T10:00:00.000123",
         "createdById":"u-1","createdByName":"Asha"})",
     through(&LedgerDatabase::journalEntrys), parse<JournalEntry>},
    {"Product",
     R"({"id":21,"orgId":"o-1","sku":"MLK-1","name":"Milk","description":"1 litre pouch","unit":"ltr",
         "costPrice":45.5,"sellingPrice":55.0,"currentStock":120.25,"stockValue":5471.375,"lowStockAlert":12.5,
         "expiryAlertDays":7,"categoryId":4,"brand":"DDC","barcode":"8901234567890","shelfLocation":"A-3",
         "vendor":"Dairy Co","isActive":false,"valuationMethodOverride":"fifo",
         "createdAt":"2024-02-01T08:00:00.000","updatedAt":"2024-02-02T08:00:00.000001","hsnCode":"0401",
         "taxRate":13.0,"secondaryUnit":"crate","conversionFactor":24.0,"minOrderQty":2.5,"maxStockLevel":500.0,
         "reorderPoint":40.0,"isPerishable":true,"syncId":"9b2f6c1e-0000-4000-8000-000000000001","syncStatus":0,
         "isDeleted":true})",
     through(&LedgerDatabase::products), parse<Product>},
    {"ProductCategory",
     R"({"id":4,"orgId":"o-1","name":"Dairy","description":"Milk and curd","iconName":"category","isActive":false,
         "createdAt":"2024-02-01T08:00:00.000","updatedAt":"2024-02-03T08:00:00.000"})",
     through(&LedgerDatabase::productCategorys), parse<ProductCategory>},
    {"Vendor",
     R"({"id":6,"orgId":"o-1","name":"Dairy Co","phone":"9800000001","email":"sales@dairy.np","address":"Bhaktapur",
         "openingBalance":-300.5,"currentBalance":1250.75,"ledgerId":31,"isActive":false,
         "createdAt":"2024-01-05T08:00:00.000","updatedAt":"2024-03-05T08:00:00.000"})",
     through(&LedgerDatabase::vendors), parse<Vendor>},
    {"Customer",
     R"({"id":8,"orgId":"o-1","name":"Sita Sharma","phone":"9800000002","email":"sita@example.com",
         "address":"Lalitpur","taxId":"PAN-9","contactPerson":"Ram","ledgerId":32,"openingBalance":500.0,
         "currentBalance":725.25,"creditLimit":10000.0,"paymentTermsDays":30,"isActive":false,
         "createdAt":"2024-01-06T08:00:00.000","updatedAt":"2024-03-06T08:00:00.000","notes":"pays monthly"})",
     through(&LedgerDatabase::customers), parse<Customer>},
    {"StockEntry",
     R"({"id":50,"orgId":"o-1","productId":21,"type":"returnIn","quantity":24.0,"remainingQuantity":12.5,
         "unitCost":45.5,"totalValue":1092.0,"transactionUnit":"crate","transactionQuantity":1.0,
         "transactionUnitCost":1092.0,"runningStock":144.25,"runningStockValue":6563.375,"referenceId":"SR-1",
         "referenceType":"sales_return","batchNumber":"B-77","expiryDate":"2024-06-30T00:00:00.000",
         "manufacturingDate":"2024-02-01T00:00:00.000","date":"2024-03-10T14:00:00.000","journalEntryId":44,
         "notes":"returned unopened","createdAt":"2024-03-10T14:00:01.000",
         "drawnBatches":"[{\"stockEntryId\":12,\"quantity\":4.0,\"value\":20.0}]"})",
     through(&LedgerDatabase::stockEntrys), parse<StockEntry>},
    {"Invoice",
     R"({"id":60,"orgId":"o-1","invoiceNumber":"PUR-0001","type":"purchase","status":"partiallyPaid","partyId":6,
         "partyType":"vendor","partyName":"Dairy Co","date":"2024-03-11T00:00:00.000",
         "dueDate":"2024-04-11T00:00:00.000","items":[{"productId":21,"productName":"Milk","sku":"MLK-1",
         "quantity":2.0,"unit":"ltr","transactionUnit":"crate","transactionQuantity":2.0,
         "transactionUnitPrice":1092.0,"rate":1092.0,"discountAmount":10.5,"taxRate":13.0,"taxAmount":283.92,
         "lineTotal":2467.92,"costPrice":45.5,"batchNumber":"B-78","manufacturingDate":"2024-03-01T00:00:00.000",
         "expiryDate":"2024-07-01T00:00:00.000"},{"productId":null,"productName":null,"sku":null,"quantity":0.0,
         "unit":null,"transactionUnit":null,"transactionQuantity":null,"transactionUnitPrice":null,"rate":0.0,
         "discountAmount":0.0,"taxRate":null,"taxAmount":0.0,"lineTotal":0.0,"costPrice":null,"batchNumber":null,
         "manufacturingDate":null,"expiryDate":null}],"subtotal":2184.0,"discountAmount":10.5,
         "discountPercent":0.5,"taxableAmount":2173.5,"taxAmount":283.92,"taxRate":13.0,"grandTotal":2457.42,
         "paidAmount":1000.0,"balanceDue":1457.42,"paymentMethod":"split","journalEntryId":45,"notes":"part paid",
         "createdAt":"2024-03-11T09:00:00.000","updatedAt":"2024-03-11T09:00:00.000"})",
     through(&LedgerDatabase::invoices), parse<Invoice>},
    {"Note",
     R"({"id":12,"orgId":"o-1","content":"Call the supplier","date":"2024-02-29T08:00:00.000",
         "colorValue":4294967295,"isPinned":true,"createdAt":"2024-02-29T08:00:00.000",
         "updatedAt":"2024-02-29T09:00:00.500","syncId":"s-1","syncStatus":0,"isDeleted":true})",
     through(&LedgerDatabase::notes), parse<Note>},
    {"TeamMember",
     R"({"teamMemberId":"t-1","organizationId":"o-1","name":"Bikash","avatarPath":"/b.png","pinHash":"h$2",
         "pinLength":4,"role":"admin","isActive":false,"createdAt":"2023-12-31T23:59:59.999",
         "lastLoginAt":"2024-01-01T00:00:00.000001"})",
     through(&LedgerDatabase::teamMembers), parse<TeamMember>},
    {"TrackingOrder",
     R"({"id":70,"type":"vendor","partyName":"Dairy Co","date":"2024-03-12T00:00:00.000","status":"ordered",
         "items":[{"name":"Curd","quantity":12.5,"note":"plain"},{"name":null,"quantity":0.0,"note":null}],
         "createdAt":"2024-03-12T09:00:00.000","note":"before the festival",
         "syncId":"9b2f6c1e-0000-4000-8000-000000000002","orgId":"o-1","syncStatus":0,"isDeleted":true,
         "updatedAt":"2024-03-12T10:00:00.000042"})",
     through(&LedgerDatabase::trackingOrders), parse<TrackingOrder>},
    {"Expense",
     R"({"id":5,"orgId":"o-1","expenseNumber":"EXP-0005","date":"2024-04-04T00:00:00.000","amount":100.0,
         "expenseLedgerId":20,"paymentLedgerId":9,"taxAmount":13.0,"payeeName":"NEA","referenceNumber":"B-1",
         "notes":"electricity","journalEntryId":42,"isCancelled":true,"createdAt":"2024-04-04T10:00:00.000",
         "updatedAt":"2024-04-04T10:00:00.000"})",
     through(&LedgerDatabase::expenses), parse<Expense>},
    {"Voucher",
     R"({"id":7,"orgId":"o-1","voucherNumber":"CV-0002","type":"contra","date":"2024-04-03T00:00:00.000",
         "amount":300.5,"mainLedgerId":9,"oppositeLedgerId":10,"referenceNumber":"CHQ-88","notes":"to bank",
         "journalEntryId":41,"isCancelled":true,"createdAt":"2024-04-03T10:00:00.000",
         "updatedAt":"2024-04-03T11:00:00.000"})",
     through(&LedgerDatabase::vouchers), parse<Voucher>},
    {"Employee",
     R"({"id":2,"orgId":"o-1","name":"Chandra","contactNumber":"9800000000","email":"c@example.com",
         "address":"Pokhara","joinDate":"2022-07-17T00:00:00.000","jobTitle":"Cashier","baseSalary":25000.5,
         "isActive":false,"createdAt":"2022-07-17T09:00:00.000","updatedAt":"2024-01-01T09:00:00.000"})",
     through(&LedgerDatabase::employees), parse<Employee>},
    {"PayrollEntry",
     R"({"id":15,"orgId":"o-1","employeeId":2,"date":"2024-04-30T00:00:00.000","salaryMonth":"2024-04",
         "grossSalary":25000.5,"deductedTax":250.0,"otherDeductions":100.25,"netAmount":24650.25,
         "paymentLedgerId":9,"journalEntryId":43,"notes":"April","createdAt":"2024-04-30T10:00:00.000",
         "updatedAt":"2024-04-30T10:00:00.000"})",
     through(&LedgerDatabase::payrollEntrys), parse<PayrollEntry>},
};

TEST(LedgerDatabaseTest, OpensTheEighteenCollectionsInOrder) {
  std::vector<std::string> names;
  for (const auto& schema : allCollectionSchemas()) names.push_back(schema->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Organization", "UserProfile", "AccountGroup", "Ledger", "JournalEntry",
                                             "Product", "ProductCategory", "Vendor", "Customer", "StockEntry",
                                             "Invoice", "Note", "TeamMember", "TrackingOrder", "Expense", "Voucher",
                                             "Employee", "PayrollEntry"}));
  testing::TempDir dir;
  auto db = openLedgerDatabase((dir / "ledger.db").string(), nullptr);
  // Stops the test when the number is wrong, since the loop below indexes the opened collections
  // by position.
  ASSERT_EQ(db->collections().size(), 18u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(db->collections()[i]->schema->name(), names[i]);
}

TEST(LedgerDatabaseTest, EveryRecordFullyPopulatedKeepsItsText) {
  testing::TempDir dir;
  const std::string path = (dir / "ledger.db").string();
  // Gathers the names of the cases that ran, to be compared with the schemas afterwards.
  std::set<std::string> covered;
  {
    // This inner scope closes the database, so the checks further down read what reached the file
    // and not what an open connection still holds.
    auto opened = openLedgerDatabase(path, nullptr);
    const LedgerDatabase db(*opened);
    for (const CollectionCase& c : kCollectionCases) {
      covered.insert(c.record);
      const Json json = parseJson(c.json);
      EXPECT_EQ(c.roundTrip(db, json), json.dump()) << c.record;
    }
  }
  std::set<std::string> collections;
  for (const auto& schema : allCollectionSchemas()) collections.insert(schema->name());
  // Equality works both ways: a schema without a sample fails, and so does a sample whose name
  // matches no schema.
  EXPECT_EQ(covered, collections);

  // Opening the file again finds every record where it was left.
  auto file = openLedgerDatabase(path, nullptr);
  const LedgerDatabase reopened(*file);
  // The embedded lists are looked at again here because they belong to their parent record and
  // must come back with it, the empty second item included.
  EXPECT_EQ(reopened.invoices().get(60)->items.size(), 2u);
  EXPECT_EQ(reopened.trackingOrders().get(70)->items.at(0).name, "Curd");
  EXPECT_EQ(getByOrgId(reopened.organizations(), "o-1")->taxLabel, "GST");
  // One record was put, so a count of one also shows that opening the file again added no copy.
  EXPECT_EQ(reopened.payrollEntrys().count(), 1);
}

// Books with one record of every kind, fully populated, at `path`.
void writeEveryRecord(const std::string& path) {
  // The round trips are used here for their writes and the returned texts are dropped. The
  // database closes on return, so the command-line tool can then work on a finished file.
  auto opened = openLedgerDatabase(path, nullptr);
  const LedgerDatabase db(*opened);
  for (const CollectionCase& c : kCollectionCases) c.roundTrip(db, parseJson(c.json));
}

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and opened again: it's becomes 'it'\''s'.
std::string quotedForShell(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The stock command-line tool (the Debian package `sqlite3`, which scripts/deps installs), run
// on `arguments`: whether it succeeded and what it printed (errors included; its output goes to
// `output` instead when one is named).
struct ToolRun {
  // Starts as a failure, so a run whose pipe could not be opened is reported as failed without
  // further work.
  bool succeeded = false;
  std::string output;
};
ToolRun sqliteTool(const std::string& arguments, const std::string& output = "") {
  ToolRun run;
  // The order of the redirections matters. With an output file, errors are first pointed at the
  // pipe and only then is normal output sent to the file; the other way round, the errors would
  // end up in the file too.
  const std::string redirect = output.empty() ? " 2>&1" : " 2>&1 >" + quotedForShell(output);
  FILE* pipe = ::popen(("sqlite3 " + arguments + redirect).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // The pipe is read to its end before it is closed, so the tool never stops on a full pipe and no
  // output is lost.
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // pclose gives the shell's exit status, which is 127 when the program isn't found, so a missing
  // tool counts as a failed run.
  run.succeeded = ::pclose(pipe) == 0;
  return run;
}

// The tool's text of the file at `from` (".dump" or ".recover") loaded by the tool into a new
// file at `into`: "" when both ran without a word, else what went wrong.
std::string rebuiltByTool(const std::string& command, const std::string& from, const std::string& into) {
  // The text file is named after the new database and stays beside it in the test's directory.
  // `into` must not exist yet, or the tables being created would clash with those in it.
  const std::string text = into + ".sql";
  const ToolRun written = sqliteTool(quotedForShell(from) + " " + command, text);
  // Normal output went to the text file, so what was captured here can only be errors. They count
  // as failure even when the tool exits with success.
  if (!written.succeeded || !written.output.empty()) return command + ": " + written.output;
  // This time no output file is named, so both the tool's messages and its errors are captured,
  // and a load that went well prints nothing.
  const ToolRun loaded = sqliteTool(quotedForShell(into) + " < " + quotedForShell(text));
  if (!loaded.succeeded || !loaded.output.empty()) return "loading: " + loaded.output;
  return "";
}

// Returns the first column of the first row, or -1 when the statement can't be prepared or gives
// no row. A real count is never negative, so a broken query can't pass for an expected number.
int64_t countOf(db::Database& db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  int64_t n = -1;
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    n = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return n;
}

// A file the tool rebuilt from the books is the books again: it checks clean, and the program
// opens it and finds every record.
void expectRebuiltBooks(const std::string& path) {
  // This runs before the program opens the file, because opening can change a file, and the check
  // is meant for what the tool wrote.
  EXPECT_EQ(sqliteTool(quotedForShell(path) + " 'PRAGMA integrity_check'").output, "ok\n");
  auto reopened = openLedgerDatabase(path, nullptr);
  const LedgerDatabase books(*reopened);
  for (const auto& schema : allCollectionSchemas()) {
    // writeEveryRecord puts one record into each collection, so 1 shows that nothing was lost and
    // nothing was stored twice.
    EXPECT_EQ(countOf(*reopened, "SELECT count(*) FROM " + db::quoteIdentifier(schema->name())), 1) << schema->name();
  }
  // The stored name is "Sita Sharma", so finding it by capitals shows that the search without
  // regard to case survived the rebuild as well.
  EXPECT_EQ(books.customers().filter().nameContains("SITA SHARMA").count(), 1);
  EXPECT_EQ(books.invoices().get(60)->items.size(), 2u);
}

// A damaged books file must be checkable and recoverable with standard tools: nothing in it may
// call a function that only this program registers.
TEST(LedgerDatabaseTest, TheStockSqliteToolChecksAndRebuildsTheBooks) {
  testing::TempDir dir;
  const std::string path = (dir / "ledger.db").string();
  writeEveryRecord(path);

  const ToolRun check = sqliteTool(quotedForShell(path) + " 'PRAGMA integrity_check'");
  // Fatal, because without a working tool the steps below would only repeat the same failure.
  ASSERT_TRUE(check.succeeded) << "is the sqlite3 program installed (scripts/deps)? " << check.output;
  EXPECT_EQ(check.output, "ok\n");

  const std::string rebuilt = (dir / "rebuilt.db").string();
  // The tool writes the whole database out as SQL and runs that SQL itself, so a trigger or index
  // calling a function it doesn't know would fail or print an error here.
  ASSERT_EQ(rebuiltByTool(".dump", path, rebuilt), "");
  expectRebuiltBooks(rebuilt);
}

TEST(LedgerDatabaseTest, TheStockSqliteToolRecoversTheBooks) {
  testing::TempDir dir;
  // Debian's sqlite3 is built without the page table `.recover` reads, and recovers no file at
  // all; where the tool can recover, it must recover the books.
  const std::string probe = (dir / "probe.db").string();
  // A one-column table is the simplest file to recover. If that fails, the tool is what can't
  // recover, and the books have no part in it.
  sqliteTool(quotedForShell(probe) + " 'CREATE TABLE t (x)'");
  const std::string probed = rebuiltByTool(".recover", probe, (dir / "probe-recovered.db").string());
  // The skip leaves the test at once, so the books are written only where the tool is able to
  // recover them.
  if (!probed.empty()) GTEST_SKIP() << "this sqlite3 recovers no file: " << probed;

  const std::string path = (dir / "ledger.db").string();
  writeEveryRecord(path);
  const std::string recovered = (dir / "recovered.db").string();
  ASSERT_EQ(rebuiltByTool(".recover", path, recovered), "");
  expectRebuiltBooks(recovered);
}

// Books written before the folded texts had columns of their own: their indexes and the search
// texts' triggers called fold(). Opening them fills the columns and leaves no such object.
TEST(LedgerDatabaseTest, BooksWhoseIndexesCalledTheProgramsFoldAreBroughtUpToDateWhenOpened) {
  testing::TempDir dir;
  const std::string path = (dir / "ledger.db").string();
  // Starts from books in the present form; the block below rewrites their schema backwards and
  // leaves the rows' own fields as they are.
  writeEveryRecord(path);
  {
    // Back to the earlier form, on a connection of its own that knows fold() as the program did.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The function must exist before the older indexes are made, since creating an index on
    // fold("name") calls it for each row. SQLite also accepts only functions marked deterministic
    // in an index.
    sqlite3_create_function_v2(
        raw, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** argv) {
          // NULL stays NULL; without this the null text pointer would be turned into a string.
          if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
          const std::string folded = foldCase(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
          // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because `folded` is
          // gone when the function returns.
          sqlite3_result_text(context, folded.c_str(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
    // A failed ASSERT in here leaves only the lambda, so the statements after it are still tried.
    auto exec = [&](const std::string& sql) {
      char* error = nullptr;
      ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
    };
    std::vector<std::tuple<std::string, std::string, std::string>> objects;  // type, name, sql
    {
      sqlite3_stmt* stmt = nullptr;
      // In LIKE an underscore stands for any single character, so it is escaped to match the
      // literal "_folded_".
      sqlite3_prepare_v2(raw, "SELECT type, name, sql FROM sqlite_master WHERE sql LIKE '%\\_folded\\_%' ESCAPE '\\'",
                         -1, &stmt, nullptr);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
        // Tables are left out because their folded columns are dropped further down; only the
        // indexes and triggers have to be written anew.
        if (text(0) != "table") objects.emplace_back(text(0), text(1), text(2));
      }
      sqlite3_finalize(stmt);
    }
    // If nothing matched, there would be nothing to turn back and the rest would prove nothing.
    ASSERT_FALSE(objects.empty());
    exec("BEGIN");
    for (const auto& [type, name, sql] : objects) {
      // What is not an index is a trigger here, as the tables were left out above.
      exec("DROP " + std::string(type == "index" ? "INDEX " : "TRIGGER ") + db::quoteIdentifier(name));
      // A trigger's reading of the column becomes a call: NEW."_folded_name" turns into
      // fold(NEW."name").
      std::string earlier = std::regex_replace(sql, std::regex(R"re((NEW|OLD)\."_folded_(\w+)")re"), "fold($1.\"$2\")");
      // The other mentions depend on the object. In an index "_folded_name" becomes fold("name");
      // in a trigger the column is taken out of the list it stands in, together with the comma
      // before it.
      earlier =
          std::regex_replace(earlier, std::regex(type == "index" ? R"re("_folded_(\w+)")re" : R"re(, "_folded_\w+")re"),
                             type == "index" ? "fold(\"$1\")" : "");
      exec(earlier);
    }
    // The columns can go only after the objects are rewritten, because SQLite refuses to drop a
    // column that an index or a trigger still uses.
    for (const auto& schema : allCollectionSchemas()) {
      for (const std::string& field : schema->foldedFields()) {
        exec("ALTER TABLE " + db::quoteIdentifier(schema->name()) + " DROP COLUMN " +
             db::quoteIdentifier(db::foldedColumnName(field)));
      }
    }
    exec("COMMIT");
    // Closes the connection before the tool and then the program open the same file.
    sqlite3_close(raw);
  }
  // Proves that the setup worked: the tool doesn't know fold(), so it can't report such a file as
  // "ok". Without this line the test could pass on books that never left the present form.
  ASSERT_NE(sqliteTool(quotedForShell(path) + " 'PRAGMA integrity_check'").output, "ok\n") << "the earlier form";

  {
    // Opening is the only step taken to bring the file up to date; everything checked in this
    // block has to follow from it.
    auto opened = openLedgerDatabase(path, nullptr);
    // Looks at the SQL of every object in the schema, so one leftover index or trigger that calls
    // the function is enough to fail.
    EXPECT_EQ(countOf(*opened, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%fold(%'"), 0);
    // The column was dropped with its contents, so the value must have been worked out again from
    // "Sita Sharma" for a row that was already there.
    EXPECT_EQ(countOf(*opened, "SELECT count(*) FROM \"Customer\" WHERE \"_folded_name\" = 'sita sharma'"), 1);
    EXPECT_EQ(countOf(*opened, "SELECT count(*) FROM \"Product\" WHERE \"_folded_name\" = 'milk'"), 1);
    const LedgerDatabase books(*opened);
    // The same name is found through the program's own query as well, with yet another mix of
    // capitals.
    EXPECT_EQ(books.customers().filter().nameContains("Sita SHARMA").count(), 1);
    // The search texts are made again, and follow the documents' writes.
    ASSERT_TRUE(TransactionSearchText::available(*opened));
    // instr tells capitals from small letters, so "Dairy Co" is found by this lower-case text only
    // if the stored text was folded.
    const std::string searched =
        std::string("SELECT count(*) FROM \"") + TransactionSearchText::kTable + "\" WHERE instr(text, 'dairy co') > 0";
    EXPECT_EQ(countOf(*opened, searched), 1);
    // The copy keeps id 60, so the put replaces the invoice, and its search text has to change
    // along with it.
    Invoice invoice = *books.invoices().get(60);
    invoice.partyName = "Himal DAIRY Co";
    books.write([&] { books.invoices().put(invoice); });
    // The new party name must be found in folded form, which shows that the triggers run on writes
    // after the upgrade and not just once when the file is opened.
    EXPECT_EQ(countOf(*opened, std::string("SELECT count(*) FROM \"") + TransactionSearchText::kTable +
                                   "\" WHERE instr(text, 'himal dairy co') > 0"),
              1);
  }
  // The block above has closed the database. The tool now reports "ok" for the file it couldn't
  // pass before, so the file can be checked again without the program.
  EXPECT_EQ(sqliteTool(quotedForShell(path) + " 'PRAGMA integrity_check'").output, "ok\n");
}

// Backup files come from outside: whatever a key holds, reading either succeeds or fails with a
// readable error, inside embedded lists too.
TEST(LedgerDatabaseTest, HostileValuesFailCleanly) {
  // The values include wrong types, numbers outside the integer range (18446744073709551615 is
  // above the largest signed 64-bit number, and 1e308 is far beyond it), and texts shaped like
  // dates that name no real day, such as 30 February at 25:61.
  const Json hostile[] = {nullptr,
                          "",
                          "x",
                          -1,
                          1.5,
                          1e308,
                          Json(static_cast<uint64_t>(18446744073709551615ULL)),
                          true,
                          Json::array(),
                          Json::array({nullptr, 1, "a"}),
                          Json::object(),
                          "99999-99-99T99:99:99.000",
                          "2024-02-30T25:61:00.000",
                          "-271821-04-20T00:00:00.000"};
  for (const CollectionCase& c : kCollectionCases) {
    const Json json = parseJson(c.json);
    // Success and an Error are both accepted. Another standard exception, such as a JSON library's
    // type error, is recorded with the key and value that caused it, and the loop goes on to the
    // next one.
    auto attempt = [&](const Json& candidate, const std::string& where) {
      try {
        c.fromJson(candidate);
      } catch (const Error&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << c.record << " " << where << ": " << e.what();
      }
    };
    for (auto it = json.begin(); it != json.end(); ++it) {
      for (const Json& value : hostile) {
        // Each attempt changes a fresh copy, so one key is wrong at a time and the iterators into
        // the original stay valid.
        Json changed = json;
        changed[it.key()] = value;
        attempt(changed, it.key() + "=" + value.dump());
        // Only lists of objects are entered; a list of plain texts, such as teamMemberIds, is
        // tried only as a whole.
        if (it->is_array() && !it->empty() && it->front().is_object()) {
          for (auto el = it->front().begin(); el != it->front().end(); ++el) {
            Json inner = json;
            // The first item stands for the list: for an invoice this sets items[0].quantity, then
            // items[0].unit and so on, while the second item stays as it was.
            inner[it.key()][0][el.key()] = value;
            attempt(inner, it.key() + "[0]." + el.key() + "=" + value.dump());
          }
        }
      }
    }
    // Last, the value takes the place of the whole record, so the reader also meets input that is
    // no object at all, or an object without a single key.
    for (const Json& value : hostile) attempt(value, "whole=" + value.dump());
  }
}

}  // namespace
}  // namespace quellix
