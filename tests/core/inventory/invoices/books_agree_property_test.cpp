#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>

#include "core/accounting/voucher_service.h"
#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "core/inventory/vendor_service.h"
#include "random_books.h"

namespace quellix::testing {
namespace {

// A whole number from the environment, or `fallback`: a longer run by hand sets
// QUELLIX_BOOKS_SEEDS and QUELLIX_BOOKS_STEPS.
int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  const int value = std::atoi(text);
  return value > 0 ? value : fallback;
}

struct Run {
  InventoryValuationMethod method;
  int seed;
};

std::vector<Run> runs() {
  std::vector<Run> out;
  const int seeds = fromEnvironment("QUELLIX_BOOKS_SEEDS", 2);
  for (int seed = 1; seed <= seeds; ++seed) {
    out.push_back({InventoryValuationMethod::fifo, seed});
    out.push_back({InventoryValuationMethod::weightedAverage, seed});
  }
  return out;
}

// Random sequences of what a shop does: purchases, sales, returns against partly returned
// invoices (and without a reference), voids of both, adjustments (0 included), vendor payments,
// receipt and payment vouchers against the parties' own ledgers (and their voids) and a year-end
// close. Some of them must be refused. After every one the books must agree with
// themselves and with the stock.
class BooksAgreePropertyTest : public RandomBooksTest, public ::testing::WithParamInterface<Run> {
 protected:
  BooksAgreePropertyTest()
      : RandomBooksTest(static_cast<unsigned>(GetParam().seed) * 7919u, GetParam().method, {"Tea", "Rice", "Soap"}),
        vendorService_(storage_.servicePtr(), accounting_, auth_, storage_.clock()),
        voucherService_(storage_.servicePtr(), accounting_, auth_, storage_.clock()) {}

  void purchaseGoods() {
    std::vector<InvoiceLine> ls;
    double total = 0;
    for (int i = uniform(1, 2); i > 0; --i) {
      ls.push_back(line(product(any(products_)), quantity(30), money(100, 2000)));
      total += ls.back().quantity * ls.back().rate;
    }
    const double discount = chance(0.3) ? std::round(total * uniform(1, 15)) / 100 : 0;
    // The purchase form hands over whole cents (half units at two-decimal costs fall between them).
    const double taxable = std::round((total - discount) * 100) / 100;
    const double tax = chance(0.3) ? std::round(taxable * 13) / 100 : 0;
    std::optional<int64_t> vendor;
    if (chance(0.7)) vendor = any(vendors_);
    Invoice invoice = purchase(taxable, tax, vendor);
    invoice.subtotal = total;
    invoice.discountAmount = discount;
    std::optional<std::vector<PaymentAllocation>> allocations;
    if (!vendor || chance(0.4)) allocations = std::vector{pay(PaymentMethod::cash, invoice.grandTotal)};
    purchases_.push_back(invoices_->createPurchaseInvoice(invoice, ls, allocations));
  }

  void sellGoods() {
    std::map<int64_t, double> wanted;
    std::vector<InvoiceLine> ls;
    double total = 0;
    for (int i = uniform(1, 2); i > 0; --i) {
      const Product p = product(any(products_));
      // Now and then more than is held: weighted average sells short. FIFO books keep their goods
      // in batches, so that their value is checked against the batches all along.
      const double left = !fifo_ && chance(0.1) ? 10 : p.currentStock - wanted[p.id];
      if (left < 0.5) continue;
      const double q = std::min(left, quantity(10));
      wanted[p.id] += q;
      ls.push_back(line(p, q, money(500, 3000)));
      total += q * ls.back().rate;
    }
    if (ls.empty()) return;
    const double tax = chance(0.3) ? std::round(total * 13) / 100 : 0;
    const bool toCustomer = chance(0.6);
    Invoice invoice = sale(total, tax, toCustomer ? "customer" : "walkin", toCustomer ? any(customers_) : 0);
    std::vector<PaymentAllocation> allocations;
    if (!toCustomer || chance(0.4)) {
      allocations = {pay(chance(0.5) ? PaymentMethod::cash : PaymentMethod::bank, invoice.grandTotal, bank_)};
    } else if (chance(0.5)) {
      allocations = {pay(PaymentMethod::cash, std::floor(invoice.grandTotal / 3))};
    }
    sales_.push_back(invoices_->createSaleInvoice(invoice, ls, std::nullopt, allocations));
  }

  // What is left to return of `product` on the invoice numbered `number`.
  double returnable(const std::string& number, int64_t productId, const char* moved, const char* back) {
    double left = 0;
    for (const StockEntry& e : db().collection<StockEntry>().filter().referenceIdEqualTo(number).findAll()) {
      if (e.productId != productId || !e.referenceType) continue;
      if (*e.referenceType == moved || *e.referenceType == back) left += e.quantity;
    }
    return std::fabs(left);
  }

  // Against a sale still standing (partly returned ones included), or against nothing.
  void returnFromCustomer() {
    SalesReturnRequest r;
    r.orgId = orgId();
    r.productId = any(products_);
    r.quantity = quantity(4);
    if (!sales_.empty() && chance(0.7)) {
      const Invoice sold = storedInvoice(any(sales_).id);
      if (sold.status == InvoiceStatus::cancelled || sold.items.empty()) return;
      r.productId = *any(sold.items).productId;
      const double left = returnable(sold.invoiceNumber, r.productId, "sale", "sales_return");
      if (left < 0.5) return;
      r.quantity = std::min(left, r.quantity);
      r.invoiceReference = sold.invoiceNumber;
      if (sold.partyType == "customer" && chance(0.7)) {
        r.settleOnAccount = true;
        r.customerId = sold.partyId;
      }
    }
    r.refundAmount = money(100, 3000);
    if (chance(0.5)) r.restockUnitCost = money(100, 1500);
    inventory_->recordSalesReturn(r);
  }

  void returnToVendor() {
    PurchaseReturnRequest r;
    r.orgId = orgId();
    r.productId = any(products_);
    double limit = product(r.productId).currentStock;
    if (!purchases_.empty() && chance(0.7)) {
      const Invoice bought = storedInvoice(any(purchases_).id);
      if (bought.status == InvoiceStatus::cancelled) return;
      r.productId = *any(bought.items).productId;
      limit = std::min(product(r.productId).currentStock,
                       returnable(bought.invoiceNumber, r.productId, "purchase", "purchase_return"));
      r.invoiceReference = bought.invoiceNumber;
      if (bought.partyType == "vendor" && chance(0.7)) {
        r.settleOnAccount = true;
        r.vendorId = bought.partyId;
      }
    }
    // Sometimes more than is held, which must be refused.
    r.quantity = chance(0.1) ? product(r.productId).currentStock + 1 : std::min(limit, quantity(4));
    if (r.quantity < 0.5) return;
    r.refundAmount = money(100, 3000);
    inventory_->recordPurchaseReturn(r);
  }

  void adjustStock() {
    AdjustmentRequest r;
    r.orgId = orgId();
    r.productId = any(products_);
    r.quantity = chance(0.2) ? 0 : (chance(0.5) ? 1 : -1) * quantity(4);
    r.adjustmentDate = now();
    r.reason = "Count";
    r.note = "by hand";
    if (fifo_) {
      // FIFO books count goods short from the batches they were picked from, oldest first; found
      // goods would stand in no batch.
      r.quantity = -std::min(std::fabs(r.quantity), product(r.productId).currentStock);
      double left = -r.quantity;
      for (const StockEntry& b : inventory_->getAvailableBatches(orgId(), r.productId)) {
        if (left <= 0) break;
        const double take = std::min(left, b.remainingQuantity);
        r.batchPicks.push_back(pick(b.id, take, b.unitCost, b.batchNumber.value_or("")));
        left -= take;
      }
    }
    inventory_->recordAdjustment(r);
  }

  void payVendor() {
    const int64_t vendor = any(vendors_);
    if (!db().collection<Vendor>().get(vendor)->ledgerId) return;
    vendorService_.recordPayment(orgId(), vendor, money(100, 5000), ledger("Cash").id, now());
  }

  // A customer pays into Cash or the bank, or a vendor is paid from Cash, through a voucher on the
  // party's own ledger: the party's balance must follow its ledger.
  void settleByVoucher() {
    Voucher v;
    v.orgId = orgId();
    v.date = now();
    v.amount = money(100, 5000);
    if (chance(0.5)) {
      v.type = VoucherType::receipt;
      v.mainLedgerId = chance(0.5) ? ledger("Cash").id : bank_;
      v.oppositeLedgerId = *db().collection<Customer>().get(customers_[0])->ledgerId;
    } else {
      v.type = VoucherType::payment;
      v.mainLedgerId = ledger("Cash").id;
      v.oppositeLedgerId = *db().collection<Vendor>().get(vendors_[0])->ledgerId;
    }
    voucherService_.createVoucher(v);
    vouchers_.push_back(v.id);
  }

  void closeYear() {
    accounting_->performYearEndClose(orgId(), now(), ledger("Retained Earnings").id);
  }

  VendorService vendorService_;
  VoucherService voucherService_;
  void operate(int kind) {
    switch (kind) {
      case 0:
      case 1:
        purchaseGoods();
        break;
      case 2:
      case 3:
        sellGoods();
        break;
      case 4:
        returnFromCustomer();
        break;
      case 5:
        returnToVendor();
        break;
      case 6:
        if (!sales_.empty()) invoices_->voidSaleInvoice(orgId(), any(sales_).id);
        break;
      case 7:
        if (!purchases_.empty()) invoices_->voidPurchaseInvoice(orgId(), any(purchases_).id);
        break;
      case 8:
      case 9:
        adjustStock();
        break;
      case 10:
        payVendor();
        break;
      case 11:
      case 12:
        settleByVoucher();
        break;
      case 13:
        // Voiding one twice is refused.
        if (!vouchers_.empty()) voucherService_.voidVoucher(any(vouchers_));
        break;
      default:
        if (chance(0.2)) closeYear();
    }
  }

  std::vector<Invoice> sales_;
  std::vector<Invoice> purchases_;
  std::vector<int64_t> vouchers_;
};

TEST_P(BooksAgreePropertyTest, EveryOperationLeavesTheBooksInAgreement) {
  // A backup round trip costs more than an operation: a few per run are enough.
  constexpr int kStepsBetweenBackups = 50;
  const int steps = fromEnvironment("QUELLIX_BOOKS_STEPS", 150);
  std::map<std::string, int> done;
  std::map<std::string, int> refused;
  for (int step = 0; step < steps; ++step) {
    storage_.clock().advanceMilliseconds(60'000);
    const int kind = step < 4 ? 0 : uniform(0, 14);
    static const char* const kNames[] = {"purchase",     "purchase",        "sale",           "sale",
                                         "sales return", "purchase return", "sale void",      "purchase void",
                                         "adjustment",   "adjustment",      "vendor payment", "voucher",
                                         "voucher",      "voucher void",    "year-end close"};
    const std::string name = kNames[kind];
    std::ostringstream what;
    what << "step " << step << " (" << name << ")";
    std::exception_ptr refusal;
    ASSERT_NO_FATAL_FAILURE(runStep(
        what.str(), [&] { operate(kind); }, refusal));
    ++(refusal ? refused : done)[name];
    // Now and then the books go through a backup; the last step's always do.
    if (step % kStepsBetweenBackups == kStepsBetweenBackups - 1 || step == steps - 1) {
      ASSERT_NO_FATAL_FAILURE(expectBackupRoundTripKeepsTheBooks(what.str()));
      ++done["backup round trip"];
    }
  }
  std::ostringstream figures;
  for (const auto& [name, count] : done) figures << name << " " << count << " (refused " << refused[name] << "); ";
  RecordProperty("operations", figures.str());
  if (std::getenv("QUELLIX_BOOKS_STEPS") != nullptr) std::cout << steps << " steps: " << figures.str() << "\n";
  EXPECT_GT(done["sale void"] + done["purchase void"], 0) << figures.str();
  EXPECT_GT(done["voucher"], 0) << figures.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, BooksAgreePropertyTest, ::testing::ValuesIn(runs()), [](const auto& info) {
  return std::string(info.param.method == InventoryValuationMethod::fifo ? "Fifo" : "WeightedAverage") + "Seed" +
         std::to_string(info.param.seed);
});

}  // namespace
}  // namespace quellix::testing
