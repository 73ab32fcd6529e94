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
    p.conversionFactor = 12;
    return inventory_->createProduct(p);
  }
};

TEST_F(PurchaseInvoiceTest, TheFirstPurchaseIsNumberedOneAndBringsEachLineInAsABatch) {
  const Product p = boxed("Pencil");
  EXPECT_EQ(invoices_->getPurchaseInvoiceCount(orgId()), 0);
  Invoice invoice = purchase(600, 78);
  ASSERT_EQ(invoice.invoiceNumber, "PUR-0001");
  InvoiceLine l = line(p, 5, 120, "box");
  l.batchNumber = "LOT-9";
  l.expiryDate = DateTime::local(2025, 1, 1);
  const Invoice stored = invoices_->createPurchaseInvoice(invoice, {l}, std::vector{pay(PaymentMethod::cash, 678)});

  const JournalEntry e = entry("PUR-PUR-0001");
  EXPECT_EQ(stored.journalEntryId, e.id);
  EXPECT_EQ(storedInvoice(stored.id).journalEntryId, e.id);
  EXPECT_EQ(e.narration, "Purchase Invoice #PUR-0001 - 1 item(s), Total: 678.00");
  EXPECT_EQ(e.createdByName, "System");
  EXPECT_THAT(lines(e),
              ElementsAre(Line{"Inventory", 600, 0, "Purchase - Inventory"},
                          Line{"Tax Receivable", 78, 0, "Input Tax Credit"}, Line{"Cash", 0, 678, "Payment via cash"}));

  const StockEntry batch = movement(p, StockEntryType::purchase);
  EXPECT_DOUBLE_EQ(batch.quantity, 60);
  EXPECT_DOUBLE_EQ(batch.remainingQuantity, 60);
  EXPECT_DOUBLE_EQ(batch.unitCost, 10);
  EXPECT_DOUBLE_EQ(batch.totalValue, 600);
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
  EXPECT_EQ(invoices_->nextPurchaseInvoiceNumber(orgId()), "PUR-0002");
}

TEST_F(PurchaseInvoiceTest, ADiscountLowersTheInventoryDebitButNotTheStockValue) {
  const Product p = boxed("Pencil");
  // 10 crates are in neither unit of the product: counted one to one.
  Invoice invoice = purchase(900);
  invoice.subtotal = 1000;
  invoice.discountAmount = 100;
  invoices_->createPurchaseInvoice(invoice, {line(p, 10, 100, "crate")}, std::vector{pay(PaymentMethod::cash, 900)});

  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 1000);
  EXPECT_DOUBLE_EQ(product(p.id).currentStock, 10);
  EXPECT_DOUBLE_EQ(lines(entry("PUR-" + invoice.invoiceNumber))[0].debit, 900);
}

// Where the payment and the unpaid part of a purchase of 100 are credited.
struct PurchasePaymentCase {
  const char* name;
  int vendor;                                                 // 0: none, 1: with its own ledger, 2: without one
  std::optional<std::vector<PaymentAllocation>> allocations;  // ledgerId 1 stands for "Bank"
  std::vector<PostedLine> credits;
  double vendorRise;
};

class PurchasePaymentTest : public PurchaseInvoiceTest, public ::testing::WithParamInterface<PurchasePaymentCase> {};

TEST_P(PurchasePaymentTest, CreditsThePayingLedgersAndTheUnpaidRemainder) {
  const PurchasePaymentCase& c = GetParam();
  const Product p = addProduct("Rice", 0);
  const int64_t bank = addPartyLedger("Bank", "Current Assets");
  std::optional<Vendor> vendor;
  if (c.vendor != 0) vendor = addVendor("Hari", c.vendor == 1);
  auto allocations = c.allocations;
  if (allocations) {
    for (PaymentAllocation& a : *allocations) {
      if (a.ledgerId == 1) a.ledgerId = bank;
    }
  }
  Invoice invoice = purchase(100, 0, vendor ? std::optional<int64_t>(vendor->id) : std::nullopt);
  invoices_->createPurchaseInvoice(invoice, {line(p, 10, 10)}, allocations);

  std::vector<PostedLine> expected{{"Inventory", 100, 0, "Purchase - Inventory"}};
  expected.insert(expected.end(), c.credits.begin(), c.credits.end());
  EXPECT_THAT(lines(entry("PUR-" + invoice.invoiceNumber)), ElementsAreArray(expected));
  if (vendor) {
    EXPECT_NEAR(db().collection<Vendor>().get(vendor->id)->currentBalance, c.vendorRise, 1e-9);
  }
}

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
                      PurchasePaymentCase{"RemainderUnderToleranceIsNothing",
                                          1,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 99.996, std::nullopt}},
                                          {{"Cash", 0, 99.996, "Payment via cash"}},
                                          0},
                      PurchasePaymentCase{"OverpaidUnderToleranceIsNothing",
                                          1,
                                          std::vector{PaymentAllocation{PaymentMethod::cash, 100.004, std::nullopt}},
                                          {{"Cash", 0, 100.004, "Payment via cash"}},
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
  Invoice second = purchase(10);
  ASSERT_EQ(second.invoiceNumber, "PUR-0001");
  invoices_->createPurchaseInvoice(first, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  invoices_->createPurchaseInvoice(second, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  EXPECT_EQ(second.invoiceNumber, "PUR-0002");
  EXPECT_TRUE(hasEntry("PUR-PUR-0002"));
  EXPECT_EQ(stockEntriesReferencing("PUR-0002").size(), 1u);

  invoices_->voidPurchaseInvoice(orgId(), first.id);
  EXPECT_EQ(invoices_->getPurchaseInvoiceCount(orgId()), 2);
  EXPECT_EQ(invoices_->nextPurchaseInvoiceNumber(orgId()), "PUR-0003");

  // A number of another form is not renumbered: a duplicate is refused.
  Invoice custom = purchase(10, 0, std::nullopt, "SUP-77");
  invoices_->createPurchaseInvoice(custom, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  Invoice again = purchase(10, 0, std::nullopt, "SUP-77");
  EXPECT_THROW(invoices_->createPurchaseInvoice(again, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)}),
               Error);
}

TEST_F(PurchaseInvoiceTest, RefusalsStoreNothing) {
  const Product p = addProduct("Rice", 0);
  const Vendor orphan = addVendor("Orphan");
  db().write([&] { db().collection<Ledger>().remove(*orphan.ledgerId); });
  InvoiceLine noProduct = line(p, 1, 10);
  noProduct.productId.reset();
  InvoiceLine gone = line(p, 1, 10);
  gone.productId = 999;
  gone.productName = "Ghee";
  InvoiceLine goneUnnamed = gone;
  goneUnnamed.productName.reset();
  struct Case {
    std::vector<InvoiceLine> lines;
    std::optional<int64_t> vendor;
    std::string message;
  };
  const std::vector<Case> cases{
      {{line(p, 1, 10), noProduct}, std::nullopt, "Each purchase line must reference a product."},
      {{gone}, std::nullopt, "Product 'Ghee' not found."},
      {{goneUnnamed}, std::nullopt, "Product '999' not found."},
      {{line(p, 1, 10)}, orphan.id, "Transaction is not balanced! Debit: 10.0, Credit: 0.0"},
  };
  for (const Case& c : cases) {
    const Footprint before = footprint();
    Invoice invoice = purchase(10, 0, c.vendor);
    try {
      invoices_->createPurchaseInvoice(invoice, c.lines);
      ADD_FAILURE() << "stored: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(footprint(), before) << c.message;
    EXPECT_DOUBLE_EQ(product(p.id).currentStock, 0);
  }
}

}  // namespace
}  // namespace quellix::testing
