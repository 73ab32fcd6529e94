/*
 * Drives the stock history's view state over a real loader and database. A request such as a
 * reload, a filter or a page change only queues a load on the scheduler; running the scheduler
 * performs it and fills the rows. Tests therefore act, settle, and then look, and where they look
 * before settling they check the state in between. Rows come newest first in pages of 50, and the
 * page, filters and error are held in the history object itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formatting/org_date_formatters.h"
#include "core/formatting/org_money_formatters.h"
#include "core/inventory/inventory_fixture.h"
#include "core/screens/inventory/stock_history.h"

namespace quellix::testing {
namespace {

class StockHistoryTest : public InventoryTest {
 protected:
  // The history gets a function to load rows, the scheduler to queue on and a function that lists
  // products. Both functions call loader_ through this, so loader_ is declared first and the
  // fixture must stay where it is.
  StockHistoryTest()
      : loader_(storage_.servicePtr(), inventory_),
        history_([this](const StockHistoryQuery& query) { return loader_.load(query); }, storage_.scheduler(),
                 [this] { return loader_.products(); }) {}

  StockEntry movementOn(const Product& p, StockEntryType type, double quantity, DateTime date) {
    StockEntry e = addBatch(p, quantity, 2, date);
    // The batch is stored first and then written again under the same id with the wanted type. Its
    // unit cost is always 2, which is where the amounts in the row texts come from.
    e.type = type;
    db().write([&] { db().collection<StockEntry>().put(e); });
    return e;
  }
  // Until this runs, a queued load has not happened and the history still shows its earlier rows.
  void settle() { storage_.scheduler().runPending(); }

  StockHistoryLoader loader_;
  StockHistory history_;
};

TEST_F(StockHistoryTest, FiftyOneMovementsMakeTwoPagesAndTheSecondHoldsTheOldest) {
  const Product tea = addProduct("Tea");
  // One more than a page holds, an hour apart. The first one made, at midnight on 1 June, is the
  // oldest and so the only one left for page two.
  for (int i = 0; i < 51; ++i) movementOn(tea, StockEntryType::purchase, 1, DateTime::local(2024, 6, 1).addSeconds(i * 3600));
  history_.reload();
  EXPECT_TRUE(history_.loading());
  // The count is unknown until the first load ends, so there are no pages to offer yet.
  EXPECT_FALSE(history_.showsPagination());
  settle();
  EXPECT_EQ(history_.rows().size(), 50u);
  EXPECT_EQ(history_.totalCount(), 51);
  EXPECT_EQ(history_.pageCount(), 2);
  EXPECT_TRUE(history_.showsPagination());
  history_.goToPage(2);
  settle();
  ASSERT_EQ(history_.rows().size(), 1u);
  EXPECT_EQ(history_.rows()[0].entry.date, DateTime::local(2024, 6, 1));
}

TEST_F(StockHistoryTest, RowsGroupByDayNewestFirst) {
  const Product tea = addProduct("Tea");
  movementOn(tea, StockEntryType::purchase, 3, DateTime::local(2024, 6, 2, 9));
  // The last and the first minute of 3 June must fall into one group, while the movement of 2 June
  // gets its own.
  movementOn(tea, StockEntryType::sale, -1, DateTime::local(2024, 6, 3, 23, 59));
  movementOn(tea, StockEntryType::sale, -1, DateTime::local(2024, 6, 3, 0, 0));
  history_.reload();
  settle();
  const OrgDateFormatters dates;
  const auto groups = history_.groups(dates);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].day, "03 Jun 2024");
  // A group holds indexes into rows(), not copies, so it is valid only for the rows it was made
  // from.
  EXPECT_EQ(groups[0].rows, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(groups[1].day, "02 Jun 2024");
}

TEST_F(StockHistoryTest, FiltersResetThePageExceptWhenAChipIsRemoved) {
  const Product tea = addProduct("Tea");
  const Product rice = addProduct("Rice");
  // Odd numbers go to tea and even ones to rice, 60 each. Tea alone still fills two pages, so page
  // 2 exists with the filter on as well as off.
  for (int i = 0; i < 120; ++i) {
    movementOn(i % 2 ? tea : rice, StockEntryType::purchase, 1, DateTime::local(2024, 5, 1).addSeconds(i * 60));
  }
  history_.reload();
  settle();
  history_.selectProduct(tea);
  settle();
  EXPECT_EQ(history_.totalCount(), 60);
  history_.goToPage(2);
  settle();
  history_.selectType(StockEntryType::purchase);
  // The page goes back to 1 at once, before the queued load runs.
  EXPECT_EQ(history_.page(), 1);
  history_.goToPage(2);
  history_.removeProduct();
  settle();
  // Removing one filter leaves the page alone. Page 2 stays within reach here because the list
  // grows from 60 to 120 movements.
  EXPECT_EQ(history_.page(), 2);
  EXPECT_EQ(history_.totalCount(), 120);
  // The type filter is still set; only clearFilters drops it and returns to page 1.
  EXPECT_TRUE(history_.hasFilter());
  history_.clearFilters();
  settle();
  EXPECT_FALSE(history_.hasFilter());
  EXPECT_EQ(history_.page(), 1);
}

TEST_F(StockHistoryTest, AOneDayRangeCoversTheWholeDay) {
  const Product tea = addProduct("Tea");
  // Within the last second before the start day.
  movementOn(tea, StockEntryType::purchase, 1, DateTime::local(2024, 6, 9, 23, 59, 59).addMicroseconds(500000));
  movementOn(tea, StockEntryType::purchase, 1, DateTime::local(2024, 6, 10, 23, 59));
  movementOn(tea, StockEntryType::purchase, 1, DateTime::local(2024, 6, 11, 0, 0));
  // Setting the range queues its own load, so no reload is needed before settling. Both ends are
  // the same day, and the end has to reach past its midnight to include the movement at 23:59.
  history_.setRange(DateTime::local(2024, 6, 10), DateTime::local(2024, 6, 10));
  settle();
  EXPECT_EQ(history_.totalCount(), 2);
  EXPECT_EQ(StockHistory::rangeText(history_.range()->first, history_.range()->second, OrgDateFormatters()),
            "10 Jun - 10 Jun");
}

TEST_F(StockHistoryTest, RowTextsAndProductsNoLongerActive) {
  Product gone = addProduct("Old Stock");
  movementOn(gone, StockEntryType::sale, -3, DateTime::local(2024, 6, 1));
  // Read again after the movement, so that the update changes only isActive and writes back the
  // rest as it is stored now.
  gone = product(gone.id);
  gone.isActive = false;
  inventory_->updateProduct(gone);
  history_.reload();
  settle();
  ASSERT_EQ(history_.rows().size(), 1u);
  StockMovementRow row = history_.rows()[0];
  // Names are looked up among active products, so a movement outlives its product's name but still
  // gets a row.
  EXPECT_EQ(row.productName, "Unknown Product");
  EXPECT_EQ(row.unit, "pcs");
  EXPECT_TRUE(history_.productChoices().empty());
  EXPECT_EQ(StockHistory::quantityText(row), "-3.00 pcs");
  EXPECT_FALSE(StockHistory::isIncoming(row));
  // The amount is quantity times unit cost without the sign: 3 pieces at 2 make $6.00, although
  // the movement is outgoing.
  EXPECT_EQ(StockHistory::amountText(row, OrgMoneyFormatters("USD")), "$6.00");
  // The row is a copy, so these edits reach only the text functions and not the history. Zero is
  // neither incoming nor written with a plus sign.
  row.entry.quantity = 0;
  EXPECT_EQ(StockHistory::quantityText(row), "0.00 pcs");
  EXPECT_FALSE(StockHistory::isIncoming(row));
  row.entry.quantity = 12;
  row.entry.runningStock = 40;
  EXPECT_EQ(StockHistory::quantityText(row), "+12.00 pcs");
  EXPECT_EQ(StockHistory::balanceText(row), std::optional<std::string>("Balance: 40.00 pcs"));
  // The title follows the filters and not the rows: one row is loaded here, yet the unfiltered
  // wording is returned.
  EXPECT_EQ(history_.emptyTitle(), "No history found");
  history_.selectType(StockEntryType::damage);
  settle();
  EXPECT_TRUE(history_.rows().empty());
  EXPECT_EQ(history_.emptyTitle(), "No matches found");
}

TEST_F(StockHistoryTest, AFailedLoadKeepsThePreviousRowsBehindTheError) {
  const Product tea = addProduct("Tea");
  movementOn(tea, StockEntryType::purchase, 1, DateTime::local(2024, 6, 1));
  bool fail = false;
  // This history has its own load function, which reads the flag by reference, so the same object
  // can load once and then fail. It goes without the product list.
  StockHistory history(
      [&](const StockHistoryQuery& query) {
        if (fail) throw Error("Organization not found");
        return loader_.load(query);
      },
      storage_.scheduler());
  history.reload();
  settle();
  fail = true;
  history.selectType(StockEntryType::sale);
  settle();
  EXPECT_EQ(history.error(), std::optional<std::string>("Organization not found"));
  // The row kept is a purchase although the filter now asks for sales: after a failed load the
  // rows belong to the last load that worked.
  EXPECT_EQ(history.rows().size(), 1u);
  EXPECT_FALSE(history.loading());
}

TEST_F(StockHistoryTest, ALaterLoadSupersedesOneStillWaiting) {
  int loads = 0;
  StockHistory history(
      [&](const StockHistoryQuery& query) {
        ++loads;
        return loader_.load(query);
      },
      storage_.scheduler());
  // Both requests are made before the scheduler runs. The second takes the place of the first, so
  // the load function is called once, with the newer filter, and loading still ends.
  history.reload();
  history.selectType(StockEntryType::sale);
  settle();
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(history.loading());
}

}  // namespace
}  // namespace quellix::testing
