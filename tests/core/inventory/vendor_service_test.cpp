#include <limits>

#include "core/model/organization.h"
#include "party_fixture.h"

namespace quellix::testing {
namespace {

class VendorServiceTest : public PartyTest {
 protected:
  void SetUp() override {
    seed();
    cash = *ledgerNamed("Cash");
  }
  int64_t paymentCounter() { return storage_.organization().lastPaymentSequence; }
  Ledger cash;
};

TEST_F(VendorServiceTest, OpeningBalanceThenFullPaymentSettlesVendorAndLedger) {
  const Vendor vendor = addVendor("Acme Traders", 300);
  const Ledger own = ledger(*vendor.ledgerId);
  EXPECT_EQ(own.name, "Acme Traders (Vendor)");
  EXPECT_FALSE(own.isSystemLedger);
  const auto payable = groupsNamed("Accounts Payable");
  ASSERT_EQ(payable.size(), 1u);
  EXPECT_EQ(own.groupId, payable[0].id);
  EXPECT_EQ(payable[0].type, AccountType::liability);
  EXPECT_EQ(payable[0].parentGroupId,
            accounting_->findGroup(orgId(), "Current Liabilities", AccountType::liability)->id);

  const auto opening = entryNumbered("OP-BAL-V-" + std::to_string(vendor.id));
  ASSERT_TRUE(opening);
  EXPECT_EQ(opening->narration, "Opening Balance for Vendor: Acme Traders - 300.00");
  EXPECT_EQ(opening->createdByName, "Ram Thapa");
  EXPECT_EQ(opening->lines[0].ledgerId, vendor.ledgerId);
  EXPECT_DOUBLE_EQ(opening->lines[0].credit, 300);
  EXPECT_DOUBLE_EQ(opening->lines[1].debit, 300);
  EXPECT_EQ(opening->lines[1].ledgerId, ledgerNamed("Opening Balance Equity")->id);
  EXPECT_DOUBLE_EQ(balance(own.id), -300);

  storage_.clock().advanceMilliseconds(1000);
  const DateTime paidOn = DateTime::local(2024, 6, 14);
  vendors_.recordPayment(orgId(), vendor.id, 300, cash.id, paidOn);
  const auto payment = entryNumbered("PAY-00001");
  ASSERT_TRUE(payment);
  EXPECT_EQ(payment->orgId, orgId());
  EXPECT_EQ(payment->date, paidOn);
  EXPECT_EQ(payment->createdAt, storage_.clock().now());
  EXPECT_EQ(payment->narration, "Payment to Acme Traders - 300.00 via Cash");
  EXPECT_DOUBLE_EQ(payment->totalAmount, 300);
  EXPECT_EQ(payment->createdById, "account-7");
  ASSERT_EQ(payment->lines.size(), 2u);
  EXPECT_EQ(payment->lines[0].ledgerId, vendor.ledgerId);
  EXPECT_DOUBLE_EQ(payment->lines[0].debit, 300);
  EXPECT_EQ(payment->lines[0].description, "Payment to Acme Traders");
  EXPECT_EQ(payment->lines[1].ledgerId, cash.id);
  EXPECT_DOUBLE_EQ(payment->lines[1].credit, 300);
  EXPECT_EQ(payment->lines[1].description, "Payment from Cash");

  const Vendor paid = storedVendor(vendor.id);
  EXPECT_DOUBLE_EQ(paid.currentBalance, 0);
  EXPECT_EQ(paid.updatedAt, storage_.clock().now());
  EXPECT_DOUBLE_EQ(balance(own.id), 0);
  EXPECT_DOUBLE_EQ(balance(cash.id), -300);
  EXPECT_EQ(paymentCounter(), 1);
}

TEST_F(VendorServiceTest, AdvanceOpeningBalanceDebitsTheVendor) {
  const Vendor vendor = addVendor("Prepaid", -120);
  const auto opening = entryNumbered("OP-BAL-V-" + std::to_string(vendor.id));
  ASSERT_TRUE(opening);
  EXPECT_EQ(opening->narration, "Opening Balance for Vendor: Prepaid - 120.00");
  EXPECT_DOUBLE_EQ(opening->lines[0].debit, 120);
  EXPECT_DOUBLE_EQ(opening->lines[1].credit, 120);
  EXPECT_DOUBLE_EQ(balance(*vendor.ledgerId), 120);
  EXPECT_EQ(addVendor("Nothing owed").ledgerId.has_value(), true);
  EXPECT_EQ(entryCount(), 1);
}

TEST_F(VendorServiceTest, PaymentsAreNumberedFromTheOrganisationsCounter) {
  const Vendor vendor = addVendor("Supplier", 5000);
  for (int i = 0; i < 9; ++i) vendors_.recordPayment(orgId(), vendor.id, 10, cash.id, storage_.clock().now());
  vendors_.recordPayment(orgId(), vendor.id, 1200.5, cash.id, storage_.clock().now());
  const auto tenth = entryNumbered("PAY-00010");
  ASSERT_TRUE(tenth);
  EXPECT_EQ(tenth->narration, "Payment to Supplier - 1200.50 via Cash");
  EXPECT_EQ(paymentCounter(), 10);

  // Notes stand in for the narration; empty notes do not.
  vendors_.recordPayment(orgId(), vendor.id, 1, cash.id, storage_.clock().now(), std::string("Cheque 4411"));
  vendors_.recordPayment(orgId(), vendor.id, 1, cash.id, storage_.clock().now(), std::string());
  EXPECT_EQ(entryNumbered("PAY-00011")->narration, "Cheque 4411");
  EXPECT_EQ(entryNumbered("PAY-00012")->narration, "Payment to Supplier - 1.00 via Cash");

  // The voucher counter is a different one; the two series may share numbers.
  EXPECT_EQ(storage_.organization().lastVoucherSequence, 0);

  Organization org = storage_.organization();
  org.lastPaymentSequence = 99999;
  storage_.service().saveOrganization(org);
  vendors_.recordPayment(orgId(), vendor.id, 1, cash.id, storage_.clock().now());
  EXPECT_TRUE(entryNumbered("PAY-100000"));
  // Paying beyond what is owed leaves an advance.
  vendors_.recordPayment(orgId(), vendor.id, 10000, cash.id, storage_.clock().now());
  EXPECT_DOUBLE_EQ(storedVendor(vendor.id).currentBalance, 5000 - 90 - 1200.5 - 3 - 10000);
  EXPECT_DOUBLE_EQ(balance(*vendor.ledgerId), -storedVendor(vendor.id).currentBalance);
}

TEST_F(VendorServiceTest, RefusedPaymentsChangeNothing) {
  const Vendor vendor = addVendor("Acme", 300);
  Vendor noLedger;
  noLedger.orgId = orgId();
  noLedger.name = "Unlinked";
  db().write([&] { db().collection<Vendor>().put(noLedger); });
  const Vendor ledgerGone = addVendor("Ledger gone", 0);
  db().write([&] { db().collection<Ledger>().remove(*ledgerGone.ledgerId); });

  struct Case {
    const char* label;
    std::string orgId;
    int64_t vendorId;
    double amount;
    int64_t payingLedger;
    const char* message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const char* badAmount = "The payment amount must be a number greater than 0.";
  for (const Case& c : {
           Case{"zero", orgId(), vendor.id, 0, cash.id, badAmount},
           Case{"negative", orgId(), vendor.id, -50, cash.id, badAmount},
           Case{"nan", orgId(), vendor.id, nan, cash.id, badAmount},
           Case{"infinite", orgId(), vendor.id, inf, cash.id, badAmount},
           Case{"no vendor", orgId(), 999999, 10, cash.id, "Vendor not found"},
           Case{"no ledger id", orgId(), noLedger.id, 10, cash.id, "Vendor has no linked ledger"},
           Case{"no paying ledger", orgId(), vendor.id, 10, 999999, "Payment ledger not found"},
           Case{"vendor ledger gone", orgId(), ledgerGone.id, 10, cash.id, "Vendor ledger not found"},
           Case{"no organisation", "missing-org", vendor.id, 10, cash.id, "Organization not found"},
       }) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(errorOf([&] {
                vendors_.recordPayment(c.orgId, c.vendorId, c.amount, c.payingLedger, storage_.clock().now());
              }),
              c.message);
  }
  EXPECT_EQ(entryCount(), 1);  // the opening entry alone
  EXPECT_EQ(paymentCounter(), 0);
  EXPECT_DOUBLE_EQ(storedVendor(vendor.id).currentBalance, 300);
  EXPECT_DOUBLE_EQ(balance(*vendor.ledgerId), -300);
  EXPECT_DOUBLE_EQ(balance(cash.id), 0);
}

TEST_F(VendorServiceTest, ArchivingNeedsASettledBalance) {
  Vendor nearlySettled = addVendor("Almost", 0);
  Vendor owing = addVendor("Owes Us", 0);
  db().write([&] {
    vendors_.setBalanceInTransaction(nearlySettled.id, 0.005);
    vendors_.setBalanceInTransaction(owing.id, -0.02);
  });
  storage_.clock().advanceMilliseconds(60 * 1000);

  vendors_.deleteVendor(nearlySettled.id);
  const Vendor archived = storedVendor(nearlySettled.id);
  EXPECT_FALSE(archived.isActive);
  EXPECT_EQ(archived.updatedAt, storage_.clock().now());
  EXPECT_TRUE(db().collection<Ledger>().get(*archived.ledgerId));

  EXPECT_EQ(errorOf([&] { vendors_.deleteVendor(owing.id); }),
            "Cannot archive \"Owes Us\" because there is an outstanding balance of -0.02. Please settle or write off "
            "this balance before archiving.");
  EXPECT_TRUE(storedVendor(owing.id).isActive);
  vendors_.deleteVendor(424242);  // a missing vendor is no error

  EXPECT_EQ(names(vendors_.getVendors(orgId())), (std::vector<std::string>{"Owes Us"}));
  EXPECT_EQ(vendors_.getVendorsCount(orgId(), std::string("almost")), 0);
  EXPECT_TRUE(vendors_.getVendorsPaginated(orgId(), 1, std::string("Almost")).empty());
}

TEST_F(VendorServiceTest, GetOrCreateFindsAnyCaseAndArchivedVendors) {
  Vendor acme = addVendor("Acme", 0);
  vendors_.deleteVendor(acme.id);
  const int64_t vendorsBefore = db().collection<Vendor>().count();
  const int64_t ledgersBefore = db().collection<Ledger>().count();

  const Vendor found = vendors_.getOrCreateVendor(orgId(), "ACME");
  EXPECT_EQ(found.id, acme.id);
  EXPECT_EQ(found.name, "Acme");
  EXPECT_FALSE(found.isActive);
  EXPECT_EQ(db().collection<Vendor>().count(), vendorsBefore);
  EXPECT_EQ(db().collection<Ledger>().count(), ledgersBefore);

  const Vendor made = vendors_.getOrCreateVendor(orgId(), " Ñame Mart ");
  EXPECT_EQ(made.name, " Ñame Mart ");
  EXPECT_TRUE(made.isActive);
  EXPECT_DOUBLE_EQ(made.currentBalance, 0);
  EXPECT_EQ(ledger(*made.ledgerId).name, " Ñame Mart  (Vendor)");
  EXPECT_EQ(vendors_.getOrCreateVendor(orgId(), " ñAME MART ").id, made.id);
  // Another organisation's vendor of the same name is not this one's.
  EXPECT_NE(vendors_.getOrCreateVendor("org-2", "Acme").id, acme.id);
}

TEST_F(VendorServiceTest, RenameFollowsTheNameAndKeepsTheBalance) {
  Vendor vendor = addVendor("Old Name", 200);
  Vendor dialogCopy = vendor;
  vendors_.recordPayment(orgId(), vendor.id, 50, cash.id, storage_.clock().now());
  dialogCopy.name = "New Name";
  vendors_.updateVendor(dialogCopy);
  EXPECT_EQ(ledger(*vendor.ledgerId).name, "New Name (Vendor)");
  EXPECT_DOUBLE_EQ(ledger(*vendor.ledgerId).currentBalance, -150);
  EXPECT_DOUBLE_EQ(storedVendor(vendor.id).currentBalance, 150);
  EXPECT_EQ(storedVendor(vendor.id).name, "New Name");
}

TEST_F(VendorServiceTest, SearchCoversNameAndPhoneButNotEmail) {
  addVendor("Himal Suppliers", 0, "9851000000", "sales@himal.np");
  addVendor("kathmandu traders", 0, "01-4400000");
  EXPECT_EQ(vendors_.getVendorsCount(orgId(), std::string("himal.np")), 0);
  EXPECT_EQ(names(vendors_.getVendorsPaginated(orgId(), 1, std::string("SUPPLIERS"))),
            (std::vector<std::string>{"Himal Suppliers"}));
  EXPECT_EQ(names(vendors_.getVendorsPaginated(orgId(), 1, std::string("4400"))),
            (std::vector<std::string>{"kathmandu traders"}));
  EXPECT_EQ(names(vendors_.getVendorsPaginated(orgId(), 1, std::nullopt)),
            (std::vector<std::string>{"Himal Suppliers", "kathmandu traders"}));
  EXPECT_TRUE(vendors_.getVendorsPaginated(orgId(), 2, std::nullopt).empty());
}

TEST_F(VendorServiceTest, HistoryListsEntriesOnTheVendorsLedger) {
  const Vendor vendor = addVendor("Busy", 10000);
  for (int day = 1; day <= 22; ++day) {
    vendors_.recordPayment(orgId(), vendor.id, 1, cash.id, DateTime::local(2024, 7, day));
  }
  // An entry of another organisation on the same ledger id does not count.
  JournalEntry foreign;
  foreign.orgId = "org-2";
  foreign.voucherNumber = "JE-1";
  foreign.lines = {JournalLine{vendor.ledgerId, 1, 0, std::nullopt}, JournalLine{cash.id, 0, 1, std::nullopt}};
  accounting_->recordTransaction(foreign);

  EXPECT_EQ(vendors_.getVendorTransactionsCount(orgId(), vendor.id), 23);
  const auto first = vendors_.getVendorTransactionsPaginated(orgId(), vendor.id, 1);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first[0].date, DateTime::local(2024, 7, 22));
  const auto second = vendors_.getVendorTransactionsPaginated(orgId(), vendor.id, 2);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second.back().voucherNumber, "OP-BAL-V-" + std::to_string(vendor.id));

  // The history reads the vendor's ledger id, whether or not that ledger still exists.
  db().write([&] { db().collection<Ledger>().remove(*vendor.ledgerId); });
  EXPECT_EQ(vendors_.getVendorTransactionsCount(orgId(), vendor.id), 23);
  Vendor unlinked = storedVendor(vendor.id);
  unlinked.ledgerId.reset();
  db().write([&] { db().collection<Vendor>().put(unlinked); });
  EXPECT_EQ(vendors_.getVendorTransactionsCount(orgId(), vendor.id), 0);
  EXPECT_TRUE(vendors_.getVendorTransactionsPaginated(orgId(), vendor.id, 1).empty());
  EXPECT_EQ(vendors_.getVendorTransactionsCount(orgId(), 777777), 0);
}

TEST_F(VendorServiceTest, WatchVendorReportsChangesOfItsRowOnly) {
  const Vendor watched = addVendor("Watched", 100);
  const Vendor other = addVendor("Other", 0);
  std::vector<std::optional<Vendor>> seen;
  Subscription s = vendors_.watchVendor(watched.id, [&](const std::optional<Vendor>& v) { seen.push_back(v); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0]->currentBalance, 100);

  Vendor renamed = storedVendor(other.id);
  renamed.name = "Other 2";
  vendors_.updateVendor(renamed);
  settle();
  EXPECT_EQ(seen.size(), 1u);

  vendors_.recordPayment(orgId(), watched.id, 40, cash.id, storage_.clock().now());
  settle();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[1]->currentBalance, 60);

  db().write([&] { db().collection<Vendor>().remove(watched.id); });
  settle();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[2]);

  s.cancel();
  addVendor("Later");
  settle();
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace quellix::testing
