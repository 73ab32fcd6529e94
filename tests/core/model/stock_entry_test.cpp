#include <gtest/gtest.h>

#include "core/model/stock_entry.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

const DateTime kStockDay = DateTime::local(2024, 3, 1, 10);

StockEntry entry(int64_t productId, StockEntryType type, double quantity, double remaining, DateTime date = kStockDay) {
  StockEntry e;
  e.orgId = "o";
  e.productId = productId;
  e.type = type;
  e.quantity = quantity;
  e.remainingQuantity = remaining;
  e.unitCost = 10;
  e.totalValue = quantity * 10;
  e.date = date;
  e.createdAt = date;
  return e;
}

const char* kMinimalStockEntry = R"({"orgId":"o","productId":3,"type":"sale","date":"2024-03-01T10:00:00.000",
                           "createdAt":"2024-03-01T10:00:00.000"})";

class StockEntryTest : public ::testing::Test {
 protected:
  StockEntryTest() : db_(db::Database::open((dir_ / "s.db").string(), {StockEntry::schema()}, nullptr)) {}
  std::vector<int64_t> ids(const StockEntryQuery& q) {
    std::vector<int64_t> out;
    for (const StockEntry& e : q.findAll()) out.push_back(e.id);
    return out;
  }
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
  db::Collection<StockEntry> entries_ = db_->collection<StockEntry>();
};

TEST(StockEntryJsonTest, DefaultsKeyOrderAndFailures) {
  const StockEntry e = StockEntry::fromJson(parseJson(kMinimalStockEntry));
  EXPECT_EQ(e.id, db::kAutoIncrement);
  EXPECT_EQ(e.type, StockEntryType::sale);
  EXPECT_EQ(e.quantity, 0.0);
  EXPECT_EQ(e.remainingQuantity, 0.0);
  EXPECT_EQ(e.unitCost, 0.0);
  EXPECT_EQ(e.totalValue, 0.0);
  EXPECT_EQ(e.expiryDate, std::nullopt);

  Json withQuantity = parseJson(kMinimalStockEntry);
  withQuantity["quantity"] = 12;
  EXPECT_EQ(StockEntry::fromJson(withQuantity).quantity, 12.0);

  const Json json = entry(1, StockEntryType::purchase, 5, 5).toJson();
  std::string keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys += it.key() + (it->is_null() ? "=null " : " ");
  EXPECT_EQ(keys,
            "id orgId productId type quantity remainingQuantity unitCost totalValue transactionUnit=null "
            "transactionQuantity=null transactionUnitCost=null runningStock=null runningStockValue=null "
            "referenceId=null referenceType=null batchNumber=null expiryDate=null manufacturingDate=null date "
            "journalEntryId=null notes=null createdAt drawnBatches=null ");
  EXPECT_EQ(json["type"], "purchase");

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"quantity", "12"},
             {"id", 5.0},
             {"type", "Sale"},
             {"productId", 3.0},
             {"productId", nullptr},
             {"journalEntryId", 1.5},
             {"expiryDate", "31/12/2024"},
             {"notes", false}};
  for (const auto& b : bad) {
    Json j = parseJson(kMinimalStockEntry);
    j[b.key] = b.value;
    EXPECT_THROW(StockEntry::fromJson(j), Error) << b.key;
  }
}

TEST_F(StockEntryTest, StoredTypeNamesAreExact) {
  StockEntry a = entry(1, StockEntryType::returnIn, 2, 2);
  StockEntry b = entry(1, StockEntryType::sale, -1, 0);
  StockEntry fresh;
  fresh.orgId = "o";
  db_->write([&] {
    entries_.put(a);
    entries_.put(b);
    entries_.put(fresh);
  });
  EXPECT_EQ(entries_.get(fresh.id)->remainingQuantity, 0.0);
  db_->exec("UPDATE \"StockEntry\" SET \"type\" = 'ReturnIn' WHERE id = " + std::to_string(a.id));
  db_->exec("UPDATE \"StockEntry\" SET \"type\" = NULL, \"orgId\" = NULL WHERE id = " + std::to_string(b.id));
  EXPECT_EQ(entries_.get(a.id)->type, StockEntryType::openingStock);
  EXPECT_EQ(entries_.get(b.id)->type, StockEntryType::openingStock);
  EXPECT_EQ(entries_.get(b.id)->orgId, "");
}

TEST_F(StockEntryTest, BatchesAndExpiringStockHoldStockStillThere) {
  StockEntry oldBatch = entry(1, StockEntryType::purchase, 10, 4, kStockDay.addDays(-2));
  StockEntry newBatch = entry(1, StockEntryType::openingStock, 5, 5, kStockDay.addDays(-5).addDays(4));
  StockEntry drawn = entry(1, StockEntryType::purchase, 8, 0);
  StockEntry sale = entry(1, StockEntryType::sale, -6, 0);
  StockEntry increase = entry(1, StockEntryType::adjustment, 3, 0);
  StockEntry tiny = entry(1, StockEntryType::purchase, 1, 0.000005);
  StockEntry otherProduct = entry(2, StockEntryType::purchase, 1, 1);
  oldBatch.expiryDate = kStockDay.addDays(20);
  drawn.expiryDate = kStockDay.addDays(3);  // sold out: must raise no expiry alert
  db_->write([&] {
    for (StockEntry* e : {&oldBatch, &newBatch, &drawn, &sale, &increase, &tiny, &otherProduct}) entries_.put(*e);
  });
  EXPECT_EQ(ids(entries_.filter().availableBatches("o", 1)), (std::vector<int64_t>{oldBatch.id, newBatch.id}));
  EXPECT_EQ(ids(entries_.filter().expiringStock("o")), (std::vector<int64_t>{oldBatch.id}));
  EXPECT_EQ(entries_.filter().productIdEqualTo(1).quantityGreaterThan().count(), 5);
  EXPECT_EQ(entries_.filter().orgIdEqualTo("o").referenceIdEqualTo("x").count(), 0);
}

TEST_F(StockEntryTest, HistoryBoundsAndPages) {
  const DateTime start = DateTime::local(2024, 3, 1);
  const DateTime end = DateTime::local(2024, 3, 31);
  StockEntry atStart = entry(1, StockEntryType::purchase, 1, 1, start);
  StockEntry lastDay = entry(1, StockEntryType::sale, -1, 0, end.addSeconds(23 * 3600 + 59 * 60));
  StockEntry before = entry(1, StockEntryType::sale, -1, 0, start.addSeconds(-2));
  StockEntry after = entry(1, StockEntryType::sale, -1, 0, end.addDays(1));
  StockEntry otherType = entry(1, StockEntryType::adjustment, 1, 0, start.addDays(3));
  db_->write([&] {
    for (StockEntry* e : {&atStart, &lastDay, &before, &after, &otherType}) entries_.put(*e);
  });
  StockHistoryFilter filter{"o", 1, std::nullopt, start, end};
  EXPECT_EQ(ids(entries_.filter().history(filter).historyPage(1)),
            (std::vector<int64_t>{lastDay.id, otherType.id, atStart.id}));
  filter.type = StockEntryType::sale;
  EXPECT_EQ(entries_.filter().history(filter).count(), 1);
  // The strict conditions themselves leave out an entry dated exactly at the bound.
  EXPECT_EQ(entries_.filter().dateGreaterThan(start).dateLessThan(end.addDays(1)).count(), 2);
  EXPECT_EQ(entries_.filter().dateLessThan(start).count(), 1);

  db_->write([&] {
    for (int i = 0; i < 60; ++i) {
      StockEntry e = entry(3, StockEntryType::sale, -1, 0, start.addSeconds(i));
      entries_.put(e);
    }
  });
  const StockHistoryFilter product3{"o", 3, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(entries_.filter().history(product3).historyPage(1).findAll().size(), 50u);
  const auto second = entries_.filter().history(product3).historyPage(2).findAll();
  ASSERT_EQ(second.size(), 10u);
  EXPECT_EQ(second.back().date, start);
}

}  // namespace
}  // namespace quellix
