/*
 * Exercises the customer service together with the accounts behind it: creating a customer also
 * makes its ledger, the group that ledger sits in and, for an opening balance other than zero, a
 * journal entry of two lines. From then on the customer's stored balance follows what is posted to
 * the ledger, and a rename is carried over to the ledger's name. The remaining tests cover
 * reading, that is search, paging and invoice history. Balance changes need a write transaction
 * opened by the caller, and the clock stands still unless a test moves it, so timestamps are
 * compared exactly.
 */
#include <cstdio>
#include <limits>

#include "core/model/invoice.h"
#include "party_fixture.h"

namespace quellix::testing {
namespace {

using CustomerServiceTest = PartyTest;

TEST_F(CustomerServiceTest, OpeningBalancePostsAgainstOpeningBalanceEquity) {
  struct Case {
    double opening;
    double customerDebit, customerCredit;
    const char* amountText;
  };
  // The sign picks the side: -250 is a credit on the customer's ledger and 400.5 a debit. The
  // amounts in the entry and its narration carry no sign.
  for (const Case& c : {Case{-250, 0, 250, "250.00"}, Case{400.5, 400.5, 0, "400.50"}}) {
    SCOPED_TRACE(c.opening);
    const Customer customer = addCustomer("Sita " + std::string(c.amountText), c.opening);
    ASSERT_TRUE(customer.ledgerId);
    // The voucher number is built from the customer's id, so the entry can be looked up without
    // searching the journal.
    const auto entry = entryNumbered("OP-BAL-" + std::to_string(customer.id));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->narration, "Opening Balance for Customer: " + customer.name + " - " + c.amountText);
    EXPECT_DOUBLE_EQ(entry->totalAmount, std::abs(c.opening));
    EXPECT_EQ(entry->date, storage_.clock().now());
    EXPECT_EQ(entry->createdById, "account-7");
    EXPECT_EQ(entry->createdByName, "Ram Thapa");
    const Ledger equity = *ledgerNamed("Opening Balance Equity");
    ASSERT_EQ(entry->lines.size(), 2u);
    EXPECT_EQ(entry->lines[0].ledgerId, customer.ledgerId);
    EXPECT_DOUBLE_EQ(entry->lines[0].debit, c.customerDebit);
    EXPECT_DOUBLE_EQ(entry->lines[0].credit, c.customerCredit);
    EXPECT_FALSE(entry->lines[0].description);
    EXPECT_EQ(entry->lines[1].ledgerId, equity.id);
    // The equity line mirrors the customer's line, debit for credit, which keeps the entry
    // balanced for either sign.
    EXPECT_DOUBLE_EQ(entry->lines[1].debit, c.customerCredit);
    EXPECT_DOUBLE_EQ(entry->lines[1].credit, c.customerDebit);
    EXPECT_DOUBLE_EQ(balance(*customer.ledgerId), c.opening);
    EXPECT_TRUE(equity.isSystemLedger);
    EXPECT_EQ(accounting_->findGroupByName(orgId(), "Equity")->id, equity.groupId);
  }
  // Balances are debits less credits: the first customer debited equity with 250 and the second
  // credited it with 400.5, which leaves -150.5.
  EXPECT_DOUBLE_EQ(ledgerNamed("Opening Balance Equity")->currentBalance, 250 - 400.5);
}

TEST_F(CustomerServiceTest, ZeroOpeningBalanceStoresCustomerAndLedgerOnly) {
  const Customer customer = addCustomer("Hari", 0, "9800000001");
  EXPECT_GT(customer.id, 0);
  EXPECT_EQ(customer.createdAt, storage_.clock().now());
  EXPECT_EQ(customer.updatedAt, storage_.clock().now());
  const Ledger own = ledger(*customer.ledgerId);
  EXPECT_EQ(own.name, "Hari (Customer)");
  EXPECT_FALSE(own.isSystemLedger);
  EXPECT_DOUBLE_EQ(own.currentBalance, 0);
  EXPECT_EQ(own.groupId, groupsNamed("Accounts Receivable").at(0).id);
  EXPECT_EQ(entryCount(), 0);
  // Nothing was posted, so the equity ledger that an opening balance needs was not made either.
  EXPECT_FALSE(ledgerNamed("Opening Balance Equity"));
  EXPECT_EQ(storedCustomer(customer.id).phone, "9800000001");
  // The link to the ledger is in the stored record too, not just in the object handed back.
  EXPECT_EQ(storedCustomer(customer.id).ledgerId, customer.ledgerId);
}

TEST_F(CustomerServiceTest, ReceivableGroupIsMadeOnceUnderCurrentAssets) {
  // The chart is not seeded yet: the first customer seeds it.
  addCustomer("First");
  // The second customer must find the group the first one made; a second group of that name would
  // split the receivables.
  addCustomer("Second");
  const auto groups = groupsNamed("Accounts Receivable");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].type, AccountType::asset);
  EXPECT_TRUE(groups[0].isSystemGroup);
  EXPECT_EQ(groups[0].parentGroupId, accounting_->findGroup(orgId(), "Current Assets", AccountType::asset)->id);
  // The ledger "Accounts Receivable" is a different thing and is not made here.
  EXPECT_FALSE(ledgerNamed("Accounts Receivable"));
}

TEST_F(CustomerServiceTest, LookAlikeReceivableGroupsAreNotRecognised) {
  // The chart has to exist first, because the planted groups need the id of their parent.
  seed();
  const int64_t currentAssets = accounting_->findGroupByName(orgId(), "Current Assets")->id;
  db().write([&] {
    // One group differs from the wanted one in letter case, the other in type. Both name and type
    // must match exactly before a group is reused, so neither will do and a third is made.
    for (auto [name, type] : {std::pair{"accounts receivable", AccountType::asset},
                              std::pair{"Accounts Receivable", AccountType::liability}}) {
      AccountGroup g;
      g.orgId = orgId();
      g.name = name;
      g.type = type;
      g.parentGroupId = currentAssets;
      db().collection<AccountGroup>().put(g);
    }
  });
  const Customer customer = addCustomer("Gita");
  const AccountGroup made = *accounting_->findGroup(orgId(), "Accounts Receivable", AccountType::asset);
  // The planted groups do not set this flag, so it tells the group made by the service from them.
  EXPECT_TRUE(made.isSystemGroup);
  EXPECT_EQ(ledger(*customer.ledgerId).groupId, made.id);
}

TEST_F(CustomerServiceTest, NonNumericBalancesAreRefusedBeforeAnythingIsStored) {
  // NaN compares unequal to 0, so a mere test for zero would send it on to be posted, and one such
  // amount would turn each sum it enters into NaN.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Customer c;
    c.orgId = orgId();
    c.name = "Broken";
    c.openingBalance = bad;
    EXPECT_EQ(errorOf([&] { customers_.createCustomer(c); }), "The opening balance must be a number.");
    // The id still holds the marker for "not numbered yet", since the record was refused before it
    // was put.
    EXPECT_EQ(c.id, db::kAutoIncrement);
  }
  EXPECT_EQ(db().collection<Customer>().count(), 0);
  EXPECT_EQ(entryCount(), 0);
}

TEST_F(CustomerServiceTest, RenameFollowsTheNameAndKeepsPostedBalances) {
  Customer customer = addCustomer("Mina", 100);
  // A sale after the edit dialog took its copy: the ledger and the balance moved meanwhile.
  Customer dialogCopy = customer;
  db().write([&] {
    JournalEntry sale;
    sale.orgId = orgId();
    sale.voucherNumber = "INV-1";
    sale.lines = {JournalLine{customer.ledgerId, 40, 0, std::nullopt},
                  JournalLine{ledgerNamed("Opening Balance Equity")->id, 0, 40, std::nullopt}};
    accounting_->recordJournalEntry(sale);  // the customer's balance follows its ledger
  });

  // Moves the time on so that the new `updatedAt` differs from the one set at creation.
  storage_.clock().advanceMilliseconds(5 * 60 * 1000);
  dialogCopy.name = "Mina Rai";
  dialogCopy.email = "mina@example.com";
  customers_.updateCustomer(dialogCopy);

  const Customer stored = storedCustomer(customer.id);
  EXPECT_EQ(stored.name, "Mina Rai");
  EXPECT_EQ(stored.email, "mina@example.com");
  // 100 from the opening and 40 from the sale: the stale 100 in the dialog's copy must not
  // overwrite what was posted meanwhile.
  EXPECT_DOUBLE_EQ(stored.currentBalance, 140);
  EXPECT_DOUBLE_EQ(stored.openingBalance, 100);
  EXPECT_EQ(stored.updatedAt, storage_.clock().now());
  const Ledger own = ledger(*customer.ledgerId);
  EXPECT_EQ(own.name, "Mina Rai (Customer)");
  EXPECT_DOUBLE_EQ(own.currentBalance, 140);
  EXPECT_EQ(entryCount(), 2);  // the opening balance is not posted again

  // Saving without a name change leaves a ledger the user renamed by hand alone.
  Ledger renamed = own;
  renamed.name = "Mina's account";
  db().write([&] { db().collection<Ledger>().put(renamed); });
  Customer again = stored;
  again.phone = "98";
  customers_.updateCustomer(again);
  EXPECT_EQ(ledger(*customer.ledgerId).name, "Mina Rai (Customer)");

  // A missing ledger is passed over.
  again.ledgerId = 987654;
  again.name = "Mina R.";
  customers_.updateCustomer(again);
  EXPECT_EQ(storedCustomer(customer.id).name, "Mina R.");
}

TEST_F(CustomerServiceTest, BalanceMovesOnlyInsideTheCallersTransaction) {
  const Customer customer = addCustomer("Kiran");
  EXPECT_EQ(errorOf([&] { customers_.adjustBalanceInTransaction(customer.id, 10); }),
            "A customer's balance can only be changed inside a write transaction.");
  // A failure later in the caller's transaction takes the balance change back with it.
  EXPECT_FALSE(errorOf([&] {
                 db().write([&] {
                   customers_.adjustBalanceInTransaction(customer.id, 10);
                   throw Error("posting failed");
                 });
               }).empty());
  EXPECT_DOUBLE_EQ(storedCustomer(customer.id).currentBalance, 0);

  storage_.clock().advanceMilliseconds(60 * 60 * 1000);
  // With the flag off the balance changes but the timestamp stays, which the hour added above
  // makes visible.
  db().write([&] { customers_.adjustBalanceInTransaction(customer.id, 25.5, /*touchUpdatedAt=*/false); });
  EXPECT_DOUBLE_EQ(storedCustomer(customer.id).currentBalance, 25.5);
  EXPECT_EQ(storedCustomer(customer.id).updatedAt, customer.updatedAt);
  // Replaces the balance instead of adding to it: 25.5 becomes -3, not 22.5. It also sets the
  // timestamp.
  db().write([&] { customers_.setBalanceInTransaction(customer.id, -3); });
  EXPECT_DOUBLE_EQ(storedCustomer(customer.id).currentBalance, -3);
  EXPECT_EQ(storedCustomer(customer.id).updatedAt, storage_.clock().now());
  EXPECT_EQ(errorOf([&] { db().write([&] { customers_.adjustBalanceInTransaction(4242, 1); }); }),
            "Customer not found");
}

TEST_F(CustomerServiceTest, SearchMatchesNameAndEmailIgnoringCaseAndPhoneAsTyped) {
  addCustomer("ram bahadur", 0, "9841234567", "ram@shop.np");
  addCustomer("Sita", 0, "01-5551234", "SITA@Mail.com");
  addCustomer("Extension", 0, "555 ext 12");
  // Its name would match "RAM" and its phone "98412", so its absence from both results shows that
  // inactive customers are left out.
  Customer archived = addCustomer("Ram Archived", 0, "9841234000");
  archived.isActive = false;
  customers_.updateCustomer(archived);

  struct Case {
    const char* search;
    std::vector<std::string> expected;
  };
  // Names and emails match in any letter case, the phone just as typed: "ext 12" finds the phone
  // "555 ext 12" and "EXT 12" finds nothing. Name order ignores case as well, or "ram bahadur"
  // would come after "Sita".
  for (const Case& c : {
           Case{"RAM", {"ram bahadur"}},
           Case{"98412", {"ram bahadur"}},
           Case{"mail.COM", {"Sita"}},
           Case{"555", {"Extension", "Sita"}},
           Case{"EXT", {"Extension"}},  // the name matches; the phone's "ext" would not
           Case{"EXT 12", {}},
           Case{"ext 12", {"Extension"}},
           Case{"", {"Extension", "ram bahadur", "Sita"}},
       }) {
    SCOPED_TRACE(c.search);
    // No search is passed as an absent value, not as an empty string.
    const std::optional<std::string> search =
        *c.search ? std::optional<std::string>(c.search) : std::optional<std::string>();
    EXPECT_EQ(names(customers_.getCustomersPaginated(orgId(), 1, search)), c.expected);
    // The count must use the same filter as the page, or a pager built on it would show the wrong
    // number of pages.
    EXPECT_EQ(customers_.getCustomersCount(orgId(), search), static_cast<int64_t>(c.expected.size()));
  }
  EXPECT_EQ(names(customers_.getCustomers(orgId())), (std::vector<std::string>{"Extension", "ram bahadur", "Sita"}));
  EXPECT_EQ(customers_.getCustomersCount("other-org", std::nullopt), 0);
}

TEST_F(CustomerServiceTest, PagesHoldThirtyInNameOrder) {
  seed();
  // Stored directly: the paging is what is tested, not the creation of ten thousand ledgers.
  db().write([&] {
    for (int i = 0; i < 10000; ++i) {
      Customer c;
      c.orgId = orgId();
      char name[32];
      // 7919 shares no factor with 10000, so the product runs through each number below 10000
      // exactly once: 0, 7919, 5838 and so on. The names are therefore unique but stored out of
      // order, which leaves the sorting to the query.
      std::snprintf(name, sizeof name, "Customer %05d", (i * 7919) % 10000);
      c.name = name;
      c.phone = i % 2 == 0 ? "98" + std::to_string(i) : "01-" + std::to_string(i);
      db().collection<Customer>().put(c);
    }
  });
  EXPECT_EQ(customers_.getCustomersCount(orgId(), std::nullopt), 10000);
  // Pages count from 1: page 2 skips 30 names and starts at number 30.
  const auto page2 = customers_.getCustomersPaginated(orgId(), 2, std::nullopt);
  ASSERT_EQ(page2.size(), 30u);
  EXPECT_EQ(page2.front().name, "Customer 00030");
  EXPECT_EQ(page2.back().name, "Customer 00059");
  // 333 full pages hold 9990 customers, so page 334 has the last 10. A page past the end is empty
  // and no error.
  EXPECT_EQ(customers_.getCustomersPaginated(orgId(), 334, std::nullopt).size(), 10u);
  EXPECT_TRUE(customers_.getCustomersPaginated(orgId(), 335, std::nullopt).empty());

  // "Customer 001" matches 100 names: pages 1 to 3 of 30 and a last one of 10.
  EXPECT_EQ(customers_.getCustomersCount(orgId(), std::string("customer 001")), 100);
  const auto searched = customers_.getCustomersPaginated(orgId(), 3, std::string("customer 001"));
  ASSERT_EQ(searched.size(), 30u);
  // The matches run from 00100 to 00199, and page 3 skips 60 of them.
  EXPECT_EQ(searched.front().name, "Customer 00160");
  EXPECT_EQ(customers_.getCustomersPaginated(orgId(), 4, std::string("customer 001")).size(), 10u);
}

TEST_F(CustomerServiceTest, HistoryListsTheCustomersInvoicesNewestFirst) {
  const Customer customer = addCustomer("Bikash");
  const Customer other = addCustomer("Other");
  db().write([&] {
    const auto add = [&](int64_t partyId, const std::string& partyType, int day, InvoiceStatus status,
                         const std::string& org) {
      Invoice inv;
      inv.orgId = org;
      // The count includes the invoices already put in this transaction, so the numbers differ.
      inv.invoiceNumber = "INV-" + std::to_string(db().collection<Invoice>().count() + 1);
      inv.partyId = partyId;
      inv.partyType = partyType;
      inv.status = status;
      inv.date = DateTime::local(2024, 1, 1).addDays(day);
      db().collection<Invoice>().put(inv);
    };
    for (int day = 0; day < 23; ++day) add(customer.id, "customer", day, InvoiceStatus::paid, orgId());
    add(customer.id, "customer", 40, InvoiceStatus::cancelled, orgId());
    add(customer.id, "customer", 41, InvoiceStatus::paid, "another-org");  // not filtered by organisation
    // Same id but another party type: the id alone does not make an invoice this customer's.
    add(customer.id, "walkin", 50, InvoiceStatus::paid, orgId());
    add(other.id, "customer", 50, InvoiceStatus::paid, orgId());
  });
  // 23 paid ones, the cancelled one and the one from the other organisation; the walk-in sale and
  // the other customer's are left out.
  EXPECT_EQ(customers_.getCustomerHistoryCount(customer.id), 25);
  const auto first = customers_.getCustomerHistory(customer.id, 1);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first[0].date, DateTime::local(2024, 1, 1).addDays(41));
  EXPECT_EQ(first[1].status, InvoiceStatus::cancelled);
  // A page of history holds 20, so 5 of the 25 are left for the second.
  EXPECT_EQ(customers_.getCustomerHistory(customer.id, 2).size(), 5u);
}

}  // namespace
}  // namespace quellix::testing
