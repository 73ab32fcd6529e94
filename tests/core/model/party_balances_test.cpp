#include "core/model/party_balances.h"

#include <gtest/gtest.h>

#include "core/model/customer.h"
#include "core/model/ledger.h"
#include "core/model/ledger_database.h"
#include "core/model/vendor.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

// Books kept before every posting moved the parties with their ledgers: the list said one figure
// and the ledger another. Opened, each party with a ledger takes its ledger's balance, once.
TEST(PartyBalancesTest, BooksThatDisagreeAreBroughtToTheLedgersWhenOpened) {
  testing::TempDir dir;
  const std::string path = (dir / "books.db").string();
  const auto ledgerWith = [](double balance) {
    Ledger l;
    l.orgId = "o-1";
    l.currentBalance = balance;
    return l;
  };
  int64_t owes = 0, owed = 0, alone = 0, orphan = 0;
  {
    // Written the way older books were: without the program's opening step.
    auto db = db::Database::open(path, allCollectionSchemas(), nullptr);
    db->write([&] {
      Ledger asha = ledgerWith(285);
      Ledger hari = ledgerWith(-80);
      db->collection<Ledger>().put(asha);
      db->collection<Ledger>().put(hari);
      Customer c;
      c.orgId = "o-1";
      c.ledgerId = asha.id;
      c.currentBalance = 585;
      db->collection<Customer>().put(c);
      owes = c.id;
      Vendor v;
      v.orgId = "o-1";
      v.ledgerId = hari.id;
      v.currentBalance = 200;
      db->collection<Vendor>().put(v);
      owed = v.id;
      Customer withoutLedger;
      withoutLedger.orgId = "o-1";
      withoutLedger.currentBalance = 40;
      db->collection<Customer>().put(withoutLedger);
      alone = withoutLedger.id;
      Customer lostLedger;
      lostLedger.orgId = "o-1";
      lostLedger.ledgerId = 999;
      lostLedger.currentBalance = 12;
      db->collection<Customer>().put(lostLedger);
      orphan = lostLedger.id;
    });
  }
  {
    auto db = openLedgerDatabase(path, nullptr);
    EXPECT_TRUE(PartyBalances::reconciled(*db));
    EXPECT_EQ(db->collection<Customer>().get(owes)->currentBalance, 285);
    EXPECT_EQ(db->collection<Vendor>().get(owed)->currentBalance, 80);
    EXPECT_EQ(db->collection<Customer>().get(alone)->currentBalance, 40);   // no ledger of its own
    EXPECT_EQ(db->collection<Customer>().get(orphan)->currentBalance, 12);  // its ledger is gone
    // Later books keep the two together themselves: opening does not do it again.
    db->write([&] {
      Customer c = *db->collection<Customer>().get(owes);
      c.currentBalance = 1;
      db->collection<Customer>().put(c);
    });
  }
  auto db = openLedgerDatabase(path, nullptr);
  EXPECT_EQ(db->collection<Customer>().get(owes)->currentBalance, 1);
}

}  // namespace
}  // namespace quellix
