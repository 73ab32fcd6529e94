#pragma once

#include <cstdint>
#include <string>

#include "core/db/database.h"
#include "core/model/customer.h"
#include "core/model/ledger.h"
#include "core/model/vendor.h"

namespace quellix::testing {

// Books kept before the parties followed their ledgers, as a backup of them brings them back: a
// customer listed at 80 whose ledger holds 50, a vendor listed as owed 200 whose ledger says 120,
// and a vendor without a ledger of its own, owed 35. Written straight into the store, past the
// services that keep a party and its ledger together.
struct PartiesOffTheirLedgers {
  int64_t customerId = 0;
  int64_t vendorId = 0;
  int64_t vendorWithoutLedgerId = 0;

  static PartiesOffTheirLedgers put(db::Database& db, const std::string& orgId) {
    PartiesOffTheirLedgers out;
    db.write([&] {
      Ledger asha;
      asha.orgId = orgId;
      asha.name = "Asha Traders";
      asha.currentBalance = 50;
      db.collection<Ledger>().put(asha);
      Ledger hari;
      hari.orgId = orgId;
      hari.name = "Hari Wholesale";
      hari.currentBalance = -120;
      db.collection<Ledger>().put(hari);

      Customer customer;
      customer.orgId = orgId;
      customer.name = "Asha Traders";
      customer.ledgerId = asha.id;
      customer.currentBalance = 80;
      db.collection<Customer>().put(customer);
      out.customerId = customer.id;
      Vendor vendor;
      vendor.orgId = orgId;
      vendor.name = "Hari Wholesale";
      vendor.ledgerId = hari.id;
      vendor.currentBalance = 200;
      db.collection<Vendor>().put(vendor);
      out.vendorId = vendor.id;
      Vendor alone;
      alone.orgId = orgId;
      alone.name = "Ram Dairy";
      alone.currentBalance = 35;
      db.collection<Vendor>().put(alone);
      out.vendorWithoutLedgerId = alone.id;
    });
    return out;
  }

  // "" when, in `db`, each party shows its ledger's balance (the vendor without a ledger its own),
  // else what each shows.
  std::string disagreement(db::Database& db) const {
    const auto customer = db.collection<Customer>().get(customerId);
    const auto vendor = db.collection<Vendor>().get(vendorId);
    const auto alone = db.collection<Vendor>().get(vendorWithoutLedgerId);
    if (!customer || !vendor || !alone) return "a party is missing";
    if (customer->currentBalance == 50 && vendor->currentBalance == 120 && alone->currentBalance == 35) return "";
    return "customer " + std::to_string(customer->currentBalance) + " (ledger 50), vendor " +
           std::to_string(vendor->currentBalance) + " (ledger 120), vendor without ledger " +
           std::to_string(alone->currentBalance) + " (35)";
  }
};

}  // namespace quellix::testing
