/*
 * Checks how a return is limited by the invoice or reference it names. A test first records a sale
 * or purchase, then pushes returns through a complete form and compares the whole
 * StockFormOutcome, sentence included. Earlier returns against the same number count towards its
 * limit, so the order of the calls within a test matters. Sales returns are matched with sales and
 * purchase returns with purchases; a number without a match on its own side limits nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/screens/inventory/purchase_return_form.h"
#include "core/screens/inventory/sales_return_form.h"
#include "stock_forms_fixture.h"

namespace quellix {
namespace {

// A return that names an invoice is held to what that invoice moved; the form refuses it with a
// sentence before anything is written.
class ReturnReferenceGuardTest : public testing::StockFormsTest {
 protected:
  // Twenty pieces of each keep the stock out of the way: the largest return tried is 6, so a
  // refusal can only stem from the reference.
  ReturnReferenceGuardTest() {
    tea_ = stock(addProduct("Tea", 90, 150), 20, 90);
    coffee_ = stock(addProduct("Coffee", 200, 320), 20, 200);
  }

  // One template serves both forms because they share these member names. Each call builds and
  // loads a new form, so it starts from the stock and the returns as they are by then.
  // refuseBeforeSave is not called, which means commitSave itself has to apply the guard.
  template <typename Form>
  StockFormOutcome returnAgainst(const Product& p, const std::string& reference, const std::string& quantity) {
    Form form(container_, l10n());
    form.load();
    form.selectProduct(optionOf(form, p.id));
    form.editQuantity(quantity);
    form.invoiceReferenceText = reference;
    return form.commitSave();
  }
  StockFormOutcome salesReturn(const Product& p, const std::string& reference, const std::string& quantity) {
    return returnAgainst<SalesReturnForm>(p, reference, quantity);
  }
  StockFormOutcome purchaseReturn(const Product& p, const std::string& reference, const std::string& quantity) {
    return returnAgainst<PurchaseReturnForm>(p, reference, quantity);
  }
  // A refusal is an error toast with close false, so the form stays open with its entries.
  static StockFormOutcome refused(const std::string& sentence) {
    return StockFormOutcome{StockFormToast{StockFormToastKind::error, sentence}, false};
  }

  // Taken once at set-up and not refreshed; returnAgainst uses only the id and picks the current
  // product from the freshly loaded form.
  Product tea_;
  Product coffee_;
};

TEST_F(ReturnReferenceGuardTest, ASaleTakesBackAtMostWhatItSold) {
  sell(tea_, 3, 150, "1718440000001");
  // Counted after the sale, so that only the refused return could change the number.
  const int64_t before = stockEntryCount();
  EXPECT_EQ(salesReturn(tea_, "1718440000001", "4"),
            refused("Cannot return 4.0 pcs of Tea against invoice 1718440000001: it sold only 3.0 pcs."));
  EXPECT_EQ(stockEntryCount(), before);
  // The blanks around the number are trimmed before the lookup. This uses 2 of the 3 pieces sold
  // and leaves 1.
  EXPECT_TRUE(salesReturn(tea_, " 1718440000001 ", "2").close);
  // Two pieces would have been fine on their own; together with the 2 already back they exceed 3,
  // and the sentence changes to name both figures.
  EXPECT_EQ(salesReturn(tea_, "1718440000001", "2"),
            refused("Cannot return 2.0 pcs of Tea against invoice 1718440000001: it sold 3.0 pcs and 2.0 pcs came "
                    "back already."));
  // Exactly the remaining piece is accepted, bringing the total to the 3 sold.
  EXPECT_TRUE(salesReturn(tea_, "1718440000001", "1").close);
  EXPECT_EQ(salesReturn(coffee_, "1718440000001", "1"), refused("Coffee is not on invoice 1718440000001."));
  // A reference that names no sale of the books is only a note.
  EXPECT_TRUE(salesReturn(tea_, "SALE-001", "5").close);
}

TEST_F(ReturnReferenceGuardTest, NothingGoesBackAgainstAVoidedInvoice) {
  const Invoice sold = sell(tea_, 3, 150, "1718440000002");
  invoices().voidSaleInvoice(orgId(), sold.id);
  const Invoice bought = buy(coffee_, 5, 200, "PUR-0001");
  invoices().voidPurchaseInvoice(orgId(), bought.id);
  const int64_t before = stockEntryCount();
  // One piece is well within the 3 sold, so the voiding alone is the reason for the refusal.
  EXPECT_EQ(salesReturn(tea_, "1718440000002", "1"),
            refused("Invoice 1718440000002 was voided; nothing can be returned against it."));
  EXPECT_EQ(purchaseReturn(coffee_, "PUR-0001", "1"),
            refused("Invoice PUR-0001 was voided; nothing can be returned against it."));
  EXPECT_EQ(stockEntryCount(), before);
}

TEST_F(ReturnReferenceGuardTest, APurchaseGoesBackAtMostWhatItBrought) {
  buy(coffee_, 5, 200, "PUR-0001");
  // With 25 pieces of coffee in stock the sixth could be delivered; it is the invoice's 5 that
  // stops it.
  EXPECT_EQ(purchaseReturn(coffee_, "PUR-0001", "6"),
            refused("Cannot return 6.0 pcs of Coffee against invoice PUR-0001: it bought only 5.0 pcs."));
  // The whole purchase may go back at once, after which even a single piece is too many.
  EXPECT_TRUE(purchaseReturn(coffee_, "PUR-0001", "5").close);
  EXPECT_EQ(purchaseReturn(coffee_, "PUR-0001", "1"),
            refused("Cannot return 1.0 pcs of Coffee against invoice PUR-0001: it bought 5.0 pcs and 5.0 pcs came "
                    "back already."));
  EXPECT_EQ(purchaseReturn(tea_, "PUR-0001", "1"), refused("Tea is not on invoice PUR-0001."));
  // A sale's number is no purchase document: it is taken as a note.
  sell(tea_, 1, 150, "1718440000003");
  // Two pieces go back although that sale moved just 1, so its quantity was not consulted.
  EXPECT_TRUE(purchaseReturn(tea_, "1718440000003", "2").close);
}

TEST_F(ReturnReferenceGuardTest, AQuickPurchaseReferenceLimitsItsReturns) {
  PurchaseRequest request;
  request.orgId = orgId();
  request.productId = tea_.id;
  request.quantity = 4;
  request.unitCost = 90;
  request.invoiceReference = "EW-77";
  // Recorded straight through the inventory service, without a purchase invoice. The guard finds
  // the entry by its reference text, and its sentences say "reference" in place of "invoice".
  inventory().recordPurchase(request);
  EXPECT_EQ(purchaseReturn(tea_, "EW-77", "5"),
            refused("Cannot return 5.0 pcs of Tea against reference EW-77: it bought only 4.0 pcs."));
  EXPECT_EQ(purchaseReturn(coffee_, "EW-77", "1"), refused("Coffee is not on reference EW-77."));
  EXPECT_TRUE(purchaseReturn(tea_, "EW-77", "4").close);
  // EW-77 is used up by now, but a return without a reference is not held to it.
  EXPECT_TRUE(purchaseReturn(tea_, "", "1").close);
}

}  // namespace
}  // namespace quellix
