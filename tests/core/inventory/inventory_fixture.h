#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/accounting_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/product_category_service.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/platform/fake_auth_service.h"
#include "core/storage/repositories.h"
#include "support/storage_fixture.h"

namespace quellix::testing {

// A journal line as (ledger name, debit, credit, description).
struct PostedLine {
  std::string ledger;
  double debit;
  double credit;
  std::string description;
  bool operator==(const PostedLine&) const = default;
};

inline void PrintTo(const PostedLine& l, std::ostream* os) {
  *os << "{" << l.ledger << ", Dr " << l.debit << ", Cr " << l.credit << ", \"" << l.description << "\"}";
}

// A signed-in user's organisation with the default chart of accounts and the inventory and
// category services over it. The clock stands at 2024-06-15 10:30 local.
class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest()
      : auth_(std::make_shared<FakeAuthService>()),
        accounting_(std::make_shared<AccountingService>(storage_.servicePtr(), auth_, storage_.clock())),
        repository_(std::make_shared<LocalProductRepository>(storage_.db())),
        inventory_(std::make_shared<InventoryService>(storage_.servicePtr(), accounting_, repository_, auth_,
                                                      storage_.clock())),
        categories_(storage_.servicePtr(), storage_.clock()) {
    accounting_->seedDefaultAccounts(orgId());
  }

  db::Database& db() { return storage_.db(); }
  const std::string& orgId() const { return storage_.orgId(); }
  DateTime now() { return storage_.clock().now(); }

  void setValuation(InventoryValuationMethod method) {
    Organization org = storage_.organization();
    org.inventoryValuationMethod = method;
    storage_.service().saveOrganization(org);
  }

  Product addProduct(const std::string& name, double costPrice = 10, double stock = 0, double value = 0,
                     const std::string& sku = "") {
    Product p;
    p.orgId = orgId();
    p.name = name;
    p.sku = sku.empty() ? "SKU-" + name : sku;
    p.costPrice = costPrice;
    p.currentStock = stock;
    p.stockValue = value;
    return inventory_->createProduct(p);
  }
  Product product(int64_t id) { return *db().collection<Product>().get(id); }

  // A batch stored directly, dated `date`.
  StockEntry addBatch(const Product& p, double quantity, double unitCost, DateTime date,
                      std::optional<std::string> batchNumber = std::nullopt) {
    StockEntry e;
    e.orgId = orgId();
    e.productId = p.id;
    e.type = StockEntryType::purchase;
    e.quantity = quantity;
    e.remainingQuantity = quantity;
    e.unitCost = unitCost;
    e.totalValue = quantity * unitCost;
    e.batchNumber = std::move(batchNumber);
    e.date = date;
    e.createdAt = date;
    db().write([&] { db().collection<StockEntry>().put(e); });
    return e;
  }
  double remaining(const StockEntry& batch) { return db().collection<StockEntry>().get(batch.id)->remainingQuantity; }

  Ledger ledger(const std::string& name) {
    auto found = accounting_->findLedgerByName(orgId(), name);
    if (!found) throw Error("no ledger " + name);
    return *found;
  }
  bool hasLedger(const std::string& name) { return accounting_->findLedgerByName(orgId(), name).has_value(); }
  double balance(const std::string& name) { return ledger(name).currentBalance; }
  std::string groupOf(const std::string& ledgerName) {
    return db().collection<AccountGroup>().get(ledger(ledgerName).groupId)->name;
  }

  // A party with a ledger of its own in the party group, stored directly.
  Vendor addVendor(const std::string& name, bool withLedger = true) {
    Vendor v;
    v.orgId = orgId();
    v.name = name;
    if (withLedger) v.ledgerId = addPartyLedger(name + " (Vendor)", "Current Liabilities");
    db().write([&] { db().collection<Vendor>().put(v); });
    return v;
  }
  Customer addCustomer(const std::string& name, bool withLedger = true) {
    Customer c;
    c.orgId = orgId();
    c.name = name;
    if (withLedger) c.ledgerId = addPartyLedger(name + " (Customer)", "Current Assets");
    db().write([&] { db().collection<Customer>().put(c); });
    return c;
  }
  int64_t addPartyLedger(const std::string& name, const std::string& group) {
    Ledger l;
    l.orgId = orgId();
    l.name = name;
    l.groupId = accounting_->findGroupByName(orgId(), group)->id;
    db().write([&] { db().collection<Ledger>().put(l); });
    return l.id;
  }

  std::vector<JournalEntry> entries() { return db().collection<JournalEntry>().filter().findAll(); }
  // The one entry whose number starts with `prefix`.
  JournalEntry entryStartingWith(const std::string& prefix) {
    std::vector<JournalEntry> found;
    for (JournalEntry& e : entries()) {
      if (e.voucherNumber.rfind(prefix, 0) == 0) found.push_back(e);
    }
    if (found.size() != 1) throw Error("expected one entry " + prefix + ", found " + std::to_string(found.size()));
    return found.front();
  }
  using Line = PostedLine;
  std::vector<Line> lines(const JournalEntry& e) {
    std::vector<Line> out;
    for (const JournalLine& l : e.lines) {
      out.push_back({db().collection<Ledger>().get(*l.ledgerId)->name, l.debit, l.credit, l.description.value_or("")});
    }
    return out;
  }
  std::vector<StockEntry> movements(const Product& p, StockEntryType type) {
    return db().collection<StockEntry>().filter().productIdEqualTo(p.id).typeEqualTo(type).findAll();
  }
  StockEntry movement(const Product& p, StockEntryType type) {
    auto found = movements(p, type);
    if (found.size() != 1) throw Error("expected one movement");
    return found.front();
  }

  StorageFixture storage_;
  std::shared_ptr<FakeAuthService> auth_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<LocalProductRepository> repository_;
  std::shared_ptr<InventoryService> inventory_;
  ProductCategoryService categories_;
};


}  // namespace quellix::testing
