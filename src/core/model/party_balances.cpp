#include "core/model/party_balances.h"

#include <algorithm>

#include "core/model/customer.h"
#include "core/model/ledger.h"
#include "core/model/vendor.h"

namespace quellix {

namespace {

constexpr const char* kReconciledMark = "partyBalancesFollowLedgers";

// A vendor's balance is what is owed to it: its ledger's credit balance. 0 − x keeps a zero
// ledger from giving a negative zero.
double vendorBalanceOf(double ledgerBalance) { return 0.0 - ledgerBalance; }

}  // namespace

void PartyBalances::followLedgers(db::Database& db, const std::vector<int64_t>& ledgerIds) {
  std::vector<int64_t> ids = ledgerIds;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  auto ledgers = db.collection<Ledger>();
  auto customers = db.collection<Customer>();
  auto vendors = db.collection<Vendor>();
  for (const int64_t id : ids) {
    const std::optional<Ledger> ledger = ledgers.get(id);
    if (!ledger) continue;
    for (Customer customer : customers.filter().ledgerIdEqualTo(id).findAll()) {
      if (customer.currentBalance == ledger->currentBalance) continue;
      customer.currentBalance = ledger->currentBalance + 0.0;
      customers.put(customer);
    }
    for (Vendor vendor : vendors.filter().ledgerIdEqualTo(id).findAll()) {
      const double owed = vendorBalanceOf(ledger->currentBalance);
      if (vendor.currentBalance == owed) continue;
      vendor.currentBalance = owed;
      vendors.put(vendor);
    }
  }
}

void PartyBalances::reconcile(db::Database& db) {
  db.write([&] {
    db.runWrite(
        "UPDATE \"Customer\" SET \"currentBalance\" = (SELECT 0.0 + l.\"currentBalance\" FROM \"Ledger\" l WHERE "
        "l.id = \"Customer\".\"ledgerId\") WHERE EXISTS (SELECT 1 FROM \"Ledger\" l WHERE l.id = "
        "\"Customer\".\"ledgerId\" AND 0.0 + l.\"currentBalance\" IS NOT \"Customer\".\"currentBalance\")");
    db.runWrite(
        "UPDATE \"Vendor\" SET \"currentBalance\" = (SELECT 0.0 - l.\"currentBalance\" FROM \"Ledger\" l WHERE "
        "l.id = \"Vendor\".\"ledgerId\") WHERE EXISTS (SELECT 1 FROM \"Ledger\" l WHERE l.id = "
        "\"Vendor\".\"ledgerId\" AND 0.0 - l.\"currentBalance\" IS NOT \"Vendor\".\"currentBalance\")");
    db.setMark(kReconciledMark, 1);
  });
}

bool PartyBalances::reconciled(db::Database& db) { return db.mark(kReconciledMark).value_or(0) == 1; }

}  // namespace quellix
