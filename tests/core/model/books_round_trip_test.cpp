// Every record of the books and of identity, fully populated, must survive the backup form and
// the store unchanged: fromJson -> toJson gives the input, and put -> get -> toJson gives it again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/model/account_group.h"
#include "core/model/employee.h"
#include "core/model/expense.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/note.h"
#include "core/model/payroll_entry.h"
#include "core/model/team_member.h"
#include "core/model/user_profile.h"
#include "core/model/voucher.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

template <typename T>
std::string storedForm(db::Database& db, const Json& json) {
  T record = T::fromJson(json);
  EXPECT_EQ(record.toJson().dump(), json.dump()) << "fromJson/toJson";
  auto collection = db.collection<T>();
  db.write([&] { collection.put(record); });
  const auto stored = collection.get(record.id);
  if (!stored) return "(not stored)";
  return stored->toJson().dump();
}

struct RoundTripCase {
  const char* record;
  const char* json;
  std::function<std::string(db::Database&, const Json&)> roundTrip;
};

const RoundTripCase kRoundTripCases[] = {
    {"UserProfile",
     R"({"userId":"u-1","name":"Asha","email":"asha@example.com","avatarPath":"/a.png","role":"viewer",
         "pinHash":"h$1","isPinEnabled":true,"pinLength":6,"recoveryCodeHash":"r$1",
         "recoveryCodeCreated":"2024-03-05T10:20:30.123456","recoveryCodeUsed":true,"recoveryAttempts":3,
         "recoveryLockoutUntil":"2024-03-05T10:35:30.000"})",
     storedForm<UserProfile>},
    {"TeamMember",
     R"({"teamMemberId":"t-1","organizationId":"o-1","name":"Bikash","avatarPath":"/b.png","pinHash":"h$2",
         "pinLength":4,"role":"admin","isActive":false,"createdAt":"2023-12-31T23:59:59.999",
         "lastLoginAt":"2024-01-01T00:00:00.000001"})",
     storedForm<TeamMember>},
    {"Note",
     R"({"id":12,"orgId":"o-1","content":"Call the supplier","date":"2024-02-29T08:00:00.000",
         "colorValue":4294967295,"isPinned":true,"createdAt":"2024-02-29T08:00:00.000",
         "updatedAt":"2024-02-29T09:00:00.500","syncId":"s-1","syncStatus":0,"isDeleted":true})",
     storedForm<Note>},
    {"AccountGroup", R"({"id":3,"orgId":"o-1","name":"Accounts Receivable","type":"income","parentGroupId":1,
                        "isSystemGroup":true})",
     storedForm<AccountGroup>},
    {"Ledger",
     R"({"id":9,"orgId":"o-1","name":"Bank","groupId":3,"openingBalance":1500.25,"currentBalance":-250.5,
         "bankName":"Everest","accountNumber":"0012","isSystemLedger":true,"notes":"main account",
         "updatedAt":"2024-04-01T12:00:00.000"})",
     storedForm<Ledger>},
    {"JournalEntry",
     R"({"id":40,"orgId":"o-1","date":"2024-04-01T00:00:00.000","voucherNumber":"JV-0001","narration":"Opening",
         "totalAmount":1200.75,"lines":[{"ledgerId":9,"debit":1200.75,"credit":0.0,"description":"Bank"},
         {"ledgerId":null,"debit":0.0,"credit":1200.75,"description":null}],
         "createdAt":"2024-04-01T10:00:00.000","updatedAt":"2024-04-02T10:00:00.000123",
         "createdById":"u-1","createdByName":"Asha"})",
     storedForm<JournalEntry>},
    {"Voucher",
     R"({"id":7,"orgId":"o-1","voucherNumber":"CV-0002","type":"contra","date":"2024-04-03T00:00:00.000",
         "amount":300.5,"mainLedgerId":9,"oppositeLedgerId":10,"referenceNumber":"CHQ-88","notes":"to bank",
         "journalEntryId":41,"isCancelled":true,"createdAt":"2024-04-03T10:00:00.000",
         "updatedAt":"2024-04-03T11:00:00.000"})",
     storedForm<Voucher>},
    {"Expense",
     R"({"id":5,"orgId":"o-1","expenseNumber":"EXP-0005","date":"2024-04-04T00:00:00.000","amount":100.0,
         "expenseLedgerId":20,"paymentLedgerId":9,"taxAmount":13.0,"payeeName":"NEA","referenceNumber":"B-1",
         "notes":"electricity","journalEntryId":42,"isCancelled":true,"createdAt":"2024-04-04T10:00:00.000",
         "updatedAt":"2024-04-04T10:00:00.000"})",
     storedForm<Expense>},
    {"Employee",
     R"({"id":2,"orgId":"o-1","name":"Chandra","contactNumber":"9800000000","email":"c@example.com",
         "address":"Pokhara","joinDate":"2022-07-17T00:00:00.000","jobTitle":"Cashier","baseSalary":25000.5,
         "isActive":false,"createdAt":"2022-07-17T09:00:00.000","updatedAt":"2024-01-01T09:00:00.000"})",
     storedForm<Employee>},
    {"PayrollEntry",
     R"({"id":15,"orgId":"o-1","employeeId":2,"date":"2024-04-30T00:00:00.000","salaryMonth":"2024-04",
         "grossSalary":25000.5,"deductedTax":250.0,"otherDeductions":100.25,"netAmount":24650.25,
         "paymentLedgerId":9,"journalEntryId":43,"notes":"April","createdAt":"2024-04-30T10:00:00.000",
         "updatedAt":"2024-04-30T10:00:00.000"})",
     storedForm<PayrollEntry>},
};

TEST(BooksRoundTripTest, EveryRecordFullyPopulatedKeepsItsText) {
  testing::TempDir dir;
  auto db = db::Database::open(
      (dir / "books.db").string(),
      {UserProfile::schema(), AccountGroup::schema(), Ledger::schema(), JournalEntry::schema(), Note::schema(),
       TeamMember::schema(), Expense::schema(), Voucher::schema(), Employee::schema(), PayrollEntry::schema()},
      nullptr);
  for (const RoundTripCase& c : kRoundTripCases) {
    const Json json = parseJson(c.json);
    EXPECT_EQ(c.roundTrip(*db, json), json.dump()) << c.record;
  }
}

}  // namespace
}  // namespace quellix
