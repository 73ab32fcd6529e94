#include <gtest/gtest.h>

#include "core/accounting/voucher_service.h"
#include "core/inventory/customer_service.h"
#include "core/inventory/vendor_service.h"
#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

// A party's balance is its ledger's, whoever posts to that ledger: a sale, a voucher, a manual
// journal entry, a vendor payment, a void.
class PartyBalanceTest : public InvoiceTest {
 protected:
  PartyBalanceTest()
      : customers_(storage_.servicePtr(), accounting_, auth_, storage_.clock()),
        vendors_(storage_.servicePtr(), accounting_, auth_, storage_.clock()),
        vouchers_(storage_.servicePtr(), accounting_, auth_, storage_.clock()) {}

  Voucher voucher(VoucherType type, double amount, int64_t main, int64_t opposite) {
    Voucher v;
    v.orgId = orgId();
    v.type = type;
    v.date = now();
    v.amount = amount;
    v.mainLedgerId = main;
    v.oppositeLedgerId = opposite;
    vouchers_.createVoucher(v);
    return v;
  }
  Customer storedCustomer(int64_t id) { return *db().collection<Customer>().get(id); }
  Vendor storedVendor(int64_t id) { return *db().collection<Vendor>().get(id); }
  double ledgerBalance(int64_t id) { return db().collection<Ledger>().get(id)->currentBalance; }

  CustomerService customers_;
  VendorService vendors_;
  VoucherService vouchers_;
};

TEST_F(PartyBalanceTest, ACustomersBalanceFollowsEveryPostingToItsLedger) {
  Customer asha;
  asha.orgId = orgId();
  asha.name = "Asha";
  asha.openingBalance = 75;
  asha.currentBalance = 75;
  customers_.createCustomer(asha);
  EXPECT_EQ(asha.currentBalance, 75);
  const Product rice = addProduct("Rice", 10, 100, 1000);
  for (const double total : {425.0, 85.0}) {
    storage_.clock().advanceMilliseconds(1);
    Invoice credit = sale(total, 0, "customer", asha.id);
    invoices_->createSaleInvoice(credit, {line(rice, 1, total)}, std::nullopt, {});
  }
  EXPECT_EQ(storedCustomer(asha.id).currentBalance, 585);

  // The customer pays later through a receipt voucher on its ledger.
  const Voucher receipt = voucher(VoucherType::receipt, 300, ledger("Cash").id, *asha.ledgerId);
  EXPECT_EQ(storedCustomer(asha.id).currentBalance, 285);
  EXPECT_EQ(ledgerBalance(*asha.ledgerId), 285);

  // A manual journal entry and a void of the voucher move it too.
  JournalEntry entry;
  entry.orgId = orgId();
  entry.date = now();
  entry.voucherNumber = "JE-1";
  entry.lines = {JournalLine{*asha.ledgerId, 0, 10.5, std::nullopt},
                 JournalLine{ledger("Sales").id, 10.5, 0, std::nullopt}};
  accounting_->recordTransaction(entry);
  EXPECT_EQ(storedCustomer(asha.id).currentBalance, 274.5);
  vouchers_.voidVoucher(receipt.id);
  EXPECT_EQ(storedCustomer(asha.id).currentBalance, 574.5);
  EXPECT_EQ(storedCustomer(asha.id).currentBalance, ledgerBalance(*asha.ledgerId));
}

TEST_F(PartyBalanceTest, AVendorsBalanceFollowsItsLedgerAndAPartyWithoutOneKeepsItsOwn) {
  Vendor hari;
  hari.orgId = orgId();
  hari.name = "Hari";
  hari.openingBalance = 200;
  hari.currentBalance = 200;
  vendors_.createVendor(hari);
  voucher(VoucherType::payment, 120, ledger("Cash").id, *hari.ledgerId);
  EXPECT_EQ(storedVendor(hari.id).currentBalance, 80);
  EXPECT_EQ(ledgerBalance(*hari.ledgerId), -80);
  vendors_.recordPayment(orgId(), hari.id, 30.004, ledger("Cash").id, now());  // paid in cents
  EXPECT_EQ(storedVendor(hari.id).currentBalance, 50);
  EXPECT_EQ(ledgerBalance(*hari.ledgerId), -50);

  // A customer created with a balance its ledger does not hold is stored at its ledger's.
  Customer odd;
  odd.orgId = orgId();
  odd.name = "Odd";
  odd.currentBalance = 40;
  customers_.createCustomer(odd);
  EXPECT_EQ(storedCustomer(odd.id).currentBalance, 0);

  // Without a ledger of its own a customer keeps its own balance; the shared receivable holds it.
  const Customer walkIn = addCustomer("Bina", false);
  const Product rice = addProduct("Rice", 10, 100, 1000);
  Invoice credit = sale(60, 0, "customer", walkIn.id);
  invoices_->createSaleInvoice(credit, {line(rice, 1, 60)}, std::nullopt, {});
  EXPECT_EQ(storedCustomer(walkIn.id).currentBalance, 60);
  EXPECT_EQ(balance("Accounts Receivable"), 60);
}

}  // namespace
}  // namespace quellix::testing
