#include <gtest/gtest.h>

#include <variant>

#include "core/screens/orders/tracking_order_card_text.h"
#include "core/screens/orders/tracking_order_draft.h"

namespace quellix {
namespace {

TrackingOrderItem trackingItem(std::optional<std::string> name, double quantity, std::optional<std::string> note = {}) {
  return TrackingOrderItem{std::move(name), quantity, std::move(note)};
}

TEST(TrackingOrderCardTextTest, QuantitiesReadWholeOrWithOneDecimal) {
  const std::vector<std::pair<double, std::string>> cases = {
      {2, "2x "}, {1.5, "1.5x "}, {3, "3x "}, {0, "0x "}, {-2, "-2x "}, {1.25, "1.3x "}, {2.96, "3.0x "}, {1000000, "1000000x "}};
  for (const auto& [quantity, text] : cases) EXPECT_EQ(trackingQuantityText(quantity), text) << quantity;
}

TEST(TrackingOrderCardTextTest, ShowsThreeItemsAndCountsTheRest) {
  TrackingOrder order;
  order.partyName = "Sita";
  order.date = DateTime::local(2024, 6, 5, 14, 0);
  order.items = {trackingItem("Rice", 2), trackingItem(std::nullopt, 3), trackingItem("Oil", 1.5, "sunflower"),
                 trackingItem("Salt", 1), trackingItem("Tea", 1)};
  order.note = "";
  const TrackingOrderCardText card = trackingOrderCardText(order, OrgDateFormatters(DateType::AD));
  EXPECT_EQ(card.date, "Jun 05, 2024");
  EXPECT_EQ(card.statusLabel, "Pending");
  ASSERT_EQ(card.itemLines.size(), 3u);
  EXPECT_EQ(card.itemLines[0].quantity + card.itemLines[0].name, "2x Rice");
  EXPECT_EQ(card.itemLines[1].quantity, "3x ");
  EXPECT_TRUE(card.itemLines[1].name.empty()) << "an item without a name shows its quantity only";
  EXPECT_EQ(card.itemLines[2].note, "sunflower");
  EXPECT_EQ(card.moreItems, "+ 2 more items");
  EXPECT_TRUE(card.note.empty()) << "an empty note shows no box";

  order.items.resize(3);
  order.note = "Deliver before noon";
  const TrackingOrderCardText three = trackingOrderCardText(order, OrgDateFormatters(DateType::AD));
  EXPECT_TRUE(three.moreItems.empty());
  EXPECT_EQ(three.note, "Deliver before noon");

  // A Bikram Sambat organisation reads the same day in its own calendar.
  const TrackingOrderCardText bs = trackingOrderCardText(order, OrgDateFormatters(DateType::BS));
  EXPECT_NE(bs.date, three.date);
  EXPECT_NE(bs.date.find("2081"), std::string::npos) << bs.date;
}

TEST(TrackingOrderCardTextTest, StatusesFollowTheOrdersType) {
  EXPECT_EQ(trackingStatusesFor(TrackingOrderType::customer),
            (std::vector<TrackingOrderStatus>{TrackingOrderStatus::pending, TrackingOrderStatus::confirmed,
                                              TrackingOrderStatus::fulfilled, TrackingOrderStatus::cancelled}));
  EXPECT_EQ(trackingStatusesFor(TrackingOrderType::vendor),
            (std::vector<TrackingOrderStatus>{TrackingOrderStatus::wishlist, TrackingOrderStatus::ordered,
                                              TrackingOrderStatus::received}));
  const std::vector<std::tuple<TrackingOrderStatus, std::string, TrackingStatusTone>> cases = {
      {TrackingOrderStatus::pending, "Pending", TrackingStatusTone::warning},
      {TrackingOrderStatus::confirmed, "Confirmed", TrackingStatusTone::primary},
      {TrackingOrderStatus::fulfilled, "Fulfilled", TrackingStatusTone::success},
      {TrackingOrderStatus::cancelled, "Cancelled", TrackingStatusTone::error},
      {TrackingOrderStatus::wishlist, "Wishlist", TrackingStatusTone::warning},
      {TrackingOrderStatus::ordered, "Ordered", TrackingStatusTone::primary},
      {TrackingOrderStatus::received, "Received", TrackingStatusTone::success}};
  for (const auto& [status, label, tone] : cases) {
    EXPECT_EQ(trackingStatusLabel(status), label);
    EXPECT_EQ(trackingStatusTone(status), tone) << label;
  }
}

TEST(TrackingOrderDraftTest, QuantityFieldTexts) {
  EXPECT_EQ(TrackingOrderDraft::quantityFieldText(0), "");
  EXPECT_EQ(TrackingOrderDraft::quantityFieldText(2), "2.0");
  EXPECT_EQ(TrackingOrderDraft::quantityFieldText(1.5), "1.5");
  const std::vector<std::pair<std::string, double>> reads = {
      {"2", 2},      {" 1.5 ", 1.5}, {"-3", -3},  {"+2", 2},  {".5", 0.5}, {"1e3", 1000}, {"abc", 0}, {"", 0},
      {"1,5", 0},    {"2kg", 0},     {"+-2", 0},  {"nan", 0}, {"inf", 0},  {"1e400", 0},  {"--1", 0}};
  for (const auto& [text, value] : reads) EXPECT_EQ(TrackingOrderDraft::quantityOf(text), value) << "'" << text << "'";
}

TEST(TrackingOrderDraftTest, ANewBookingNeedsACustomerAndANamedItem) {
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);
  TrackingOrderDraft draft(TrackingOrderType::customer, std::nullopt, now);
  EXPECT_EQ(draft.title(), "New Customer Booking");
  EXPECT_EQ(draft.partyLabel(), "Customer Name");
  EXPECT_EQ(draft.date(), now);
  ASSERT_EQ(draft.rows().size(), 1u);
  EXPECT_TRUE(draft.rows()[0].nameText.empty());
  EXPECT_TRUE(draft.rows()[0].quantityText.empty());
  EXPECT_EQ(draft.partyNameError(""), "Required");
  EXPECT_FALSE(draft.partyNameError("  ")) << "blanks count as a name";
  EXPECT_EQ(std::get<TrackingOrderDraft::Problem>(draft.build(now)), TrackingOrderDraft::Problem::partyNameRequired);

  draft.setPartyName("Sita");
  EXPECT_EQ(std::get<TrackingOrderDraft::Problem>(draft.build(now)), TrackingOrderDraft::Problem::noNamedItem);
  const int64_t first = draft.rows()[0].key;
  draft.setItemQuantityText(first, "4");  // a quantity without a name is still dropped
  EXPECT_EQ(std::get<TrackingOrderDraft::Problem>(draft.build(now)), TrackingOrderDraft::Problem::noNamedItem);

  const int64_t second = draft.addItem();
  draft.setItemName(second, "Cake");
  draft.setItemQuantityText(second, "two");
  const int64_t third = draft.addItem();
  draft.setItemName(third, " ");
  draft.setItemQuantityText(third, "-1");
  const TrackingOrder order = std::get<TrackingOrder>(draft.build(now));
  EXPECT_EQ(order.id, db::kAutoIncrement);
  EXPECT_EQ(order.status, TrackingOrderStatus::pending);
  EXPECT_EQ(order.partyName, "Sita");
  ASSERT_EQ(order.items.size(), 2u);
  EXPECT_EQ(order.items[0].name, "Cake");
  EXPECT_EQ(order.items[0].quantity, 0) << "an unreadable quantity is stored as 0";
  EXPECT_EQ(order.items[1].name, " ");
  EXPECT_EQ(order.items[1].quantity, -1);
  EXPECT_EQ(order.note, "");
  EXPECT_EQ(order.createdAt, now);
  EXPECT_FALSE(order.syncId);
  EXPECT_FALSE(order.isDeleted);
}

TEST(TrackingOrderDraftTest, AWishlistEntryMayNameNoVendor) {
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);
  TrackingOrderDraft draft(TrackingOrderType::vendor, std::nullopt, now);
  EXPECT_EQ(draft.title(), "Add to Wishlist");
  EXPECT_EQ(draft.partyLabel(), "Vendor Name (Optional)");
  EXPECT_FALSE(draft.partyNameError(""));
  draft.setItemName(draft.rows()[0].key, "Flour");
  const TrackingOrder order = std::get<TrackingOrder>(draft.build(now));
  EXPECT_EQ(order.partyName, "");
  EXPECT_EQ(order.type, TrackingOrderType::vendor);
  EXPECT_EQ(order.status, TrackingOrderStatus::wishlist);
}

TEST(TrackingOrderDraftTest, EditingKeepsTheOrdersIdentityAndItemNotes) {
  TrackingOrder stored;
  stored.id = 42;
  stored.type = TrackingOrderType::vendor;
  stored.partyName = "Supplier";
  stored.date = DateTime::local(2024, 5, 1);
  stored.status = TrackingOrderStatus::ordered;
  stored.items = {trackingItem("Rice", 2, "basmati"), trackingItem("Oil", 1.5), trackingItem("Salt", 3, "iodised")};
  stored.createdAt = DateTime::local(2024, 5, 1, 9, 0);
  stored.syncId = "11111111-2222-4333-8444-555555555555";
  stored.orgId = "org-a";
  stored.note = "weekly";
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);

  TrackingOrderDraft draft(TrackingOrderType::vendor, stored, now);
  EXPECT_EQ(draft.title(), "Edit Wishlist Item");
  EXPECT_EQ(draft.partyName(), "Supplier");
  EXPECT_EQ(draft.note(), "weekly");
  EXPECT_EQ(draft.date(), stored.date);
  ASSERT_EQ(draft.rows().size(), 3u);
  EXPECT_EQ(draft.rows()[0].quantityText, "2.0");
  EXPECT_EQ(draft.rows()[1].quantityText, "1.5");

  // Removing the middle row leaves the others with their own texts.
  draft.removeItem(draft.rows()[1].key);
  ASSERT_EQ(draft.rows().size(), 2u);
  EXPECT_EQ(draft.rows()[0].nameText, "Rice");
  EXPECT_EQ(draft.rows()[1].nameText, "Salt");
  EXPECT_EQ(draft.rows()[1].quantityText, "3.0");
  draft.setItemName(draft.rows()[0].key, "Brown rice");
  draft.setItemQuantityText(draft.rows()[1].key, "4.5");

  const TrackingOrder order = std::get<TrackingOrder>(draft.build(now));
  EXPECT_EQ(order.id, 42);
  EXPECT_EQ(order.status, TrackingOrderStatus::ordered);
  EXPECT_EQ(order.createdAt, stored.createdAt);
  EXPECT_EQ(order.syncId, stored.syncId);
  EXPECT_EQ(order.orgId, "org-a");
  ASSERT_EQ(order.items.size(), 2u);
  EXPECT_EQ(order.items[0].name, "Brown rice");
  EXPECT_EQ(order.items[0].quantity, 2);
  EXPECT_EQ(order.items[0].note, "basmati");
  EXPECT_EQ(order.items[1].quantity, 4.5);
  EXPECT_EQ(order.items[1].note, "iodised");

  // Every row may go; the save then has nothing to store.
  for (const int64_t key : {draft.rows()[0].key, draft.rows()[1].key}) draft.removeItem(key);
  EXPECT_TRUE(draft.rows().empty());
  EXPECT_EQ(std::get<TrackingOrderDraft::Problem>(draft.build(now)), TrackingOrderDraft::Problem::noNamedItem);
}

}  // namespace
}  // namespace quellix
