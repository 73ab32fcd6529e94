/*
 * Covers purchase drafts at three levels: the test for a single draft being empty, the copying of
 * the state value, and the notifier that moves drafts between one active slot and a list of held
 * ones. Building a draft leaves the state alone; it changes when the draft is handed to a call
 * that holds, activates or restores it. Each notifier test starts on its own books, with nothing
 * active and nothing held. Vendor ids act as tags that show where a draft ended up after a move.
 */
#include <gtest/gtest.h>

#include "purchase_books_fixture.h"

namespace quellix {
namespace {

using testing::PurchaseBooks;

// The default credit mode is content in itself, so this draft is not empty even when vendorId is
// absent, and holding it parks it. No vendor is added to the books here, so the ids need not match
// a record.
PurchaseInvoiceDraft draftForVendor(PurchaseInvoiceDraftNotifier& drafts, std::optional<int64_t> vendorId,
                                    std::string mode = "credit") {
  return drafts.createNewDraft(DateTime::local(2024, 6, 1), {}, std::nullopt, std::nullopt, std::move(mode), 0,
                               vendorId);
}

// Each argument is at its blank value except the date, which does not count as content: cash mode,
// no lines, no discount, no vendor.
PurchaseInvoiceDraft emptyDraft(PurchaseInvoiceDraftNotifier& drafts) {
  return drafts.createNewDraft(DateTime::local(2024, 6, 1), {}, std::nullopt, std::nullopt, "cash", 0, std::nullopt);
}

TEST(PurchaseInvoiceDraftEmptinessTest, OnlyContentCountsNeverTheDates) {
  struct Case {
    const char* name;
    void (*change)(PurchaseInvoiceDraft&);
    bool empty;
  };
  // Amounts are compared with a small tolerance rather than with zero: a discount of 0.0001 is
  // still empty, one of 0.01 is not. Notes of spaces alone count as none, while a line counts even
  // when nothing in it is filled.
  const Case cases[] = {
      {"blank", [](PurchaseInvoiceDraft&) {}, true},
      {"dates only", [](PurchaseInvoiceDraft& d) { d.invoiceDate = DateTime::local(2020, 1, 1); }, true},
      {"blank notes", [](PurchaseInvoiceDraft& d) { d.notes = "   "; }, true},
      {"tiny discount", [](PurchaseInvoiceDraft& d) { d.discount = 0.0001; }, true},
      {"tiny paid amount", [](PurchaseInvoiceDraft& d) { d.paidAmount = 0.00005; }, true},
      {"vendor", [](PurchaseInvoiceDraft& d) { d.vendorId = 4; }, false},
      {"discount", [](PurchaseInvoiceDraft& d) { d.discount = 0.01; }, false},
      {"notes", [](PurchaseInvoiceDraft& d) { d.notes = "call back"; }, false},
      {"credit mode", [](PurchaseInvoiceDraft& d) { d.paymentMode = "credit"; }, false},
      {"paid amount", [](PurchaseInvoiceDraft& d) { d.paidAmount = 5; }, false},
      {"a line", [](PurchaseInvoiceDraft& d) { d.lines.push_back({}); }, false},
  };
  for (const Case& c : cases) {
    PurchaseInvoiceDraft draft;
    c.change(draft);
    EXPECT_EQ(draft.isEffectivelyEmpty(), c.empty) << c.name;
  }
}

// An absent argument means "keep", so passing nullopt cannot clear the active draft; that takes
// the separate flag, which wins even when a draft is passed with it. For the held list, an empty
// vector is a given value and replaces the old list.
TEST(PurchaseInvoiceDraftStateTest, CopyWithKeepsWhatIsNotGivenAndClearingWins) {
  PurchaseInvoiceDraft a;
  a.id = "a";
  PurchaseInvoiceDraft b;
  b.id = "b";
  const PurchaseInvoiceDraftState state{a, {b}};
  EXPECT_EQ(state.copyWith(), state);
  EXPECT_EQ(state.copyWith(b).activeDraft->id, "b");
  EXPECT_EQ(state.copyWith(b).heldDrafts.size(), 1u);
  EXPECT_FALSE(state.copyWith(b, true).activeDraft.has_value());
  EXPECT_TRUE(state.copyWith(std::nullopt, false, std::vector<PurchaseInvoiceDraft>{}).heldDrafts.empty());
}

TEST(PurchaseInvoiceDraftNotifierTest, NewDraftsHaveTheirOwnIdAndTimeAndChangeNothing) {
  PurchaseBooks books;
  PurchaseInvoiceDraft first = emptyDraft(books.drafts());
  PurchaseInvoiceDraft second = emptyDraft(books.drafts());
  EXPECT_EQ(first.id.size(), 36u);
  EXPECT_NE(first.id, second.id);
  // The creation time comes from the storage's clock, not from the invoice date passed in.
  EXPECT_EQ(first.createdAt, books.storage().clock().now());
  EXPECT_EQ(books.draftState(), PurchaseInvoiceDraftState{});
}

TEST(PurchaseInvoiceDraftNotifierTest, HoldingParksContentAndLeavesAnEmptyDraftActive) {
  PurchaseBooks books;
  PurchaseInvoiceDraftNotifier& drafts = books.drafts();
  drafts.holdDraft(draftForVendor(drafts, 7));
  drafts.holdDraft(draftForVendor(drafts, std::nullopt));  // a credit purchase without a vendor
  ASSERT_EQ(books.draftState().heldDrafts.size(), 2u);
  EXPECT_EQ(books.draftState().heldDrafts[0].vendorId, 7);
  EXPECT_FALSE(books.draftState().activeDraft);

  // Holding an empty draft adds nothing to the list but makes that draft the active one, whereas
  // the two holds above left the active slot free.
  const PurchaseInvoiceDraft empty = emptyDraft(drafts);
  drafts.holdDraft(empty);
  EXPECT_EQ(books.draftState().heldDrafts.size(), 2u);
  EXPECT_EQ(books.draftState().activeDraft, empty);

  // The empty draft from the step above is still active, so it has to go before the next call can
  // find nothing to hold.
  drafts.clearActiveDraft();
  drafts.holdActiveDraft();  // nothing active: nothing happens
  EXPECT_EQ(books.draftState().heldDrafts.size(), 2u);
  EXPECT_FALSE(books.draftState().activeDraft);
}

TEST(PurchaseInvoiceDraftNotifierTest, RestoringSwapsTheFormInUnlessItIsBlank) {
  PurchaseBooks books;
  PurchaseInvoiceDraftNotifier& drafts = books.drafts();
  drafts.holdDraft(draftForVendor(drafts, 1));
  drafts.holdDraft(draftForVendor(drafts, 2));
  drafts.holdDraft(draftForVendor(drafts, 3));

  // The second argument is what the form holds at that moment. Starting from held vendors 1, 2, 3,
  // taking index 0 makes 1 active and leaves 2, 3.
  drafts.restoreHeldDraft(0, emptyDraft(drafts));  // a blank form: the list shrinks
  EXPECT_EQ(books.draftState().activeDraft->vendorId, 1);
  ASSERT_EQ(books.draftState().heldDrafts.size(), 2u);

  // Index 1 of 2, 3 is vendor 3. It leaves the list before 9 is appended, which gives 2, 9 and
  // keeps the length at two.
  drafts.restoreHeldDraft(1, draftForVendor(drafts, 9));  // a form with content moves to the end
  EXPECT_EQ(books.draftState().activeDraft->vendorId, 3);
  ASSERT_EQ(books.draftState().heldDrafts.size(), 2u);
  EXPECT_EQ(books.draftState().heldDrafts[0].vendorId, 2);
  EXPECT_EQ(books.draftState().heldDrafts[1].vendorId, 9);

  // With two drafts held, index 2 is one past the end. Both calls are then ignored as a whole: the
  // active draft stays and the form for vendor 5 is not parked either.
  const PurchaseInvoiceDraftState before = books.draftState();
  drafts.restoreHeldDraft(2, draftForVendor(drafts, 5));
  drafts.discardHeldDraft(2);
  EXPECT_EQ(books.draftState(), before);

  drafts.discardHeldDraft(0);
  ASSERT_EQ(books.draftState().heldDrafts.size(), 1u);
  EXPECT_EQ(books.draftState().heldDrafts[0].vendorId, 9);
  EXPECT_EQ(books.draftState().activeDraft->vendorId, 3);  // discarding keeps the active draft
}

TEST(PurchaseInvoiceDraftNotifierTest, DraftsBelongToTheBooksOfOneUser) {
  PurchaseBooks books;
  PurchaseInvoiceDraftNotifier& drafts = books.drafts();
  drafts.holdDraft(draftForVendor(drafts, 1));
  drafts.setActiveDraft(draftForVendor(drafts, 2));

  books.storage().service().init(std::string("user-1"));  // the same books again: nothing changes
  EXPECT_EQ(books.draftState().heldDrafts.size(), 1u);
  EXPECT_TRUE(books.draftState().activeDraft);

  // Another user's books start with neither an active nor a held draft, so both parts of the state
  // are dropped, not just the active one.
  books.storage().service().init(std::string("user-2"));
  EXPECT_EQ(books.draftState(), PurchaseInvoiceDraftState{});
  // The notifier keeps working over the new books.
  books.drafts().holdDraft(draftForVendor(books.drafts(), 4));
  EXPECT_EQ(books.draftState().heldDrafts.size(), 1u);
}

}  // namespace
}  // namespace quellix
