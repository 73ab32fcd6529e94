/*
 * Follows a purchase from draft to stored invoice and checks the journal entry, the stock batches,
 * the product's cost and the vendor's balance that come out of it. The running theme is that the
 * value of the batches equals the amount debited to inventory, with box quantities converted to
 * pieces and discounts taken off first. Parameterised cases cover how payments and the unpaid
 * remainder are credited. The remaining tests deal with invoice numbering and with refusals, which
 * must leave nothing behind.
 */
#include <gmock/gmock.h>

#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class PurchaseInvoiceTest : public InvoiceTest {
 protected:
  Product boxed(const std::string& name) {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = name;
    p.unit = "pcs";
    p.secondaryUnit = "box";
    // Twelve pieces make a box, so a price of 120 a box is 10 a piece in the tests below.
    p.conversionFactor = 12;
    return inventory_->createProduct(p);
  }
};

TEST_F(PurchaseInvoiceTest, TheFirstPurchaseIsNumberedOneAndBringsEachLineInAsABatch) {
  const Product p = boxed("Pencil");
  EXPECT_EQ(invoices_->getPurchaseInvoiceCount(orgId()), 0);
  // The amounts have to agree with the line and the payment: 5 boxes at 120 are 600, and 78 of tax
  // brings the total to 678.
  Invoice invoice = purchase(600, 78);
  ASSERT_EQ(invoice.invoiceNumber, "PUR-0001");
  InvoiceLine l = line(p, 5, 120, "box");
  l.batchNumber = "LOT-9";
  l.expiryDate = DateTime::local(2025, 1, 1);
  const Invoice stored = invoices_->createPurchaseInvoice(invoice, {l}, std::vector{pay(PaymentMethod::cash, 678)});

  const JournalEntry e = entry("PUR-PUR-0001");
  // The link to the journal entry must be present both on the returned invoice and on the stored
  // record.
  EXPECT_EQ(stored.journalEntryId, e.id);
  EXPECT_EQ(storedInvoice(stored.id).journalEntryId, e.id);
  EXPECT_EQ(e.narration, "Purchase Invoice #PUR-0001 - 1 item(s), Total: 678.00");
  EXPECT_EQ(e.createdByName, "System");
  EXPECT_THAT(lines(e),
              ElementsAre(Line{"Inventory", 600, 0, "Purchase - Inventory"},
                          Line{"Tax Receivable", 78, 0, "Input Tax Credit"}, Line{"Cash", 0, 678, "Payment via cash"}));

  const StockEntry batch = movement(p, StockEntryType::purchase);
  // The batch is kept in pieces: 5 boxes of 12 are 60, and 600 over 60 gives a unit cost of 10.
  // The 78 of tax has its own ledger line and does not enter the cost.
  EXPECT_DOUBLE_EQ(batch.quantity, 60);
  EXPECT_DOUBLE_EQ(batch.remainingQuantity, 60);
  EXPECT_DOUBLE_EQ(batch.unitCost, 10);
  EXPECT_DOUBLE_EQ(batch.totalValue, 600);
  // The quantity, unit and price as invoiced are kept beside the converted ones, so the supplier's
  // document can still be matched.
  EXPECT_EQ(batch.transactionUnit, "box");
  EXPECT_EQ(batch.transactionQuantity, 5);
  EXPECT_EQ(batch.transactionUnitCost, 120);
  EXPECT_EQ(batch.referenceId, "PUR-0001");
  EXPECT_EQ(batch.referenceType, "purchase");
  EXPECT_EQ(batch.batchNumber, "LOT-9");
  EXPECT_EQ(batch.expiryDate, DateTime::local(2025, 1, 1));
  EXPECT_EQ(batch.notes, "Purchase - Invoice #PUR-0001");
  EXPECT_EQ(batch.runningStock, 60);
  const Product after = product(p.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 60);
  EXPECT_DOUBLE_EQ(after.costPrice, 10);
  EXPECT_EQ(invoices_->getPurchaseInvoiceCount(orgId()), 1);
  // The next number follows from the count of stored purchases, here one.
  EXPECT_EQ(invoices_->nextPurchaseInvoiceNumber(orgId()), "PUR-0002");
}

TEST_F(PurchaseInvoiceTest, ADiscountIsSpreadOverTheLinesByValue) {
  const Product pencil = boxed("Pencil");
  const Product rice = addProduct("Rice", 0);
  const Product sample = addProduct("Sample", 0);
  // 600 and 400 of goods less 100: the pencils carry 60 of it, the rice 40, the free sample none.
  Invoice invoice = purchase(900);
  // The builder sets the subtotal to the taxable amount, so the value before the discount has to
  // be put back: 1000 less 100 gives the 900 that is charged.
  invoice.subtotal = 1000;
  invoice.discountAmount = 100;
  invoices_->createPurchaseInvoice(invoice, {line(pencil, 5, 120, "box"), line(rice, 10, 40), line(sample, 2, 0)},
                                   std::vector{pay(PaymentMethod::cash, 900)});

  const StockEntry pencils = movement(pencil, StockEntryType::purchase);
  // The pencils are 600 of the 1000, so they bear 60 of the discount: 540 over 60 pieces is 9
  // each.
  EXPECT_DOUBLE_EQ(pencils.totalValue, 540);
  EXPECT_DOUBLE_EQ(pencils.unitCost, 9);  // per pencil, 108 a box
  EXPECT_EQ(pencils.transactionUnitCost, 120);  // the supplier's price as invoiced
  // The rice bears 40 of the discount, leaving 360 for 10 units, which gives the cost of 36
  // checked below.
  EXPECT_DOUBLE_EQ(movement(rice, StockEntryType::purchase).totalValue, 360);
  // A line worth nothing takes no share, so its value stays at zero and does not go negative.
  EXPECT_DOUBLE_EQ(movement(sample, StockEntryType::purchase).totalValue, 0);
  EXPECT_DOUBLE_EQ(product(pencil.id).stockValue, 540);
  EXPECT_DOUBLE_EQ(product(pencil.id).costPrice, 9);
  EXPECT_DOUBLE_EQ(product(rice.id).costPrice, 36);
  // The debit is the discounted total, equal to the batch values of 540, 360 and 0 together.
  EXPECT_DOUBLE_EQ(lines(entry("PUR-" + invoice.invoiceNumber))[0].debit, 900);
  EXPECT_NEAR(balance("Inventory"), 900, 1e-9);
}

// Goods bought at a discount and then sold out leave nothing in stock and nothing in "Inventory",
// whichever way the stock is valued; a void takes out what the discounted purchase put in.
TEST_F(PurchaseInvoiceTest, DiscountedGoodsCostWhatInventoryWasDebited) {
  for (const InventoryValuationMethod method :
       {InventoryValuationMethod::fifo, InventoryValuationMethod::weightedAverage}) {
    // Names the valuation method in any failure, since both passes run the same assertions.
    SCOPED_TRACE(method == InventoryValuationMethod::fifo ? "fifo" : "weighted average");
    setValuation(method);
    // The ledger may not exist yet on the first pass. Later checks use the difference from this
    // figure, so one pass does not depend on what another left in the ledger.
    const double inventoryBefore = hasLedger("Inventory") ? balance("Inventory") : 0;
    // A separate product for each pass keeps batches and averages from mixing between the two
    // methods.
    const Product tea = addProduct(method == InventoryValuationMethod::fifo ? "Tea" : "Coffee", 0);
    // Goods listed at 100 are bought for 90, so each of the 10 units should cost 9.
    const auto discountedPurchase = [&] {
      Invoice invoice = purchase(90);
      invoice.subtotal = 100;
      invoice.discountAmount = 10;
      return invoices_->createPurchaseInvoice(invoice, {line(tea, 10, 10)}, std::vector{pay(PaymentMethod::cash, 90)});
    };

    const Invoice voided = discountedPurchase();
    invoices_->voidPurchaseInvoice(orgId(), voided.id);
    // The void must remove 90 and not the list value of 100, otherwise stock value would end at
    // minus 10.
    EXPECT_NEAR(product(tea.id).stockValue, 0, 1e-9);
    EXPECT_NEAR(balance("Inventory") - inventoryBefore, 0, 1e-9);

    discountedPurchase();
    Invoice cash = purchase(50);
    invoices_->createPurchaseInvoice(cash, {line(tea, 5, 10)}, std::vector{pay(PaymentMethod::cash, 50)});
    // Ten units at 9 and five at 10 make 15 units worth 140.
    EXPECT_NEAR(product(tea.id).stockValue, 140, 1e-9);
    EXPECT_NEAR(balance("Inventory") - inventoryBefore, 140, 1e-9);

    Invoice sold = sale(300);
    // Selling all 15 units must release exactly 140 under either method: by batches it is 90 plus
    // 50, by average it is 15 times 140/15.
    invoices_->createSaleInvoice(sold, {line(product(tea.id), 15, 20)}, std::nullopt, {pay(PaymentMethod::cash, 300)});
    EXPECT_NEAR(product(tea.id).currentStock, 0, 1e-9);
    EXPECT_NEAR(product(tea.id).stockValue, 0, 1e-9);
    EXPECT_NEAR(balance("Inventory") - inventoryBefore, 0, 1e-9);
  }
}

// Where the payment and the unpaid part of a purchase of 100 are credited.
struct PurchasePaymentCase {
  // Used as the suffix of the generated test name, so it must be unique and limited to letters,
  // digits and underscores.
  const char* name;
  int vendor;                                                 // 0: none, 1: with its own ledger, 2: without one
  std::optional<std::vector<PaymentAllocation>> allocations;  // ledgerId 1 stands for "Bank"
  // Expected credit lines in posting order; the inventory debit is the same for each case and is
  // added by the test.
  std::vector<PostedLine> credits;
  // Compared directly with the balance of the newly added vendor, and ignored when the case has
  // none.
  double vendorRise;
};

class PurchasePaymentTest : public PurchaseInvoiceTest, public ::testing::WithParamInterface<PurchasePaymentCase> {};

TEST_P(PurchasePaymentTest, CreditsThePayingLedgersAndTheUnpaidRemainder) {
  const PurchasePaymentCase& c = GetParam();
  const Product p = addProduct("Rice", 0);
  const int64_t bank = addPartyLedger("Bank", "Current Assets");
  std::optional<Vendor> vendor;
  if (c.vendor != 0) vendor = addVendor("Hari", c.vendor == 1);
  // The parameter is constant, so the allocations are copied before their ledger ids are filled
  // in.
  auto allocations = c.allocations;
  if (allocations) {
    for (PaymentAllocation& a : *allocations) {
      // The bank ledger is created inside the test, after the cases were built, so its real id can
      // only be put in here. Allocations without a ledger stay without one.
      if (a.ledgerId == 1) a.ledgerId = bank;
    }
  }
  Invoice invoice = purchase(100, 0, vendor ? std::optional<int64_t>(vendor->id) : std::nullopt);
  invoices_->createPurchaseInvoice(invoice, {line(p, 10, 10)}, allocations);

  std::vector<PostedLine> expected{{"Inventory", 100, 0, "Purchase - Inventory"}};
  expected.insert(expected.end(), c.credits.begin(), c.credits.end());
  // The comparison is ordered: the inventory debit first, then the payments, then any unpaid
  // remainder.
  EXPECT_THAT(lines(entry("PUR-" + invoice.invoiceNumber)), ElementsAreArray(expected));
  if (vendor) {
    EXPECT_NEAR(db().collection<Vendor>().get(vendor->id)->currentBalance, c.vendorRise, 1e-9);
  }
}

// Absent and empty allocations both leave the full 100 on credit. A payment of 40 leaves 60, while
// 99.996 and 100.004 both post as 100.00 and leave no remainder line. In the last case both
// allocations name the bank ledger, but the cheque's 30 still goes to cash.
INSTANTIATE_TEST_SUITE_P(
    Payments, PurchasePaymentTest,
    ::testing::Values(PurchasePaymentCase{"CashInFull",
                                          1,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 100, std::nullopt}},
                                          {{"Cash", 0, 100, "Payment via cash"}},
                                          0},
                      PurchasePaymentCase{"OnCreditToTheVendorsLedger",
                                          1,
                                          std::nullopt,
                                          {{"Hari (Vendor)", 0, 100, "Credit Purchase - Balance Due"}},
                                          100},
                      PurchasePaymentCase{"OnCreditWithoutAVendor",
                                          0,
                                          std::vector<PaymentAllocation>{},
                                          {{"Accounts Payable", 0, 100, "Credit Purchase - Accounts Payable"}},
                                          0},
                      PurchasePaymentCase{"VendorWithoutLedgerOwesThroughPayables",
                                          2,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 40, std::nullopt}},
                                          {{"Cash", 0, 40, "Payment via cash"},
                                           {"Accounts Payable", 0, 60, "Credit Purchase - Accounts Payable"}},
                                          60},
                      // Payments are posted in whole cents: within half a cent of the total is
                      // paid in full.
                      PurchasePaymentCase{"PaymentsRoundToWholeCentsShort",
                                          1,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 99.996, std::nullopt}},
                                          {{"Cash", 0, 100, "Payment via cash"}},
                                          0},
                      PurchasePaymentCase{"PaymentsRoundToWholeCentsOver",
                                          1,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 100.004, std::nullopt}},
                                          {{"Cash", 0, 100, "Payment via cash"}},
                                          0},
                      PurchasePaymentCase{"BankNamesItsLedgerAChequeDoesNot",
                                          0,
                                          std::vector{PaymentAllocation{PaymentMethod::bank, 70, 1},
                                                      PaymentAllocation{PaymentMethod::cheque, 30, 1}},
                                          {{"Bank", 0, 70, "Payment via bank"}, {"Cash", 0, 30, "Payment via cheque"}},
                                          0}),
    [](const ::testing::TestParamInfo<PurchasePaymentCase>& info) { return std::string(info.param.name); });

TEST_F(PurchaseInvoiceTest, ATakenNumberMovesOnAndCancelledInvoicesStillCount) {
  const Product p = addProduct("Rice", 0);
  // Two drafts held and numbered from the same count.
  Invoice first = purchase(10);
  // Nothing is stored between the two calls, so both drafts get PUR-0001.
  Invoice second = purchase(10);
  ASSERT_EQ(second.invoiceNumber, "PUR-0001");
  invoices_->createPurchaseInvoice(first, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  invoices_->createPurchaseInvoice(second, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  // The service moved the second draft to the next free number and wrote it back into the caller's
  // object. The voucher number and the stock reference must use the new number as well.
  EXPECT_EQ(second.invoiceNumber, "PUR-0002");
  EXPECT_TRUE(hasEntry("PUR-PUR-0002"));
  EXPECT_EQ(stockEntriesReferencing("PUR-0002").size(), 1u);

  invoices_->voidPurchaseInvoice(orgId(), first.id);
  // If a cancelled purchase dropped out of the count, the next number would be PUR-0002, which is
  // already taken.
  EXPECT_EQ(invoices_->getPurchaseInvoiceCount(orgId()), 2);
  EXPECT_EQ(invoices_->nextPurchaseInvoiceNumber(orgId()), "PUR-0003");

  // A number of another form is not renumbered: a duplicate is refused.
  Invoice custom = purchase(10, 0, std::nullopt, "SUP-77");
  invoices_->createPurchaseInvoice(custom, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  Invoice again = purchase(10, 0, std::nullopt, "SUP-77");
  // Only the id and contents of the draft are new here; the repeated number alone causes the
  // refusal.
  EXPECT_THROW(invoices_->createPurchaseInvoice(again, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)}),
               Error);
}

TEST_F(PurchaseInvoiceTest, RefusalsStoreNothing) {
  const Product p = addProduct("Rice", 0);
  const Vendor orphan = addVendor("Orphan");
  // Removing the ledger leaves the vendor pointing at an id that no longer exists, which sets up
  // the last case.
  db().write([&] { db().collection<Ledger>().remove(*orphan.ledgerId); });
  InvoiceLine noProduct = line(p, 1, 10);
  noProduct.productId.reset();
  InvoiceLine gone = line(p, 1, 10);
  gone.productId = 999;
  gone.productName = "Ghee";
  // Without a name the refusal falls back to the product id, so the message reads 999 where the
  // other case reads Ghee.
  InvoiceLine goneUnnamed = gone;
  goneUnnamed.productName.reset();
  struct Case {
    std::vector<InvoiceLine> lines;
    std::optional<int64_t> vendor;
    std::string message;
  };
  // The first case puts a valid line before the bad one, to show that nothing of the valid line is
  // kept. In the last, the missing vendor ledger leaves the debit of 10 without a credit, and the
  // balance check stops the entry.
  const std::vector<Case> cases{
      {{line(p, 1, 10), noProduct}, std::nullopt, "Each purchase line must reference a product."},
      {{gone}, std::nullopt, "Product 'Ghee' not found."},
      {{goneUnnamed}, std::nullopt, "Product '999' not found."},
      {{line(p, 1, 10)}, orphan.id, "Transaction is not balanced! Debit: 10.0, Credit: 0.0"},
  };
  for (const Case& c : cases) {
    // Taken afresh for each case, so a leftover record is reported against the case that caused
    // it.
    const Footprint before = footprint();
    Invoice invoice = purchase(10, 0, c.vendor);
    try {
      invoices_->createPurchaseInvoice(invoice, c.lines);
      ADD_FAILURE() << "stored: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(footprint(), before) << c.message;
    // The counts would not show a product changed in place, so its stock is checked separately.
    EXPECT_DOUBLE_EQ(product(p.id).currentStock, 0);
  }
}

}  // namespace
}  // namespace quellix::testing
