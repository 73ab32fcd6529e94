#include <limits>

#include "inventory_fixture.h"

namespace quellix::testing {
namespace {

class StockPurchasesTest : public InventoryTest {
 protected:
  PurchaseRequest purchase(const Product& p, double quantity, double unitCost) {
    PurchaseRequest r;
    r.orgId = orgId();
    r.productId = p.id;
    r.quantity = quantity;
    r.unitCost = unitCost;
    return r;
  }
  Product boxed(const std::string& sku = "PEN") {
    Product p;
    p.orgId = orgId();
    p.sku = sku;
    p.name = "Pen";
    p.secondaryUnit = std::string("box");
    p.conversionFactor = 12;
    return inventory_->createProduct(p);
  }
};

TEST_F(StockPurchasesTest, PurchaseInTheSecondaryUnitIsStoredInBaseUnits) {
  AuthUser account;
  account.id = "acct-1";
  account.email = std::string("ram@shop.np");
  auth_->setUser(account);
  const Product pen = boxed();
  PurchaseRequest r = purchase(pen, 2, 240);
  r.transactionUnit = std::string("box");
  r.invoiceReference = std::string("SUP-9");
  r.batchNumber = std::string("LOT-1");
  r.expiryDate = DateTime::local(2025, 1, 1);
  inventory_->recordPurchase(r);

  const StockEntry e = movement(pen, StockEntryType::purchase);
  EXPECT_DOUBLE_EQ(e.quantity, 24);
  EXPECT_DOUBLE_EQ(e.remainingQuantity, 24);
  EXPECT_DOUBLE_EQ(e.unitCost, 20);
  EXPECT_DOUBLE_EQ(e.totalValue, 480);
  EXPECT_EQ(e.transactionUnit, "box");
  EXPECT_EQ(e.transactionQuantity, 2);
  EXPECT_EQ(e.transactionUnitCost, 240);
  EXPECT_EQ(e.runningStock, 24);
  EXPECT_EQ(e.runningStockValue, 480);
  EXPECT_EQ(e.referenceId, "SUP-9");
  EXPECT_EQ(e.referenceType, "purchase");
  EXPECT_EQ(e.batchNumber, "LOT-1");
  EXPECT_EQ(e.date, now());

  const JournalEntry j = entryStartingWith("PUR-");
  EXPECT_EQ(j.voucherNumber, "PUR-" + std::to_string(now().millisecondsSinceEpoch()));
  EXPECT_EQ(j.narration, "Purchase: Pen - 2.0 box (24.00 pcs)");
  EXPECT_DOUBLE_EQ(j.totalAmount, 480);
  EXPECT_EQ(j.createdById, "acct-1");
  EXPECT_EQ(j.createdByName, "ram");
  EXPECT_EQ(e.journalEntryId, j.id);
  EXPECT_EQ(lines(j), (std::vector<Line>{{"Inventory", 480, 0, "Purchase: Pen"}, {"Cash", 0, 480, "Cash purchase"}}));
  EXPECT_DOUBLE_EQ(balance("Inventory"), 480);
  EXPECT_DOUBLE_EQ(balance("Cash"), -480);
  EXPECT_EQ(groupOf("Inventory"), "Current Assets");

  const Product after = product(pen.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 24);
  EXPECT_DOUBLE_EQ(after.stockValue, 480);
  EXPECT_DOUBLE_EQ(after.costPrice, 20);
}

TEST_F(StockPurchasesTest, UnitsAndFactorsThatDoNotConvert) {
  struct Case {
    std::optional<std::string> unit;
    std::optional<double> factor;
    double quantity;
    std::string narration;
  };
  const Case cases[] = {
      {std::nullopt, 12.0, 3, "Purchase: Pen - 3.0 pcs"},
      {std::string("pcs"), 12.0, 2.5, "Purchase: Pen - 2.5 pcs"},
      {std::string("crate"), 12.0, 2, "Purchase: Pen - 2.0 crate (2.00 pcs)"},  // neither unit: factor 1
      {std::string("box"), 0.0, 2, "Purchase: Pen - 2.0 box (2.00 pcs)"},      // a factor of 0 counts as unset
      {std::string("box"), -4.0, 2, "Purchase: Pen - 2.0 box (2.00 pcs)"},
      {std::string("box"), std::nullopt, 2, "Purchase: Pen - 2.0 box (2.00 pcs)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Product pen = boxed("PEN-" + std::to_string(n++));
    pen.conversionFactor = c.factor;
    inventory_->updateProduct(pen);
    PurchaseRequest r = purchase(pen, c.quantity, 6);
    r.transactionUnit = c.unit;
    inventory_->recordPurchase(r);
    const StockEntry e = movement(pen, StockEntryType::purchase);
    EXPECT_DOUBLE_EQ(e.quantity, c.quantity) << c.narration;
    EXPECT_DOUBLE_EQ(e.unitCost, 6) << c.narration;
    EXPECT_EQ(e.transactionUnit, c.unit.value_or("pcs"));
    EXPECT_EQ(db().collection<JournalEntry>().get(*e.journalEntryId)->narration, c.narration);
  }
}

TEST_F(StockPurchasesTest, CostPriceFollowsTheValuationMethod) {
  struct Case {
    InventoryValuationMethod method;
    double stock, value, quantity, unitCost, costPrice;
  };
  const Case cases[] = {
      {InventoryValuationMethod::weightedAverage, 10, 100, 10, 14, 12},
      {InventoryValuationMethod::fifo, 10, 100, 10, 14, 14},
      {InventoryValuationMethod::weightedAverage, -5, -50, 5, 12, 12},  // back to 0: the new cost
  };
  int n = 0;
  for (const Case& c : cases) {
    setValuation(c.method);
    const Product p = addProduct("P" + std::to_string(n++), 10, c.stock, c.value);
    inventory_->recordPurchase(purchase(p, c.quantity, c.unitCost));
    const Product after = product(p.id);
    EXPECT_DOUBLE_EQ(after.costPrice, c.costPrice);
    EXPECT_DOUBLE_EQ(after.currentStock, c.stock + c.quantity);
    EXPECT_DOUBLE_EQ(after.stockValue, c.value + c.quantity * c.unitCost);
    EXPECT_EQ(after.syncStatus, p.syncStatus);
  }
}

TEST_F(StockPurchasesTest, CreditPurchasesRaiseWhatIsOwedToTheVendor) {
  const Product p = addProduct("Oil");
  const Vendor own = addVendor("Hari Traders");
  const Vendor bare = addVendor("No Ledger", false);

  PurchaseRequest r = purchase(p, 2, 50);
  r.vendorId = own.id;
  inventory_->recordPurchase(r);
  EXPECT_DOUBLE_EQ(db().collection<Vendor>().get(own.id)->currentBalance, 100);
  EXPECT_DOUBLE_EQ(db().collection<Ledger>().get(*own.ledgerId)->currentBalance, -100);
  EXPECT_EQ(db().collection<Vendor>().get(own.id)->updatedAt, now());

  storage_.clock().advanceMilliseconds(5);
  r.vendorId = bare.id;
  inventory_->recordPurchase(r);
  EXPECT_DOUBLE_EQ(db().collection<Vendor>().get(bare.id)->currentBalance, 100);
  EXPECT_DOUBLE_EQ(balance("Accounts Payable"), -100);
  EXPECT_EQ(groupOf("Accounts Payable"), "Current Liabilities");

  storage_.clock().advanceMilliseconds(5);
  r.vendorId = 4242;  // no such vendor: Accounts Payable, and no vendor moves
  inventory_->recordPurchase(r);
  EXPECT_DOUBLE_EQ(balance("Accounts Payable"), -200);
  std::vector<std::string> descriptions;
  for (const JournalEntry& e : entries()) descriptions.push_back(*e.lines[1].description);
  EXPECT_EQ(descriptions, (std::vector<std::string>{"Purchase on credit from Hari Traders",
                                                    "Purchase on credit from No Ledger",
                                                    "Purchase on credit from Vendor #4242"}));
  EXPECT_DOUBLE_EQ(balance("Cash"), 0);
}

TEST_F(StockPurchasesTest, VendorWhoseLedgerIsGoneFailsBeforeAnythingIsStored) {
  const Product p = addProduct("Oil");
  const Vendor v = addVendor("Gone");
  db().write([&] { db().collection<Ledger>().remove(*v.ledgerId); });
  PurchaseRequest r = purchase(p, 1, 5);
  r.vendorId = v.id;
  EXPECT_THROW(inventory_->recordPurchase(r), Error);
  EXPECT_TRUE(entries().empty());
  EXPECT_DOUBLE_EQ(product(p.id).currentStock, 0);
}

TEST_F(StockPurchasesTest, MissingCashLedgerSeedsTheChart) {
  const Product p = addProduct("Oil");
  Ledger cash = ledger("Cash");
  cash.name = "Petty Cash";
  db().write([&] { db().collection<Ledger>().put(cash); });
  inventory_->recordPurchase(purchase(p, 1, 5));
  EXPECT_DOUBLE_EQ(balance("Cash"), -5);
  EXPECT_NE(ledger("Cash").id, cash.id);
}

TEST_F(StockPurchasesTest, OpeningStockIsBookedAgainstEquity) {
  const Product pen = boxed();
  OpeningStockRequest r;
  r.orgId = orgId();
  r.productId = pen.id;
  r.quantity = 1;
  r.unitCost = 120;
  r.transactionUnit = std::string("box");
  r.notes = std::string("counted");
  inventory_->recordOpeningStock(r);

  const StockEntry e = movement(pen, StockEntryType::openingStock);
  EXPECT_DOUBLE_EQ(e.quantity, 12);
  EXPECT_DOUBLE_EQ(e.remainingQuantity, 12);
  EXPECT_DOUBLE_EQ(e.unitCost, 10);
  EXPECT_FALSE(e.referenceId.has_value());
  EXPECT_FALSE(e.referenceType.has_value());
  EXPECT_EQ(e.notes, "counted");
  const JournalEntry j = entryStartingWith("OP-");
  EXPECT_EQ(j.narration, "Opening Stock: Pen - 1.0 box (12.00 pcs)");
  EXPECT_EQ(j.createdByName, "System");
  EXPECT_EQ(lines(j), (std::vector<Line>{{"Inventory", 120, 0, "Opening stock: Pen"},
                                         {"Opening Balance Equity", 0, 120, "Opening stock equity"}}));
  EXPECT_EQ(groupOf("Opening Balance Equity"), "Equity");
  EXPECT_DOUBLE_EQ(product(pen.id).stockValue, 120);
}

// A repository that hands out the product as it was before the posting's transaction.
class StaleRepository final : public ProductRepository {
 public:
  explicit StaleRepository(Product stale) : stale_(std::move(stale)) {}
  std::vector<Product> findActiveByOrgSortedByName(const std::string&) override { return {}; }
  std::vector<Product> findActiveByOrgPaginated(const std::string&, int, int, const std::optional<std::string>&) override {
    return {};
  }
  int64_t countActiveByOrg(const std::string&, const std::optional<std::string>&) override { return 0; }
  Subscription watchActiveOrgChanges(const std::string&, std::function<void()>) override { return {}; }
  std::optional<Product> getById(int64_t) override { return stale_; }
  std::vector<Product> findPickable(const std::string&, const std::string&, bool, bool, size_t) override { return {}; }

 private:
  Product stale_;
};

TEST_F(StockPurchasesTest, PostingsChangeTheStoredProductNotAStaleCopy) {
  const Product stale = addProduct("Oil", 10, 0, 0);
  Product stored = stale;
  stored.currentStock = 10;
  stored.stockValue = 100;
  stored.sellingPrice = 25;  // changed by someone else after the copy was read
  db().write([&] { db().collection<Product>().put(stored); });

  InventoryService service(storage_.servicePtr(), accounting_, std::make_shared<StaleRepository>(stale), auth_,
                           storage_.clock());
  service.recordPurchase(purchase(stale, 10, 14));
  const Product after = product(stale.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 20);
  EXPECT_DOUBLE_EQ(after.stockValue, 240);
  EXPECT_DOUBLE_EQ(after.costPrice, 12);
  EXPECT_DOUBLE_EQ(after.sellingPrice, 25);
}

TEST_F(StockPurchasesTest, NonFiniteInputIsRefusedBeforeAnythingIsStored) {
  const Product p = addProduct("Oil");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  try {
    inventory_->recordPurchase(purchase(p, nan, 5));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The quantity must be a finite number.");
  }
  EXPECT_THROW(inventory_->recordPurchase(purchase(p, 1, std::numeric_limits<double>::infinity())), Error);
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(hasLedger("Inventory"));
  // A purchase of nothing divides by nothing: the figures stay finite.
  inventory_->recordPurchase(purchase(p, 0, 8));
  const StockEntry none = movement(p, StockEntryType::purchase);
  EXPECT_DOUBLE_EQ(none.totalValue, 0);
  EXPECT_DOUBLE_EQ(product(p.id).costPrice, 8);
  EXPECT_DOUBLE_EQ(product(p.id).stockValue, 0);

  PurchaseRequest missing = purchase(p, 1, 1);
  missing.productId = 999;
  try {
    inventory_->recordPurchase(missing);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Product not found");
  }
}

}  // namespace
}  // namespace quellix::testing
