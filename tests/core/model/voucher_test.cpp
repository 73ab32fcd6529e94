/*
 * Checks how a Voucher is read from JSON, stored and searched. In JSON the type is the forgiving
 * field, reading as a receipt when it is missing or unknown, while a bad id, amount or date throws
 * Error. The store tests share a fixture that opens a new database for each test; one overwrites
 * the type column with raw SQL to see how odd values read, the other runs the filter for a list of
 * one voucher type with a search text.
 */
#include "core/model/voucher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quellix {
namespace {

// Parsed anew on each call, so a case can change its own copy. The type is payment on purpose: a
// receipt read from a changed copy then comes from the fallback and not from the text.
Json minimalVoucher() {
  return parseJson(R"({"id":7,"orgId":"o-1","voucherNumber":"RV-1","type":"payment",
                       "date":"2024-01-01T00:00:00.000","amount":150,"mainLedgerId":1,"oppositeLedgerId":2,
                       "createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000"})");
}

TEST(VoucherJsonTest, IdIsRequiredAndTypeNeverFails) {
  const Voucher v = Voucher::fromJson(minimalVoucher());
  EXPECT_EQ(v.id, 7);
  EXPECT_EQ(v.type, VoucherType::payment);
  // The text holds the integer 150, which is accepted as a double.
  EXPECT_EQ(v.amount, 150.0);
  EXPECT_FALSE(v.isCancelled);
  const Json out = v.toJson();
  EXPECT_EQ(out.begin().key(), "id");
  EXPECT_EQ(out["type"], "payment");
  // Optional values that are not set are still written, as null.
  for (const char* key : {"referenceNumber", "notes", "journalEntryId"}) EXPECT_TRUE(out[key].is_null()) << key;

  // Neither a wrong case, an unknown name nor a value that is no string throws: the type falls
  // back to receipt.
  for (const Json& type : {Json("Payment"), Json("transfer"), Json(nullptr), Json(2), Json::array()}) {
    Json json = minimalVoucher();
    json["type"] = type;
    EXPECT_EQ(Voucher::fromJson(json).type, VoucherType::receipt) << type.dump();
  }
  Json noType = minimalVoucher();
  noType.erase("type");
  EXPECT_EQ(Voucher::fromJson(noType).type, VoucherType::receipt);

  // Unlike a tracking order, a voucher without an id is refused instead of getting a placeholder.
  Json noId = minimalVoucher();
  noId.erase("id");
  EXPECT_THROW(Voucher::fromJson(noId), Error);
  // Ids must be integers, so 7.0 and 3.0 fail although they are whole, and 9223372036854775808 is
  // one more than int64_t can hold. isCancelled may be left out, as above, but a 0 does not pass
  // for false.
  const struct {
    const char* key;
    Json value;
  } bad[] = {{"id", nullptr},         {"id", 7.0},        {"id", parseJson("9223372036854775808")},
             {"mainLedgerId", 3.0},   {"amount", "150"},  {"amount", nullptr},
             {"journalEntryId", 1.5}, {"isCancelled", 0}, {"notes", 5},
             {"updatedAt", "late"}};
  for (const auto& b : bad) {
    Json json = minimalVoucher();
    json[b.key] = b.value;
    EXPECT_THROW(Voucher::fromJson(json), Error) << b.key << " " << b.value.dump();
  }
}

class VoucherStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = db::Database::open((dir_ / "v.db").string(), {Voucher::schema()}, nullptr); }

  // The day sets the date that the list is sorted by: a higher day comes earlier in a descending
  // list.
  Voucher voucher(const std::string& number, VoucherType type, int day) {
    Voucher v;
    v.orgId = "o-1";
    v.voucherNumber = number;
    v.type = type;
    v.date = v.createdAt = v.updatedAt = DateTime::local(2024, 1, day);
    v.amount = 100;
    v.mainLedgerId = 1;
    v.oppositeLedgerId = 2;
    return v;
  }
  // Keeps the order of the vouchers, so comparing its result checks the sorting as well as the
  // selection.
  std::vector<std::string> numbers(const std::vector<Voucher>& vouchers) {
    std::vector<std::string> out;
    for (const auto& v : vouchers) out.push_back(v.voucherNumber);
    return out;
  }

  // Members are destroyed in reverse order, so db_ is released while dir_ still exists. Keep them
  // in this order.
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

// The type is stored as its position: positions the enumeration lacks read as a receipt.
TEST_F(VoucherStoreTest, StoredTypeByteReadsByPosition) {
  auto vouchers = db_->collection<Voucher>();
  Voucher v = voucher("CV-1", VoucherType::contra, 1);
  db_->write([&] { vouchers.put(v); });
  // Reading the single property gives the name of the type, not the number in the column.
  EXPECT_EQ(vouchers.readProperty(v.id, 2), "contra");

  // 0, 1 and 2 are the known positions and 3 is the first one past them. The text 'contra' also
  // reads as a receipt, since a name is not a position.
  const struct {
    const char* stored;
    VoucherType reads;
  } cases[] = {{"0", VoucherType::receipt},       {"1", VoucherType::payment},   {"2", VoucherType::contra},
               {"3", VoucherType::receipt},       {"255", VoucherType::receipt}, {"NULL", VoucherType::receipt},
               {"'contra'", VoucherType::receipt}};
  for (const auto& c : cases) {
    db_->exec(std::string("UPDATE \"Voucher\" SET \"type\" = ") + c.stored);
    EXPECT_EQ(vouchers.get(v.id)->type, c.reads) << c.stored;
  }
}

TEST_F(VoucherStoreTest, ListOfOneTypeWithSearch) {
  auto vouchers = db_->collection<Voucher>();
  Voucher a = voucher("RV-0001", VoucherType::receipt, 1);
  Voucher b = voucher("RV-0002", VoucherType::receipt, 2);
  b.referenceNumber = "CHQ-77";
  Voucher c = voucher("RV-0003", VoucherType::receipt, 3);
  c.notes = "Advance from Ram";
  c.isCancelled = true;
  Voucher d = voucher("PV-0004", VoucherType::payment, 4);
  Voucher e = voucher("RV-0005", VoucherType::receipt, 5);
  e.notes = "Cheque deposit";
  db_->write([&] {
    for (Voucher* v : {&a, &b, &c, &d, &e}) vouchers.put(*v);
  });
  // The group puts brackets around the three alternatives. Without it, a match in the notes alone
  // could let in a voucher of another type or a cancelled one. isCancelledEqualTo without a value
  // keeps the vouchers that are not cancelled.
  const auto list = [&](const std::string& text) {
    return numbers(vouchers.filter()
                       .orgIdEqualTo("o-1")
                       .isCancelledEqualTo()
                       .typeEqualTo(VoucherType::receipt)
                       .group([&](VoucherQuery& q) {
                         q.voucherNumberContains(text).or_().referenceNumberContains(text).or_().notesContains(text);
                       })
                       .sortByDateDesc()
                       .findAll());
  };
  // The text matches the numbers of a, b, c and e whatever the case. The cancelled c drops out,
  // and the rest come newest first: days 5, 2 and 1.
  EXPECT_EQ(list("rv-"), (std::vector<std::string>{"RV-0005", "RV-0002", "RV-0001"}));
  // Found through the reference number CHQ-77; "Cheque deposit" does not contain these letters in
  // a row.
  EXPECT_EQ(list("chq"), std::vector<std::string>{"RV-0002"});
  EXPECT_EQ(list("CHEQUE"), std::vector<std::string>{"RV-0005"});
  EXPECT_EQ(list("ram"), std::vector<std::string>{});  // voided
  EXPECT_EQ(vouchers.filter().typeEqualTo(VoucherType::payment).count(), 1);
  // Equality on the organization respects case, unlike the text search.
  EXPECT_EQ(vouchers.filter().orgIdEqualTo("O-1").count(), 0);
}

}  // namespace
}  // namespace quellix
