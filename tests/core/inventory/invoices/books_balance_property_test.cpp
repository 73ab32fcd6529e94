#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

// A few hundred random sales, purchases (some discounted), returns and voids on one FIFO
// organisation, some of which must be refused. After every one of them the books and the stock
// must still agree.
class BooksBalancePropertyTest : public InvoiceTest {
 protected:
  BooksBalancePropertyTest() : rng_(20240615) {
    setValuation(InventoryValuationMethod::fifo);
    for (const char* name : {"Tea", "Rice", "Soap", "Salt"}) products_.push_back(addProduct(name, 5).id);
    bank_ = addPartyLedger("Bank", "Current Assets");
    customers_ = {addCustomer("Asha").id, addCustomer("Bina", false).id};
    vendors_ = {addVendor("Hari").id, addVendor("Gita", false).id};
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // Whole cents, so totals add up exactly enough for the 0.01 tolerance.
  double money(int lowCents, int highCents) { return uniform(lowCents, highCents) / 100.0; }
  // Half units: quantities whose sums stay clear of the 0.001 stock tolerance.
  double quantity(int highHalves) { return uniform(1, highHalves) / 2.0; }
  template <typename T>
  const T& any(const std::vector<T>& from) {
    return from[static_cast<size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
  }

  void purchaseGoods() {
    std::vector<InvoiceLine> ls;
    double total = 0;
    for (int i = uniform(1, 3); i > 0; --i) {
      const Product p = product(any(products_));
      ls.push_back(line(p, quantity(40), money(100, 2000)));
      total += ls.back().quantity * ls.back().rate;
    }
    // Some invoices carry a discount of up to a fifth, spread over their lines.
    const double discount = chance(0.4) ? std::round(total * uniform(1, 20)) / 100 : 0;
    const double taxable = total - discount;
    const double tax = chance(0.3) ? std::round(taxable * 13) / 100 : 0;
    std::optional<int64_t> vendor;
    if (chance(0.7)) vendor = any(vendors_);
    Invoice invoice = purchase(taxable, tax, vendor);
    invoice.subtotal = total;
    invoice.discountAmount = discount;
    std::optional<std::vector<PaymentAllocation>> allocations;
    // Without a vendor nobody's balance would carry what is owed: such purchases are paid.
    switch (vendor ? uniform(0, 3) : uniform(0, 1)) {
      case 0:
        allocations = std::vector{pay(PaymentMethod::cash, invoice.grandTotal)};
        break;
      case 1:
        allocations = std::vector{pay(PaymentMethod::bank, invoice.grandTotal, bank_)};
        break;
      case 2:
        allocations = std::vector{pay(PaymentMethod::cash, std::floor(invoice.grandTotal / 2))};
        break;
      default:
        break;  // on credit
    }
    const Invoice stored = invoices_->createPurchaseInvoice(invoice, ls, allocations);
    purchases_.push_back(stored.id);
  }

  // A sale within the stock on hand, sometimes from picked batches; `refused` makes it one the
  // sale must turn down.
  void sellGoods(bool refused) {
    std::map<int64_t, double> wanted;
    std::vector<InvoiceLine> ls;
    InvoiceService::BatchPicks picks;
    double total = 0;
    for (int i = uniform(1, 3); i > 0; --i) {
      const Product p = product(any(products_));
      const double left = p.currentStock - wanted[p.id];
      if (left < 0.5) continue;
      const double q = std::min(left, quantity(10));
      wanted[p.id] += q;
      ls.push_back(line(p, q, money(500, 3000)));
      total += q * ls.back().rate;
      const auto batches = inventory_->getAvailableBatches(orgId(), p.id);
      if (!batches.empty() && chance(0.3)) {
        const StockEntry& batch = any(batches);
        double already = 0;
        for (const BatchPick& earlier : picks[p.id]) {
          if (earlier.stockEntryId == batch.id) already += earlier.quantity;
        }
        const double take = std::min(q, batch.remainingQuantity - already);
        if (take > 0) picks[p.id].push_back(pick(batch.id, take, batch.unitCost, batch.batchNumber.value_or("")));
      }
    }
    if (ls.empty()) return;
    for (auto it = picks.begin(); it != picks.end();) it = it->second.empty() ? picks.erase(it) : std::next(it);
    const double tax = chance(0.3) ? std::round(total * 13) / 100 : 0;
    const bool toCustomer = chance(0.5);
    Invoice invoice = sale(total, tax, toCustomer ? "customer" : "walkin", toCustomer ? any(customers_) : 0);
    const double grand = invoice.grandTotal;
    std::vector<PaymentAllocation> allocations;
    if (refused) {
      // A walk-in short of the total, or payments beyond it.
      invoice.partyType = "walkin";
      invoice.partyId = 0;
      allocations = {pay(PaymentMethod::cash, chance(0.5) ? grand - 1 : grand + 1)};
    } else if (toCustomer && chance(0.5)) {
      if (chance(0.5)) allocations = {pay(PaymentMethod::cash, std::floor(grand / 3))};
    } else {
      switch (uniform(0, 2)) {
        case 0:
          allocations = {pay(PaymentMethod::cash, grand)};
          break;
        case 1:
          allocations = {pay(PaymentMethod::bank, grand, bank_)};
          break;
        default: {
          const double first = std::floor(grand / 2);
          allocations = {pay(PaymentMethod::upi, first), pay(PaymentMethod::cheque, grand - first, bank_)};
        }
      }
    }
    const Invoice stored = invoices_->createSaleInvoice(
        invoice, ls, picks.empty() ? std::nullopt : std::optional<InvoiceService::BatchPicks>(picks), allocations);
    sales_.push_back(stored.id);
  }

  void returnFromCustomer() {
    SalesReturnRequest r;
    r.orgId = orgId();
    r.productId = any(products_);
    r.quantity = quantity(6);
    r.refundAmount = money(100, 5000);
    if (chance(0.6)) {
      r.settleOnAccount = true;
      r.customerId = any(customers_);
    }
    inventory_->recordSalesReturn(r);
  }

  // Sometimes more than is held, which must be refused.
  void returnToVendor() {
    const Product p = product(any(products_));
    PurchaseReturnRequest r;
    r.orgId = orgId();
    r.productId = p.id;
    r.quantity = chance(0.2) ? p.currentStock + 1 : std::min(p.currentStock, quantity(6));
    if (r.quantity <= 0) return;
    r.refundAmount = money(100, 5000);
    if (chance(0.6)) {
      r.settleOnAccount = true;
      r.vendorId = any(vendors_);
    }
    inventory_->recordPurchaseReturn(r);
  }

  // The books and the stock as they must stand after any operation, refused or not.
  void expectBooksAgree(const std::string& after) {
    std::map<int64_t, double> journal;
    for (const JournalEntry& e : entries()) {
      for (const JournalLine& l : e.lines) journal[*l.ledgerId] += l.debit - l.credit;
    }
    double sum = 0;
    for (const Ledger& l : db().collection<Ledger>().filter().orgIdEqualTo(orgId()).findAll()) {
      sum += l.currentBalance;
      ASSERT_NEAR(l.currentBalance, journal[l.id], 0.01) << l.name << " after " << after;
    }
    ASSERT_NEAR(sum, 0, 0.01) << "after " << after;

    double stockValue = 0;
    for (int64_t id : products_) {
      double held = 0;
      for (const StockEntry& b : inventory_->getAvailableBatches(orgId(), id)) held += b.remainingQuantity;
      ASSERT_NEAR(product(id).currentStock, held, 0.001) << product(id).name << " after " << after;
      stockValue += product(id).stockValue;
    }
    // Discounted purchases included, the goods on hand are worth what "Inventory" holds.
    ASSERT_NEAR(hasLedger("Inventory") ? balance("Inventory") : 0, stockValue, 0.01) << after;

    // A party with its own ledger owes what the ledger says; those without share the common one.
    double sharedReceivable = 0;
    for (int64_t id : customers_) {
      const Customer c = *db().collection<Customer>().get(id);
      if (c.ledgerId) {
        ASSERT_NEAR(c.currentBalance, db().collection<Ledger>().get(*c.ledgerId)->currentBalance, 0.01) << after;
      } else {
        sharedReceivable += c.currentBalance;
      }
    }
    double sharedPayable = 0;
    for (int64_t id : vendors_) {
      const Vendor v = *db().collection<Vendor>().get(id);
      if (v.ledgerId) {
        ASSERT_NEAR(v.currentBalance, -db().collection<Ledger>().get(*v.ledgerId)->currentBalance, 0.01) << after;
      } else {
        sharedPayable += v.currentBalance;
      }
    }
    const double receivable = hasLedger("Accounts Receivable") ? balance("Accounts Receivable") : 0;
    const double payable = hasLedger("Accounts Payable") ? -balance("Accounts Payable") : 0;
    ASSERT_NEAR(receivable, sharedReceivable, 0.01) << after;
    ASSERT_NEAR(payable, sharedPayable, 0.01) << after;
  }

  std::mt19937 rng_;
  std::vector<int64_t> products_;
  std::vector<int64_t> customers_;
  std::vector<int64_t> vendors_;
  std::vector<int64_t> sales_;
  std::vector<int64_t> purchases_;
  int64_t bank_ = 0;
};

TEST_F(BooksBalancePropertyTest, EveryOperationLeavesTheBooksAndTheStockInAgreement) {
  int refusals = 0;
  int consumedRefusals = 0;
  for (int step = 0; step < 400; ++step) {
    storage_.clock().advanceMilliseconds(60'000);
    const int kind = step < 6 ? 0 : uniform(0, 9);
    std::ostringstream what;
    what << "step " << step << " (kind " << kind << ")";
    const Footprint before = footprint();
    bool refused = false;
    try {
      switch (kind) {
        case 0:
        case 1:
          purchaseGoods();
          break;
        case 2:
        case 3:
        case 4:
          sellGoods(false);
          break;
        case 5:
          sellGoods(true);
          break;
        case 6:
          returnFromCustomer();
          break;
        case 7:
          returnToVendor();
          break;
        case 8:
          if (!sales_.empty()) invoices_->voidSaleInvoice(orgId(), any(sales_));
          break;
        default:
          if (!purchases_.empty()) invoices_->voidPurchaseInvoice(orgId(), any(purchases_));
      }
    } catch (const StockAlreadyConsumedException&) {
      refused = true;
      ++consumedRefusals;
    } catch (const Error&) {
      refused = true;
    }
    if (refused) {
      ++refusals;
      ASSERT_EQ(footprint(), before) << "a refused " << what.str() << " stored something";
    }
    ASSERT_NO_FATAL_FAILURE(expectBooksAgree(what.str()));
  }
  // The run must have exercised the refusals as well.
  EXPECT_GT(refusals, 20);
  EXPECT_GT(consumedRefusals, 3);
  EXPECT_GT(sales_.size(), 50u);
}

}  // namespace
}  // namespace quellix::testing
