// Every one of the eighteen records, fully populated, must survive the backup form and the store
// unchanged: fromJson -> toJson gives the input, and put -> get -> toJson gives it again.
#include "core/model/ledger_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace quellix {
namespace {

template <typename T>
std::function<std::string(const LedgerDatabase&, const Json&)> through(db::Collection<T> (LedgerDatabase::*accessor)()
                                                                           const) {
  return [accessor](const LedgerDatabase& db, const Json& json) -> std::string {
    T record = T::fromJson(json);
    EXPECT_EQ(record.toJson().dump(), json.dump()) << "fromJson/toJson";
    const auto collection = (db.*accessor)();
    db.write([&] { collection.put(record); });
    const auto stored = collection.get(record.id);
    return stored ? stored->toJson().dump() : "(not stored)";
  };
}

// Reads a record from JSON and nothing else; every failure must be a quellix::Error.
template <typename T>
void parse(const Json& json) {
  (void)T::fromJson(json);
}

struct CollectionCase {
  const char* record;
  const char* json;
  std::function<std::string(const LedgerDatabase&, const Json&)> roundTrip;
  std::function<void(const Json&)> fromJson;
};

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
         "notes":"returned unopened","createdAt":"2024-03-10T14:00:01.000"})",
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
  ASSERT_EQ(db->collections().size(), 18u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(db->collections()[i]->schema->name(), names[i]);
}

TEST(LedgerDatabaseTest, EveryRecordFullyPopulatedKeepsItsText) {
  testing::TempDir dir;
  const std::string path = (dir / "ledger.db").string();
  std::set<std::string> covered;
  {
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
  EXPECT_EQ(covered, collections);

  // Opening the file again finds every record where it was left.
  auto file = openLedgerDatabase(path, nullptr);
  const LedgerDatabase reopened(*file);
  EXPECT_EQ(reopened.invoices().get(60)->items.size(), 2u);
  EXPECT_EQ(reopened.trackingOrders().get(70)->items.at(0).name, "Curd");
  EXPECT_EQ(getByOrgId(reopened.organizations(), "o-1")->taxLabel, "GST");
  EXPECT_EQ(reopened.payrollEntrys().count(), 1);
}

// Backup files come from outside: whatever a key holds, reading either succeeds or fails with a
// readable error, inside embedded lists too.
TEST(LedgerDatabaseTest, HostileValuesFailCleanly) {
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
        Json changed = json;
        changed[it.key()] = value;
        attempt(changed, it.key() + "=" + value.dump());
        if (it->is_array() && !it->empty() && it->front().is_object()) {
          for (auto el = it->front().begin(); el != it->front().end(); ++el) {
            Json inner = json;
            inner[it.key()][0][el.key()] = value;
            attempt(inner, it.key() + "[0]." + el.key() + "=" + value.dump());
          }
        }
      }
    }
    for (const Json& value : hostile) attempt(value, "whole=" + value.dump());
  }
}

}  // namespace
}  // namespace quellix
