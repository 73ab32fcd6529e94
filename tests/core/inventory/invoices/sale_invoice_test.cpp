/*
 * Drives `createSaleInvoice` against a real test database and checks what one sale leaves behind:
 * the invoice, its "INV-" entry, its "COGS-" entry, the stock movement, the batches and the
 * customer's balance. Each test sets up products and batches through the fixture, builds an
 * invoice with `sale`, passes lines, optional batch picks and payments to the service, then reads
 * the records back by invoice number. The invoice goes in by reference and comes back changed, so
 * tests that need its earlier number copy it first. Refusals are checked by comparing a footprint
 * taken before the call with one taken after.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class SaleInvoiceTest : public InvoiceTest {};

// The draw is worked in full: 7 units take all 5 of B1 at 10 and 2 of B2 at 12, so the cost is 74
// and not 7 times the product's cost price of 8.
TEST_F(SaleInvoiceTest, StoresTheSaleWithItsEntriesStockMovementAndNumbers) {
  setValuation(InventoryValuationMethod::fifo);
  Product p = addProduct("Tea", 8);
  addBatch(p, 5, 10, DateTime::local(2024, 3, 1), "B1");
  addBatch(p, 8, 12, DateTime::local(2024, 3, 2), "B2");
  addCustomer("Asha");
  // The stock and value checks further down are differences from this reading, so it has to be
  // taken before the sale.
  p = product(p.id);

  Invoice invoice = sale(100, 13);
  // Copied before the call, since the service may write another number into the invoice when this
  // one is taken.
  const std::string number = invoice.invoiceNumber;
  Invoice stored =
      invoices_->createSaleInvoice(invoice, {line(p, 7, 16.142857)}, std::nullopt, {pay(PaymentMethod::cash, 113)});

  EXPECT_GT(stored.id, 0);
  // The id is written back to the caller's invoice, not just to the returned copy.
  EXPECT_EQ(invoice.id, stored.id);
  EXPECT_EQ(stored.invoiceNumber, number);
  EXPECT_EQ(stored.createdAt, now());
  ASSERT_EQ(stored.items.size(), 1u);
  const JournalEntry saleEntry = entry("INV-" + number);
  EXPECT_EQ(stored.journalEntryId, saleEntry.id);
  EXPECT_EQ(storedInvoice(stored.id).journalEntryId, saleEntry.id);
  EXPECT_EQ(saleEntry.narration, "Sale Invoice #" + number + " - 1 item(s), Total: 113.00");
  EXPECT_EQ(saleEntry.date, invoice.date);
  EXPECT_EQ(saleEntry.createdByName, "System");
  // The order of lines is part of the check: the credits to sales and tax come first, then the
  // payments. 100 + 13 on the credit side meets the 113 in cash.
  EXPECT_THAT(lines(saleEntry),
              ElementsAre(Line{"Sales", 0, 100, "Sales Revenue"}, Line{"Tax Payable", 0, 13, "VAT/Tax Collected"},
                          Line{"Cash", 113, 0, "Payment via cash"}));

  // FIFO: 5 × 10 + 2 × 12.
  const JournalEntry cogs = entry("COGS-" + number);
  EXPECT_EQ(cogs.narration, "COGS for Sale Invoice #" + number + " - 74.00");
  EXPECT_THAT(lines(cogs), ElementsAre(Line{"Cost of Goods Sold", 74, 0, "Cost of Goods Sold"},
                                       Line{"Inventory", 0, 74, "Inventory Reduction"}));
  // "Tax Payable" does not exist until a taxed sale needs it, so this also checks the group in
  // which the service creates it.
  EXPECT_EQ(groupOf("Tax Payable"), "Current Liabilities");
  EXPECT_EQ(groupOf("Cost of Goods Sold"), "Expenses");

  const StockEntry movement = this->movement(p, StockEntryType::sale);
  EXPECT_DOUBLE_EQ(movement.quantity, -7);
  // One movement covers both batches, so its unit cost is the blend 74 / 7, about 10.57, which is
  // neither batch's own cost.
  EXPECT_DOUBLE_EQ(movement.unitCost, 74.0 / 7);
  EXPECT_DOUBLE_EQ(movement.totalValue, -74);
  EXPECT_EQ(movement.referenceId, number);
  EXPECT_EQ(movement.referenceType, "sale");
  EXPECT_EQ(movement.notes, "Sale - Invoice #" + number);
  EXPECT_FALSE(movement.batchNumber.has_value());
  const Product after = product(p.id);
  EXPECT_DOUBLE_EQ(after.currentStock, p.currentStock - 7);
  EXPECT_DOUBLE_EQ(after.stockValue, p.stockValue - 74);
  // Drawing batches at 10 and 12 must leave the product's own cost price as it was.
  EXPECT_DOUBLE_EQ(after.costPrice, 8);
  EXPECT_EQ(movement.runningStock, after.currentStock);
  auto batches = inventory_->getAvailableBatches(orgId(), p.id);
  // B1 is used up and no longer counts as available; what remains is B2 with 8 - 2 = 6.
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, 6);
}

// How the payment becomes the debit side of the sale entry, and what the customer then owes.
struct PaymentCase {
  // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  bool customer;                               // a named customer, else a walk-in
  bool customerLedger;                         // the customer keeps a ledger of its own
  std::vector<PaymentAllocation> allocations;  // ledgerId 1 stands for the "Bank" ledger
  std::vector<PostedLine> debits;              // after the credit to "Sales"
  // Compared with the customer's whole balance after the sale, which works because each case
  // starts with a new customer. Not read for a walk-in.
  double balanceRise;
};

// Separate from `SaleInvoiceTest` because googletest does not let TEST_F and TEST_P tests share
// one suite; deriving from it keeps the fixture's helpers.
class SalePaymentTest : public SaleInvoiceTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(SalePaymentTest, DebitsTheReceivingLedgersAndTheUnpaidRemainder) {
  const PaymentCase& c = GetParam();
  const Product p = addProduct("Soap", 0);
  const int64_t bank = addPartyLedger("Bank", "Current Assets");
  std::optional<Customer> customer;
  if (c.customer) customer = addCustomer("Asha", c.customerLedger);
  std::vector<PaymentAllocation> allocations = c.allocations;
  for (PaymentAllocation& a : allocations) {
    // The cases are built before any database exists, so they cannot know the real ledger id. An
    // allocation without a ledger compares unequal to 1 and stays empty.
    if (a.ledgerId == 1) a.ledgerId = bank;
  }

  Invoice invoice = sale(100, 0, c.customer ? "customer" : "walkin", customer ? customer->id : 0);
  invoices_->createSaleInvoice(invoice, {line(p, 1, 100)}, std::nullopt, allocations);

  std::vector<PostedLine> expected{{"Sales", 0, 100, "Sales Revenue"}};
  expected.insert(expected.end(), c.debits.begin(), c.debits.end());
  EXPECT_THAT(lines(entry("INV-" + invoice.invoiceNumber)), ElementsAreArray(expected));
  if (customer) {
    // Near rather than equal, because an amount such as 100 - 99.99 is not exactly 0.01 in
    // doubles.
    EXPECT_NEAR(db().collection<Customer>().get(customer->id)->currentBalance, c.balanceRise, 1e-9);
  }
}

// Every case sells for 100. What the payments leave open is debited to the customer's own ledger,
// or to "Accounts Receivable" if there is none: 100 - 40 = 60. The walk-in cases pay in full, as
// they have nobody to owe the rest. In the last case the 70 by UPI goes to "Cash" although it
// names the bank, and the zero allocation adds no line.
INSTANTIATE_TEST_SUITE_P(
    Payments, SalePaymentTest,
    ::testing::Values(
        PaymentCase{"CashInFull",
                    true,
                    true,
                    {{PaymentMethod::cash, 100, std::nullopt}},
                    {{"Cash", 100, 0, "Payment via cash"}},
                    0},
        PaymentCase{
            "CustomerOwesAllOnOwnLedger", true, true, {}, {{"Asha (Customer)", 100, 0, "Credit / Balance Due"}}, 100},
        PaymentCase{"CustomerWithoutLedgerOwesToReceivables",
                    true,
                    false,
                    {{PaymentMethod::cash, 40, std::nullopt}},
                    {{"Cash", 40, 0, "Payment via cash"},
                     {"Accounts Receivable", 60, 0, "Credit / Balance Due — Accounts Receivable (Asha)"}},
                    60},
        // Money is posted in whole cents: half a cent short rounds to paid, a cent short is owed.
        PaymentCase{"APaymentRoundsToWholeCents",
                    true,
                    true,
                    {{PaymentMethod::cash, 99.995, std::nullopt}},
                    {{"Cash", 100, 0, "Payment via cash"}},
                    0},
        PaymentCase{"ACentShortIsOwed",
                    true,
                    true,
                    {{PaymentMethod::cash, 99.99, std::nullopt}},
                    {{"Cash", 99.99, 0, "Payment via cash"}, {"Asha (Customer)", 0.01, 0, "Credit / Balance Due"}},
                    0.01},
        PaymentCase{"ChequeNamingABankLedger",
                    false,
                    false,
                    {{PaymentMethod::cheque, 100, 1}},
                    {{"Bank", 100, 0, "Payment via cheque"}},
                    0},
        PaymentCase{"UpiAlwaysToCashAndZeroGivesNoLine",
                    false,
                    false,
                    {{PaymentMethod::upi, 70, 1}, {PaymentMethod::bank, 0, 1}, {PaymentMethod::bank, 30, 1}},
                    {{"Cash", 70, 0, "Payment via upi"}, {"Bank", 30, 0, "Payment via bank"}},
                    0}),
    [](const ::testing::TestParamInfo<PaymentCase>& info) { return std::string(info.param.name); });

// 2 boxes of 12 and 3 loose pieces are 27 pieces, all drawn from the first batch of 30 at 1, so
// the cost is 27 and the batch at 2 is not touched.
TEST_F(SaleInvoiceTest, BoxesAndPiecesOfOneProductMakeOneDrawAndOneMovement) {
  setValuation(InventoryValuationMethod::fifo);
  Product p;
  p.orgId = orgId();
  p.name = "Pencil";
  p.sku = "PEN";
  p.unit = "pcs";
  p.secondaryUnit = "box";
  p.conversionFactor = 12;
  p.costPrice = 1;
  p = inventory_->createProduct(p);
  addBatch(p, 30, 1, DateTime::local(2024, 3, 1));
  addBatch(p, 30, 2, DateTime::local(2024, 3, 2));

  Invoice invoice = sale(270);
  invoices_->createSaleInvoice(invoice, {line(p, 2, 120, "box"), line(p, 3, 10, "pcs")}, std::nullopt,
                               {pay(PaymentMethod::cash, 270)});

  const StockEntry movement = this->movement(p, StockEntryType::sale);
  EXPECT_DOUBLE_EQ(movement.quantity, -27);
  // The transaction fields carry the first line alone, 2 boxes at its selling rate of 120, while
  // the quantity above covers both lines in pieces.
  EXPECT_EQ(movement.transactionUnit, "box");
  EXPECT_EQ(movement.transactionQuantity, 2);
  EXPECT_EQ(movement.transactionUnitCost, 120);
  EXPECT_DOUBLE_EQ(movement.totalValue, -27);
  // Stock goes below zero because the fixture's `addBatch` stores a batch without raising the
  // product's stock, which was still 0 before the sale.
  EXPECT_DOUBLE_EQ(product(p.id).currentStock, -27);
  EXPECT_EQ(entry("INV-" + invoice.invoiceNumber).narration,
            "Sale Invoice #" + invoice.invoiceNumber + " - 2 item(s), Total: 270.00");
}

TEST_F(SaleInvoiceTest, PicksOfOneBatchAddUpAndTheRestIsDrawnFromWhatThePicksLeft) {
  setValuation(InventoryValuationMethod::fifo);
  const Product p = addProduct("Rice", 5);
  const StockEntry oldest = addBatch(p, 10, 4, DateTime::local(2024, 3, 1), "OLD");
  const StockEntry picked = addBatch(p, 10, 6, DateTime::local(2024, 3, 2), "NEW");

  // 3 + 4 picked from the newer batch at the picker's cost of 7, and 5 more by FIFO.
  InvoiceService::BatchPicks picks{{p.id, {pick(picked.id, 3, 7, "NEW"), pick(picked.id, 4, 7, "NEW")}}};
  Invoice invoice = sale(120);
  invoices_->createSaleInvoice(invoice, {line(p, 3, 10), line(p, 4, 10), line(p, 5, 10)}, picks,
                               {pay(PaymentMethod::cash, 120)});

  EXPECT_DOUBLE_EQ(remaining(picked), 3);
  EXPECT_DOUBLE_EQ(remaining(oldest), 5);
  // Picked goods cost what the pick says, 7, and not the batch's own 6: 7 × 7 + 5 × 4 = 69.
  EXPECT_DOUBLE_EQ(movement(p, StockEntryType::sale).totalValue, -(7 * 7 + 5 * 4));
  EXPECT_DOUBLE_EQ(lines(entry("COGS-" + invoice.invoiceNumber))[0].debit, 69);

  // A second sale of the same picks finds the batch short and stores nothing.
  const Footprint before = footprint();
  // NEW has 10 - 7 = 3 left, so a pick of 4 fails even though OLD still holds 5: a short pick is
  // not filled up from other batches.
  InvoiceService::BatchPicks again{{p.id, {pick(picked.id, 4, 7, "NEW")}}};
  Invoice second = sale(40);
  try {
    invoices_->createSaleInvoice(second, {line(p, 4, 10)}, again, {pay(PaymentMethod::cash, 40)});
    FAIL() << "the short batch was sold";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Batch NEW no longer has sufficient stock");
  }
  EXPECT_EQ(footprint(), before);
  // A refused sale must not leave an id on the caller's invoice, as nothing was stored under it.
  EXPECT_EQ(second.id, db::kAutoIncrement);
}

TEST_F(SaleInvoiceTest, ASaleWithoutCostOrTaxPostsNoCostEntryYetCreatesTheStockLedgers) {
  const Product p = addProduct("Free sample", 0);
  // Makes sure the ledger found after the sale was created by the sale and not by the fixture.
  ASSERT_FALSE(hasLedger("Inventory"));
  Invoice invoice = sale(50);
  invoices_->createSaleInvoice(invoice, {line(p, 5, 10)}, std::nullopt, {pay(PaymentMethod::cash, 50)});

  EXPECT_FALSE(hasEntry("COGS-" + invoice.invoiceNumber));
  EXPECT_TRUE(hasLedger("Inventory"));
  EXPECT_TRUE(hasLedger("Cost of Goods Sold"));
  EXPECT_FALSE(hasLedger("Tax Payable"));
}

// The first line names a product and has a pick of 2 for it, but sells none. The pick must be
// ignored, so its batch keeps all 5.
TEST_F(SaleInvoiceTest, AProductSoldInQuantityZeroGetsNoDrawAndNoMovement) {
  setValuation(InventoryValuationMethod::fifo);
  const Product kept = addProduct("Kept", 3);
  const StockEntry batch = addBatch(kept, 5, 3, DateTime::local(2024, 3, 1), "K");
  const Product sold = addProduct("Sold", 2);
  InvoiceService::BatchPicks picks{{kept.id, {pick(batch.id, 2, 3, "K")}}};
  Invoice invoice = sale(20);
  invoices_->createSaleInvoice(invoice, {line(kept, 0, 4), line(sold, 10, 2)}, picks, {pay(PaymentMethod::cash, 20)});

  EXPECT_TRUE(movements(kept, StockEntryType::sale).empty());
  EXPECT_DOUBLE_EQ(remaining(batch), 5);
  EXPECT_DOUBLE_EQ(product(kept.id).currentStock, 0);
  for (const StockEntry& e : stockEntriesReferencing(invoice.invoiceNumber)) {
    // Dividing a value by a quantity of zero would give a unit cost that is not finite, so no
    // entry of this sale may hold one.
    EXPECT_TRUE(std::isfinite(e.unitCost));
  }
  EXPECT_DOUBLE_EQ(movement(sold, StockEntryType::sale).quantity, -10);
}

TEST_F(SaleInvoiceTest, ATakenMillisecondNumberMovesToTheNextFreeOne) {
  const Product p = addProduct("Pen", 0);
  Invoice first = sale(10, 0, "walkin", 0, "1718440000500");
  invoices_->createSaleInvoice(first, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  Invoice second = sale(10, 0, "walkin", 0, "1718440000501");
  invoices_->createSaleInvoice(second, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});

  // Both ...500 and ...501 are taken, so moving on by one is not enough and the search must
  // continue to ...502.
  Invoice clash = sale(10, 0, "walkin", 0, "1718440000500");
  const Invoice stored =
      invoices_->createSaleInvoice(clash, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  EXPECT_EQ(stored.invoiceNumber, "1718440000502");
  EXPECT_EQ(clash.invoiceNumber, "1718440000502");
  // The entry and the stock movement must carry the number finally chosen, or looking them up by
  // invoice number would miss them.
  EXPECT_TRUE(hasEntry("INV-1718440000502"));
  EXPECT_EQ(stockEntriesReferencing("1718440000502").size(), 1u);
}

TEST_F(SaleInvoiceTest, RefusalsStoreNothing) {
  const Product p = addProduct("Pen", 1);
  const Customer asha = addCustomer("Asha");
  const std::string walkIn =
      "Walk-in sales must be fully paid at the time of sale. Outstanding balance: 0.02. Either collect the full "
      "amount or assign a customer to record the balance as an account receivable.";
  struct Case {
    Invoice invoice;
    std::vector<PaymentAllocation> allocations;
    std::string message;
  };
  // The walk-in is 0.02 short with nobody to owe it. The named customer pays 0.02 too much, and no
  // line credits the excess, so debits exceed credits.
  const std::vector<Case> cases{
      {sale(100), {pay(PaymentMethod::cash, 99.98)}, walkIn},
      {sale(100, 0, "customer", asha.id),
       {pay(PaymentMethod::cash, 100.02)},
       "Transaction is not balanced! Debit: 100.02, Credit: 100.0"},
  };
  for (const Case& c : cases) {
    const Footprint before = footprint();
    // The service takes a reference it may write to and the cases are const, so each run works on
    // a copy.
    Invoice invoice = c.invoice;
    try {
      invoices_->createSaleInvoice(invoice, {line(p, 1, 100)}, std::nullopt, c.allocations);
      // Records the failure without leaving the test, so the remaining case still runs.
      ADD_FAILURE() << "stored: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(footprint(), before) << c.message;
    EXPECT_DOUBLE_EQ(product(p.id).currentStock, 0);
    EXPECT_DOUBLE_EQ(db().collection<Customer>().get(asha.id)->currentBalance, 0);
  }
}

TEST_F(SaleInvoiceTest, MissingChartRowsFailWithTheirMessagesAndUndoNewLedgers) {
  const Product p = addProduct("Pen", 1);
  // Without "Cash" a cash payment has nowhere to go; "Inventory" made on the way disappears too.
  db().write([&] { db().collection<Ledger>().remove(ledger("Cash").id); });
  Invoice invoice = sale(10);
  // The inner catch checks the message and rethrows so that EXPECT_THROW sees the error; a sale
  // that goes through fails there as well.
  EXPECT_THROW(
      {
        try {
          invoices_->createSaleInvoice(invoice, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "Cash Ledger not found");
          throw;
        }
      },
      Error);
  EXPECT_FALSE(hasLedger("Inventory"));

  // Looked up and copied before the removal, because its id is needed inside the write.
  const AccountGroup salesGroup = *accounting_->findGroupByName(orgId(), "Sales Accounts");
  db().write([&] {
    db().collection<Ledger>().remove(ledger("Sales").id);
    db().collection<AccountGroup>().remove(salesGroup.id);
  });
  Invoice second = sale(10, 0, "walkin", 0);
  try {
    // "Cash" is still missing and this walk-in pays nothing, yet the error expected is the missing
    // group: the sales ledger is resolved before the payment is judged.
    invoices_->createSaleInvoice(second, {line(p, 1, 10)}, std::nullopt, {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Sales Accounts group missing");
  }
  // Neither of the two refused sales may have left an invoice.
  EXPECT_EQ(db().collection<Invoice>().count(), 0);
}

}  // namespace
}  // namespace quellix::testing
