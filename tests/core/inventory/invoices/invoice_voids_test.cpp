/*
 * Exercises the voiding of sales and purchases against a stock of ten units bought in one batch.
 * Each test stores documents through the service, voids one, and compares the reversal entries,
 * stock movements, party balances and invoice status with the figures of the original. Refusals
 * are checked by their messages and by record counts that must not move. A repository wrapper lets
 * another action run between two reads of the same void, to show that the checks are made again
 * within the transaction.
 */
#include <functional>

#include <gmock/gmock.h>

#include "core/inventory/invoices/prior_period_exception.h"
#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

using ::testing::ElementsAre;

// Runs `meanwhile` once, right after the `fireOnRead`-th read of an invoice: another action's
// writes landing between a void's first checks and its own writes.
class InterleavingRepository final : public InvoiceRepository {
 public:
  explicit InterleavingRepository(std::shared_ptr<InvoiceRepository> inner) : inner_(std::move(inner)) {}
  std::optional<Invoice> getById(int64_t id) override {
    // The invoice is read before the hook runs, so the caller gets the state from before the other
    // action and carries on with an outdated copy.
    std::optional<Invoice> found = inner_->getById(id);
    // Reads are counted only while a hook is armed. The exchange empties the hook before calling
    // it, so it cannot fire a second time, even if the action itself reads through this
    // repository.
    if (meanwhile && ++reads_ == fireOnRead) std::exchange(meanwhile, nullptr)();
    return found;
  }
  Subscription watchSaleByOrg(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) override {
    return inner_->watchSaleByOrg(orgId, std::move(onList));
  }
  Subscription watchPurchaseByOrg(const std::string& orgId, std::function<void(std::vector<Invoice>)> onList) override {
    return inner_->watchPurchaseByOrg(orgId, std::move(onList));
  }
  int64_t countPurchaseByOrg(const std::string& orgId) override { return inner_->countPurchaseByOrg(orgId); }

  // Arms the hook, counting reads from now on.
  void arm(int onRead, std::function<void()> action) {
    reads_ = 0;
    fireOnRead = onRead;
    meanwhile = std::move(action);
  }

 private:
  std::shared_ptr<InvoiceRepository> inner_;
  std::function<void()> meanwhile;
  int fireOnRead = 1;
  int reads_ = 0;
};

class InvoiceVoidTest : public InvoiceTest {
 protected:
  // A FIFO organisation with 10 of "Tea" bought at 4 on PUR-0001.
  InvoiceVoidTest() {
    // The method is set before any stock exists, so the purchase and each later sale are valued
    // the same way.
    setValuation(InventoryValuationMethod::fifo);
    tea_ = addProduct("Tea", 4);
    bought_ = purchase(40);
    // The service writes the id back into the invoice it is given, so tests can void the purchase
    // through this member.
    invoices_->createPurchaseInvoice(bought_, {line(tea_, 10, 4)}, std::vector{pay(PaymentMethod::cash, 40)});
  }

  Invoice sell(double quantity, double price, std::vector<PaymentAllocation> allocations,
               const std::optional<Customer>& customer = std::nullopt) {
    // The total comes from quantity and price, and whatever the allocations leave uncovered is
    // owed by the customer. Three at 10 with 10 in cash leaves 20 due.
    Invoice invoice = sale(quantity * price, 0, customer ? "customer" : "walkin", customer ? customer->id : 0);
    return invoices_->createSaleInvoice(invoice, {line(tea_, quantity, price)}, std::nullopt, std::move(allocations));
  }
  double customerBalance(const Customer& c) { return db().collection<Customer>().get(c.id)->currentBalance; }
  double vendorBalance(const Vendor& v) { return db().collection<Vendor>().get(v.id)->currentBalance; }

  // A copy taken before the purchase, good for its id, name and unit; current stock has to be read
  // again with product().
  Product tea_;
  Invoice bought_;
};

TEST_F(InvoiceVoidTest, ASaleVoidMirrorsItsEntriesAndBringsTheGoodsBackAtTheirAverageCost) {
  const Customer asha = addCustomer("Asha");
  // Revenue is 30, of which 10 is cash and 20 goes to Asha's own ledger. The cost is 3 units at 4,
  // so 12 moves out of inventory.
  const Invoice sold = sell(3, 10, {pay(PaymentMethod::cash, 10)}, asha);
  // Moving the clock lets the date checks tell the void's time from the sale's. It has to stay
  // within the same month, because the void is made without the prior-period flag.
  storage_.clock().advanceMilliseconds(2 * 3600 * 1000);
  invoices_->voidSaleInvoice(orgId(), sold.id);

  EXPECT_EQ(storedInvoice(sold.id).status, InvoiceStatus::cancelled);
  EXPECT_EQ(storedInvoice(sold.id).updatedAt, now());
  const JournalEntry voidSale = entry("VOID-INV-" + sold.invoiceNumber);
  EXPECT_EQ(voidSale.date, now());
  EXPECT_EQ(voidSale.narration, "Void Sale: Reversing Invoice #" + sold.invoiceNumber);
  // Each line keeps its ledger and amount but changes sides: the 30 of sales is now a debit,
  // matched by credits of 10 to cash and 20 to the customer.
  EXPECT_THAT(lines(voidSale),
              ElementsAre(Line{"Sales", 30, 0, "Void: Sales Revenue"}, Line{"Cash", 0, 10, "Void: Payment via cash"},
                          Line{"Asha (Customer)", 0, 20, "Void: Credit / Balance Due"}));
  EXPECT_THAT(lines(entry("VOID-COGS-" + sold.invoiceNumber)),
              ElementsAre(Line{"Cost of Goods Sold", 0, 12, "Void: Cost of Goods Sold"},
                          Line{"Inventory", 12, 0, "Void: Inventory Reduction"}));
  EXPECT_EQ(entry("VOID-COGS-" + sold.invoiceNumber).narration, "Void COGS: Reversing Invoice #" + sold.invoiceNumber);

  const auto back = stockEntriesReferencing("VOID-" + sold.invoiceNumber);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].type, StockEntryType::adjustment);
  EXPECT_EQ(back[0].referenceType, "void_sale");
  EXPECT_DOUBLE_EQ(back[0].quantity, 3);
  // The goods return as a new batch that can be sold from, rather than being put back into the old
  // one. With 7 left in the purchase batch and 3 here, stock is again 10, worth 40.
  EXPECT_DOUBLE_EQ(back[0].remainingQuantity, 3);
  EXPECT_DOUBLE_EQ(back[0].unitCost, 4);
  EXPECT_DOUBLE_EQ(back[0].totalValue, 12);
  EXPECT_EQ(back[0].notes, "Voiding Sale Invoice #" + sold.invoiceNumber);
  EXPECT_EQ(back[0].date, now());
  EXPECT_DOUBLE_EQ(product(tea_.id).currentStock, 10);
  EXPECT_DOUBLE_EQ(product(tea_.id).stockValue, 40);
  EXPECT_EQ(back[0].runningStock, 10);
  // The batch the sale drew from stays drawn.
  EXPECT_DOUBLE_EQ(stockEntriesReferencing(bought_.invoiceNumber)[0].remainingQuantity, 7);

  // The stored customer balance and the ledger's are compared with each other first, so they
  // cannot drift apart unnoticed, and then with zero.
  EXPECT_DOUBLE_EQ(customerBalance(asha), balance("Asha (Customer)"));
  EXPECT_NEAR(customerBalance(asha), 0, 1e-9);

  try {
    invoices_->voidSaleInvoice(orgId(), sold.id);
    // FAIL returns from the test, so it is reached only if the second void goes through. Catching
    // by hand allows the message to be checked.
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invoice is already cancelled.");
  }
}

TEST_F(InvoiceVoidTest, ASaleOnSharedReceivablesTakesTheUnpaidPartOffTheCustomer) {
  const Customer walkUp = addCustomer("Bina", false);
  // This customer has no ledger of its own. Of the 100 sold, 30 is paid, so 70 is owed through the
  // shared receivables and also kept on the customer; the void must clear both.
  const Invoice sold = sell(2, 50, {pay(PaymentMethod::cash, 30)}, walkUp);
  ASSERT_DOUBLE_EQ(customerBalance(walkUp), 70);
  invoices_->voidSaleInvoice(orgId(), sold.id);
  EXPECT_NEAR(customerBalance(walkUp), 0, 1e-9);
  EXPECT_NEAR(balance("Accounts Receivable"), 0, 1e-9);
}

TEST_F(InvoiceVoidTest, ASaleWithoutCostIsVoidedWithoutACostReversal) {
  // With a cost of zero the sale has no cost of goods to reverse, so the void is expected to post
  // the revenue reversal alone.
  const Product sample = addProduct("Sample", 0);
  Invoice invoice = sale(5);
  invoices_->createSaleInvoice(invoice, {line(sample, 1, 5)}, std::nullopt, {pay(PaymentMethod::cash, 5)});
  invoices_->voidSaleInvoice(orgId(), invoice.id);
  EXPECT_TRUE(hasEntry("VOID-INV-" + invoice.invoiceNumber));
  EXPECT_FALSE(hasEntry("VOID-COGS-" + invoice.invoiceNumber));
}

TEST_F(InvoiceVoidTest, AnInvoiceOfAnEarlierMonthNeedsTheConfirmation) {
  Invoice invoice = sale(10);
  // The sale and the void attempt are fifteen minutes apart but on either side of a month's end,
  // which shows that the calendar month decides and not the time elapsed.
  invoice.date = DateTime::local(2024, 5, 31, 23, 50);
  invoices_->createSaleInvoice(invoice, {line(tea_, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  storage_.clock().set(DateTime::local(2024, 6, 1, 0, 5));

  try {
    invoices_->voidSaleInvoice(orgId(), invoice.id);
    FAIL();
  } catch (const PriorPeriodException& e) {
    const std::string message =
        "Invoice #" + invoice.invoiceNumber +
        " is from 5/2024, a prior period. Voiding it will add a reversal entry dated today (6/2024), which may "
        "affect your period reports. Call voidSaleInvoice with forcePriorPeriod: true to proceed.";
    EXPECT_EQ(e.message(), message);
    EXPECT_EQ(e.what(), "PriorPeriodException: " + message);
  }
  // The refusal must leave the invoice as it was, so that the same void can be repeated with
  // confirmation.
  EXPECT_EQ(storedInvoice(invoice.id).status, InvoiceStatus::paid);

  // The third argument confirms the prior period. The reversal is dated at the time of the void,
  // not at the sale's date in May.
  invoices_->voidSaleInvoice(orgId(), invoice.id, true);
  EXPECT_EQ(storedInvoice(invoice.id).status, InvoiceStatus::cancelled);
  EXPECT_EQ(entry("VOID-INV-" + invoice.invoiceNumber).date, DateTime::local(2024, 6, 1, 0, 5));

  // The purchase void names its own method, and refuses on the period before looking at stock.
  sell(2, 10, {pay(PaymentMethod::cash, 20)});
  // Both reasons to refuse now apply: the purchase is from an earlier month and 2 of its 10 units
  // are sold. Getting the period exception proves which check comes first.
  storage_.clock().set(DateTime::local(2024, 8, 2));
  try {
    invoices_->voidPurchaseInvoice(orgId(), bought_.id);
    FAIL();
  } catch (const PriorPeriodException& e) {
    EXPECT_THAT(e.message(), ::testing::HasSubstr("(8/2024)"));
    EXPECT_THAT(e.message(), ::testing::EndsWith("Call voidPurchaseInvoice with forcePriorPeriod: true to proceed."));
  }
}

TEST_F(InvoiceVoidTest, APurchaseWhoseGoodsWereSoldCannotBeVoided) {
  sell(2, 10, {pay(PaymentMethod::cash, 20)});
  // Taken after the sale, so the comparison measures the refused void alone.
  const Footprint before = footprint();
  try {
    invoices_->voidPurchaseInvoice(orgId(), bought_.id);
    FAIL();
  } catch (const StockAlreadyConsumedException& e) {
    EXPECT_STREQ(e.what(),
                 "StockAlreadyConsumedException: Invoice #PUR-0001 — 2.0 of 10.0 units already consumed in sales.");
    EXPECT_EQ(e.invoiceNumber(), "PUR-0001");
    EXPECT_DOUBLE_EQ(e.total(), 10);
    // Consumption is the purchased quantity less what remains in its batch: 10 less 8 gives 2.
    EXPECT_DOUBLE_EQ(e.consumed(), 2);
  }
  EXPECT_EQ(footprint(), before);
  EXPECT_EQ(storedInvoice(bought_.id).status, InvoiceStatus::confirmed);
}

TEST_F(InvoiceVoidTest, APurchaseDrawnOnlyByRoundingIsVoidedInFull) {
  Invoice invoice = sale(1);
  // The high price makes the tiny quantity come to a total of exactly 1, matching the payment. The
  // batch is left with 9.9995, a difference small enough for the void to ignore.
  invoices_->createSaleInvoice(invoice, {line(tea_, 0.0005, 2000)}, std::nullopt, {pay(PaymentMethod::cash, 1)});
  invoices_->voidPurchaseInvoice(orgId(), bought_.id);

  EXPECT_DOUBLE_EQ(stockEntriesReferencing("PUR-0001")[0].remainingQuantity, 0);
  const auto out = stockEntriesReferencing("VOID-PUR-0001");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].referenceType, "void_purchase");
  // The void takes out the full 10 units worth 40, not the 9.9995 that remained, so that stock
  // agrees with the ledger reversal.
  EXPECT_DOUBLE_EQ(out[0].quantity, -10);
  EXPECT_DOUBLE_EQ(out[0].remainingQuantity, 0);
  EXPECT_DOUBLE_EQ(out[0].totalValue, -40);
  // The sale's 0.0005 is not added back: 10 in, 0.0005 sold and 10 voided leaves stock just below
  // zero.
  EXPECT_NEAR(product(tea_.id).currentStock, -0.0005, 1e-12);
  // The voucher number joins a void prefix to the whole invoice number, and that number starts
  // with PUR itself, hence the repetition.
  EXPECT_THAT(lines(entry("VOID-PUR-PUR-0001")), ElementsAre(Line{"Inventory", 0, 40, "Void: Purchase - Inventory"},
                                                             Line{"Cash", 40, 0, "Void: Payment via cash"}));
  EXPECT_EQ(entry("VOID-PUR-PUR-0001").narration, "Void Purchase: Reversing Invoice #PUR-0001");
}

TEST_F(InvoiceVoidTest, APurchaseVoidBringsTheVendorBack) {
  const Vendor withLedger = addVendor("Hari");
  const Vendor withoutLedger = addVendor("Gita", false);
  Invoice fromHari = purchase(100, 0, withLedger.id);
  // Without an allocations argument the whole purchase is on credit, so Hari is owed 100. Gita is
  // paid 20 of 50 and is owed 30.
  invoices_->createPurchaseInvoice(fromHari, {line(tea_, 10, 10)});
  Invoice fromGita = purchase(50, 0, withoutLedger.id);
  invoices_->createPurchaseInvoice(fromGita, {line(tea_, 5, 10)}, std::vector{pay(PaymentMethod::cash, 20)});
  ASSERT_DOUBLE_EQ(vendorBalance(withLedger), 100);
  ASSERT_DOUBLE_EQ(vendorBalance(withoutLedger), 30);

  invoices_->voidPurchaseInvoice(orgId(), fromHari.id);
  invoices_->voidPurchaseInvoice(orgId(), fromGita.id);
  // A vendor's balance is positive when money is owed to it, while its ledger shows the same debt
  // as a negative balance, so the sign is turned before comparing.
  EXPECT_NEAR(vendorBalance(withLedger), -balance("Hari (Vendor)"), 1e-9);
  EXPECT_NEAR(vendorBalance(withLedger), 0, 1e-9);
  EXPECT_NEAR(vendorBalance(withoutLedger), 0, 1e-9);
  EXPECT_NEAR(balance("Accounts Payable"), 0, 1e-9);
  // The first purchase had no vendor: voiding it touches none.
  invoices_->voidPurchaseInvoice(orgId(), bought_.id);
  EXPECT_NEAR(vendorBalance(withLedger), 0, 1e-9);
}

TEST_F(InvoiceVoidTest, RefusalsNameWhatIsWrong) {
  const Invoice sold = sell(1, 10, {pay(PaymentMethod::cash, 10)});
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // An invoice of another organisation gives the same message as an unknown id, so the caller
  // cannot tell that it exists. The last two cases pass a real invoice of the wrong type to each
  // method.
  const std::vector<Case> cases{
      {[&] { invoices_->voidSaleInvoice(orgId(), 9999); }, "Invoice not found."},
      {[&] { invoices_->voidSaleInvoice("other-org", sold.id); }, "Invoice not found."},
      {[&] { invoices_->voidSaleInvoice(orgId(), bought_.id); }, "Only sale invoices can be voided with this method."},
      {[&] { invoices_->voidPurchaseInvoice(orgId(), sold.id); },
       "Only purchase invoices can be voided with this method."},
  };
  // One snapshot serves the whole loop, so a record left behind by any of the cases would show in
  // the final comparison.
  const Footprint before = footprint();
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "voided: " << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(footprint(), before);
}

TEST_F(InvoiceVoidTest, TheChecksAreRepeatedInsideTheTransaction) {
  auto interleaving = std::make_shared<InterleavingRepository>(invoiceRepository_);
  // Only this service reads through the wrapper. The fixture's own service, used inside the hooks,
  // goes to the plain repository, so its reads are not counted.
  InvoiceService service(storage_.servicePtr(), accounting_, inventory_, interleaving, auth_);
  const Invoice sold = sell(1, 10, {pay(PaymentMethod::cash, 10)});

  // Voided by another click between the checks and the transaction.
  interleaving->arm(1, [&] { invoices_->voidSaleInvoice(orgId(), sold.id); });
  try {
    service.voidSaleInvoice(orgId(), sold.id);
    ADD_FAILURE() << "voided twice";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invoice is already cancelled.");
  }
  // The single entry is the one posted by the hook's void; a second would mean the sale had been
  // reversed twice.
  EXPECT_EQ(db().collection<JournalEntry>().filter().voucherNumberEqualTo("VOID-INV-" + sold.invoiceNumber).count(), 1);

  // Sold from after the first consumption check: the void's second look refuses it, and its
  // transaction (which the sale here joined) stores nothing.
  const Product milk = addProduct("Milk", 2);
  Invoice bought = purchase(10);
  invoices_->createPurchaseInvoice(bought, {line(milk, 5, 2)}, std::vector{pay(PaymentMethod::cash, 10)});
  const Footprint beforeSecond = footprint();
  // Firing on the second read lets the first consumption check see an untouched batch before the
  // sale is made.
  interleaving->arm(2, [&] {
    Invoice invoice = sale(3);
    invoices_->createSaleInvoice(invoice, {line(milk, 1, 3)}, std::nullopt, {pay(PaymentMethod::cash, 3)});
  });
  EXPECT_THROW(service.voidPurchaseInvoice(orgId(), bought.id), StockAlreadyConsumedException);
  EXPECT_EQ(storedInvoice(bought.id).status, InvoiceStatus::confirmed);
  EXPECT_FALSE(hasEntry("VOID-PUR-" + bought.invoiceNumber));
  // The snapshot predates the hook's sale too, so equal counts show that the sale's own records
  // were rolled back along with the void.
  EXPECT_EQ(footprint(), beforeSecond);
}

}  // namespace
}  // namespace quellix::testing
