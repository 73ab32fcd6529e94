// Voids of sale and purchase invoices: the invoice is cancelled, its entries reversed as of now,
// its stock moved back and the party's balance brought back, in one transaction.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/creator_attribution.h"
#include "core/accounting/journal_posting.h"
#include "core/accounting/journal_reversal.h"
#include "core/accounting/well_known_accounts.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/inventory/invoices/prior_period_exception.h"
#include "core/inventory/invoices/stock_already_consumed_exception.h"
#include "core/inventory/posting_checks.h"
#include "core/inventory/stock_value.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

// Below this in total, drawn goods are rounding and do not stop a purchase void.
constexpr double kConsumedTolerance = 0.001;

// The description the sale gives an unpaid part that went to the shared receivables ledger.
constexpr std::string_view kReceivableLine = "Credit / Balance Due — Accounts Receivable";
// The same for a purchase and the shared payables ledger.
constexpr std::string_view kPayableLine = "Credit Purchase - Accounts Payable";

bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
  return text && text->rfind(prefix, 0) == 0;
}

// Stores the reversal of `posted` as of `now` and moves each line's ledger (and the parties that
// own them), without a balance check: it mirrors an entry that was balanced when posted.
void postReversal(db::Database& db, const JournalEntry& posted, const std::string& orgId,
                  const std::string& voucherNumber, const std::string& narration, DateTime now,
                  const CreatorAttribution& creator) {
  JournalEntry reversal = voidReversal(posted, voucherNumber, narration, now);
  reversal.orgId = orgId;
  creator.stamp(reversal);
  db.collection<JournalEntry>().put(reversal);
  journal_posting::moveLedgers(db, reversal);
}

// The checks both voids make first, and again inside their transaction.
Invoice voidableInvoice(InvoiceRepository& invoices, const std::string& orgId, int64_t invoiceId, InvoiceType type) {
  std::optional<Invoice> invoice = invoices.getById(invoiceId);
  if (!invoice || invoice->orgId != orgId) throw Error("Invoice not found.");
  if (invoice->type != type) {
    throw Error(type == InvoiceType::sale ? "Only sale invoices can be voided with this method."
                                          : "Only purchase invoices can be voided with this method.");
  }
  if (invoice->status == InvoiceStatus::cancelled) throw Error("Invoice is already cancelled.");
  return std::move(*invoice);
}

void refusePriorPeriod(const Invoice& invoice, DateTime now, const char* operation) {
  const DateTime date = invoice.date.toLocal();
  const DateTime today = now.toLocal();
  if (date.year() * 12 + date.month() >= today.year() * 12 + today.month()) return;
  throw PriorPeriodException(
      "Invoice #" + invoice.invoiceNumber + " is from " + std::to_string(date.month()) + "/" +
      std::to_string(date.year()) + ", a prior period. Voiding it will add a reversal entry dated today (" +
      std::to_string(today.month()) + "/" + std::to_string(today.year()) +
      "), which may affect your period reports. Call " + operation + " with forcePriorPeriod: true to proceed.");
}

std::vector<StockEntry> referencedStock(db::Database& db, const std::string& orgId, const std::string& number,
                                        const char* referenceType) {
  return db.collection<StockEntry>()
      .filter()
      .orgIdEqualTo(orgId)
      .referenceIdEqualTo(number)
      .referenceTypeEqualTo(referenceType)
      .findAll();
}

// A return whose reference names the invoice: the goods came back from (or went back to) the
// party of that invoice, so voiding the invoice undoes the return with it.
struct CountedReturn {
  StockEntry movement;
  // The credit note and its restock entry, or the debit note.
  std::vector<JournalEntry> entries;
};

// The sales returns (`withRestock`) or purchase returns whose reference is `number`, with the
// entries they posted. A sales return's restock entry shares its credit note's milliseconds.
std::vector<CountedReturn> countedReturns(db::Database& db, const std::string& orgId, const std::string& number,
                                          const char* referenceType, bool withRestock) {
  std::vector<CountedReturn> out;
  std::set<int64_t> taken;
  auto entries = db.collection<JournalEntry>();
  for (StockEntry& movement : referencedStock(db, orgId, number, referenceType)) {
    CountedReturn counted{std::move(movement), {}};
    std::optional<JournalEntry> note;
    if (counted.movement.journalEntryId) note = entries.get(*counted.movement.journalEntryId);
    if (note) {
      counted.entries.push_back(*note);
      if (withRestock && note->voucherNumber.rfind("CN-", 0) == 0) {
        const std::string restockNumber = "SR-STK-" + note->voucherNumber.substr(3);
        // Two returns of one millisecond share the number; the amount tells their restocks apart.
        for (JournalEntry& restock : entries.filter().orgIdEqualTo(orgId).voucherNumberEqualTo(restockNumber).findAll()) {
          if (taken.count(restock.id) || std::fabs(restock.totalAmount - counted.movement.totalValue) > 0.005) continue;
          taken.insert(restock.id);
          counted.entries.push_back(std::move(restock));
          break;
        }
      }
    }
    out.push_back(std::move(counted));
  }
  return out;
}

// Per product, what the invoice and its returns moved, in base units (positive: in).
std::map<int64_t, double> netQuantities(const std::vector<StockEntry>& own, const std::vector<CountedReturn>& returns) {
  std::map<int64_t, double> net;
  for (const StockEntry& entry : own) net[entry.productId] += entry.quantity;
  for (const CountedReturn& counted : returns) net[counted.movement.productId] += counted.movement.quantity;
  return net;
}

std::string quantityText(double quantity) { return shortestDoubleText(std::round(quantity * 1000) / 1000); }

// The party the void brings back, and how: `ownLedger` for a party with its own ledger, else
// `sharedChange` is what its balance moves by (the shared ledger's part of the reversals).
struct PartyRestore {
  std::optional<int64_t> ownLedger;
  double sharedChange = 0;
  // Parties other than the invoice's whose own ledgers a counted return settled with.
  std::set<int64_t> otherLedgers;
};

// Sums, over the lines of `entries` whose description starts with `description`, debit − credit
// per ledger.
std::map<int64_t, double> settlementsBy(const std::vector<CountedReturn>& returns, std::string_view description) {
  std::map<int64_t, double> out;
  for (const CountedReturn& counted : returns) {
    for (const JournalEntry& entry : counted.entries) {
      for (const JournalLine& line : entry.lines) {
        if (line.ledgerId && startsWith(line.description, description)) out[*line.ledgerId] += line.debit - line.credit;
      }
    }
  }
  return out;
}

// Moves the party's balance as the void moved its ledgers; a party without a ledger moves by `change`.
template <typename Party>
void restoreParty(db::Database& db, Party& party, double sign, double change, DateTime now) {
  std::optional<Ledger> own;
  if (party.ledgerId) own = db.collection<Ledger>().get(*party.ledgerId);
  if (own) {
    party.currentBalance = sign * own->currentBalance;
  } else {
    if (change == 0) return;
    party.currentBalance += change;
  }
  party.updatedAt = now;
  db.collection<Party>().put(party);
}

// Parties (other than the invoice's) that own a ledger a counted return settled with take that
// ledger's balance again.
template <typename Party>
void restoreOtherParties(db::Database& db, const std::string& orgId, const std::set<int64_t>& ledgers,
                         std::optional<int64_t> except, double sign, DateTime now) {
  if (ledgers.empty()) return;
  for (Party party : db.collection<Party>().filter().orgIdEqualTo(orgId).findAll()) {
    if (party.id == except || !party.ledgerId || !ledgers.count(*party.ledgerId)) continue;
    restoreParty(db, party, sign, 0, now);
  }
}

// Moves the product's figures by a stock movement and stores both, the movement carrying the
// product's new running figures.
void applyMovement(db::Database& db, Product& product, StockEntry& movement, DateTime now) {
  product.currentStock += movement.quantity;
  product.stockValue += movement.totalValue;
  if (product.currentStock > InventoryService::kStockTolerance) {
    product.costPrice = product.stockValue / product.currentStock;
  }
  product.updatedAt = now;
  db.collection<Product>().put(product);
  movement.runningStock = product.currentStock;
  movement.runningStockValue = product.stockValue;
  db.collection<StockEntry>().put(movement);
}

StockEntry voidMovement(const StockEntry& source, const std::string& orgId, const std::string& number,
                        const char* referenceType, const std::string& notes, DateTime now) {
  StockEntry movement;
  movement.orgId = orgId;
  movement.productId = source.productId;
  movement.type = StockEntryType::adjustment;
  movement.unitCost = source.unitCost;
  movement.transactionUnit = source.transactionUnit;
  movement.transactionQuantity = source.transactionQuantity;
  movement.transactionUnitCost = source.transactionUnitCost;
  movement.referenceId = "VOID-" + number;
  movement.referenceType = referenceType;
  movement.date = now;
  movement.notes = notes;
  movement.createdAt = now;
  return movement;
}

// A movement a void makes, in the order it makes them.
struct PlannedMovement {
  StockEntry movement;
  // Under weighted average, units taken out of goods still in stock leave at the average when
  // their own value would leave the goods below zero.
  bool atAverageBelowZero = false;
};

// Applies the void's movements product by product, and returns the cents by which the products'
// value moved beyond what the movements carried as planned (which is what the reversed entries
// move "Inventory" by): the void's last movement of a product that leaves no stock takes the
// value left with it, and a weighted-average take-out may leave at the average.
int64_t applyPlanned(db::Database& db, const InventoryService& inventory,
                     const std::optional<Organization>& organization, std::vector<PlannedMovement>& planned,
                     DateTime now) {
  std::map<int64_t, size_t> last;
  for (size_t i = 0; i < planned.size(); ++i) last[planned[i].movement.productId] = i;
  std::map<int64_t, Product> products;
  int64_t beyond = 0;
  for (size_t i = 0; i < planned.size(); ++i) {
    StockEntry& movement = planned[i].movement;
    auto it = products.find(movement.productId);
    if (it == products.end()) {
      std::optional<Product> stored = db.collection<Product>().get(movement.productId);
      if (!stored) continue;
      it = products.emplace(movement.productId, std::move(*stored)).first;
    }
    Product& product = it->second;
    const double planValue = movement.totalValue;
    const double stockAfter = product.currentStock + movement.quantity;
    if (planned[i].atAverageBelowZero &&
        inventory.valuationMethodOf(product, organization) != InventoryValuationMethod::fifo &&
        stockAfter > InventoryService::kStockTolerance && product.currentStock > InventoryService::kStockTolerance &&
        product.stockValue > 0 && product.stockValue + movement.totalValue < 0) {
      movement.totalValue =
          -money::roundToCents(-movement.quantity * (product.stockValue / product.currentStock));
    }
    if (last[movement.productId] == i && std::fabs(stockAfter) <= InventoryService::kStockTolerance) {
      movement.totalValue = money::roundToCents(-product.stockValue);
    }
    beyond += money::toCents(movement.totalValue) - money::toCents(planValue);
    if (movement.totalValue != planValue && movement.quantity != 0) {
      movement.unitCost = movement.totalValue / movement.quantity;
    }
    applyMovement(db, product, movement, now);
  }
  return beyond;
}

std::optional<int64_t> ledgerNamed(db::Database& db, const std::string& orgId, const char* name) {
  auto found = db.collection<Ledger>().filter().orgIdEqualTo(orgId).nameEqualTo(name).findFirst();
  return found ? std::optional<int64_t>(found->id) : std::nullopt;
}

// How the counted returns' settlements come back: the shared ledger's part moves the invoice's
// own party (who must then be without a ledger of its own), a party's own ledger is read back.
// `sign` turns a settlement line (debit − credit) into the change of the party's balance.
PartyRestore returnSettlements(db::Database& db, const std::string& orgId, const std::vector<CountedReturn>& returns,
                               std::string_view description, const char* sharedLedger, bool partyWithoutLedger,
                               double sign, const std::string& refusal) {
  PartyRestore restore;
  const std::optional<int64_t> shared = ledgerNamed(db, orgId, sharedLedger);
  for (const auto& [ledgerId, amount] : settlementsBy(returns, description)) {
    if (ledgerId == shared) {
      // The shared ledger does not say whose account the return went to: only the invoice's own
      // party can be meant.
      if (!partyWithoutLedger) throw Error(refusal);
      restore.sharedChange += sign * amount;
    } else {
      restore.otherLedgers.insert(ledgerId);
    }
  }
  return restore;
}

void reverseReturns(db::Database& db, const std::vector<CountedReturn>& returns, const std::string& orgId,
                    const std::string& number, const char* what, DateTime now, const CreatorAttribution& creator) {
  for (const CountedReturn& counted : returns) {
    for (const JournalEntry& entry : counted.entries) {
      const std::string& voucher = entry.voucherNumber;
      postReversal(db, entry, orgId, "VOID-" + voucher, std::string(what) + " " + voucher + " of Invoice #" + number,
                   now, creator);
    }
  }
}

// A void has no cost line of its own: what its movements moved the products' value by beyond the
// reversed entries goes between "Inventory" and Cost of Goods Sold, so the two stay equal.
void postValueSettlement(db::Database& db, int64_t beyondCents, const Ledger& inventory, const Ledger& cogs,
                         const std::string& orgId, const std::string& number, DateTime now,
                         const CreatorAttribution& creator) {
  if (beyondCents == 0) return;
  const double amount = money::fromCents(beyondCents > 0 ? beyondCents : -beyondCents);
  JournalEntry entry;
  entry.orgId = orgId;
  entry.date = now;
  entry.voucherNumber = "VOID-STK-" + number;
  entry.narration = "Void: stock value settled for Invoice #" + number;
  entry.totalAmount = amount;
  entry.createdAt = now;
  entry.updatedAt = now;
  creator.stamp(entry);
  if (beyondCents > 0) {
    entry.lines = {posting::debit(inventory.id, amount, "Stock value left with the goods"),
                   posting::credit(cogs.id, amount, "Cost of Goods Sold")};
  } else {
    entry.lines = {posting::debit(cogs.id, amount, "Cost of Goods Sold"),
                   posting::credit(inventory.id, amount, "Stock value left with the goods")};
  }
  db.collection<JournalEntry>().put(entry);
  journal_posting::moveLedgers(db, entry);
}

}  // namespace

void InvoiceService::voidSaleInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod) {
  const DateTime now = storage_->clock().now();
  const Invoice checked = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
  if (!forcePriorPeriod) refusePriorPeriod(checked, now, "voidSaleInvoice");
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());
  const std::optional<Organization> organization = storage_->getOrganization();

  db::Database& db = database();
  db.write([&] {
    // A second click may have voided it between the checks and this transaction.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
    const std::string number = invoice.invoiceNumber;

    // Everything is read and checked before the first write.
    const std::vector<StockEntry> sold = referencedStock(db, orgId, number, "sale");
    std::vector<CountedReturn> returns = countedReturns(db, orgId, number, "sales_return", true);
    auto products = db.collection<Product>();
    for (const auto& [productId, quantity] : netQuantities(sold, returns)) {
      if (quantity <= InventoryService::kStockTolerance) continue;
      const std::optional<Product> product = products.get(productId);
      throw Error("Invoice #" + number + " cannot be voided: the returns against it took back " +
                  quantityText(quantity) + " more " + (product ? product->name : std::string("units")) +
                  " than it sold.");
    }
    // Each return is undone as it came in: its batch leaves whole, which it can only while it
    // still holds all it brought.
    for (const CountedReturn& counted : returns) {
      const StockEntry& batch = counted.movement;
      if (batch.remainingQuantity < batch.quantity - InventoryService::kStockTolerance) {
        throw Error("Invoice #" + number + " cannot be voided: goods returned against it have been sold or used since.");
      }
    }
    std::optional<Customer> customer;
    if (invoice.partyType == "customer") customer = db.collection<Customer>().get(invoice.partyId);
    const bool ownLedger = customer && customer->ledgerId && db.collection<Ledger>().get(*customer->ledgerId);
    const PartyRestore restore =
        returnSettlements(db, orgId, returns, "Refund/Credit to Customer", accounts::kAccountsReceivable,
                          customer && !ownLedger, -1,
                          "Invoice #" + number +
                              " cannot be voided: a return against it was credited to Accounts Receivable "
                              "instead of the invoice's customer.");

    invoice.status = InvoiceStatus::cancelled;
    invoice.updatedAt = now;
    db.collection<Invoice>().put(invoice);

    auto entries = db.collection<JournalEntry>();
    std::optional<JournalEntry> saleEntry;
    if (invoice.journalEntryId) saleEntry = entries.get(*invoice.journalEntryId);
    if (saleEntry) {
      postReversal(db, *saleEntry, orgId, "VOID-INV-" + number, "Void Sale: Reversing Invoice #" + number, now,
                   creator);
    }
    if (auto cogs = entries.filter().orgIdEqualTo(orgId).voucherNumberEqualTo("COGS-" + number).findFirst()) {
      postReversal(db, *cogs, orgId, "VOID-COGS-" + number, "Void COGS: Reversing Invoice #" + number, now, creator);
    }
    reverseReturns(db, returns, orgId, number, "Void Sale: Reversing Return", now, creator);

    const std::string notes = "Voiding Sale Invoice #" + number;
    std::vector<PlannedMovement> planned;
    auto stockEntries = db.collection<StockEntry>();
    for (CountedReturn& counted : returns) {
      StockEntry& batch = counted.movement;
      if (!products.get(batch.productId)) continue;
      StockEntry out = voidMovement(batch, orgId, number, "void_sale", notes, now);
      out.quantity = -batch.quantity;
      out.remainingQuantity = 0;
      out.totalValue = -batch.totalValue;
      planned.push_back({std::move(out), false});
      batch.remainingQuantity = 0;
      stockEntries.put(batch);
    }
    // The sold goods come back as one new batch at the sale's average cost.
    for (const StockEntry& source : sold) {
      if (!products.get(source.productId)) continue;
      StockEntry back = voidMovement(source, orgId, number, "void_sale", notes, now);
      back.quantity = -source.quantity;
      back.remainingQuantity = -source.quantity;
      back.totalValue = -source.totalValue;
      planned.push_back({std::move(back), false});
    }
    const int64_t beyond = applyPlanned(db, *inventory_, organization, planned, now);
    if (beyond != 0) {
      postValueSettlement(db, beyond, getOrCreateInventoryLedger(orgId), getOrCreateCogsLedger(orgId), orgId, number,
                          now, creator);
    }

    if (customer) {
      double change = restore.sharedChange;
      // The unpaid part went to the shared receivables ledger, whose reversal cannot tell whose
      // debt it was: the customer's own balance comes down by that part here.
      if (saleEntry && !ownLedger) {
        for (const JournalLine& line : saleEntry->lines) {
          if (startsWith(line.description, kReceivableLine)) change -= line.debit - line.credit;
        }
      }
      if (std::optional<Customer> stored = db.collection<Customer>().get(customer->id)) {
        restoreParty(db, *stored, 1, change, now);
      }
    }
    restoreOtherParties<Customer>(db, orgId, restore.otherLedgers,
                                  customer ? std::optional<int64_t>(customer->id) : std::nullopt, 1, now);
  });
}

void InvoiceService::voidPurchaseInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod) {
  const DateTime now = storage_->clock().now();
  const Invoice checked = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::purchase);
  if (!forcePriorPeriod) refusePriorPeriod(checked, now, "voidPurchaseInvoice");
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());
  const std::optional<Organization> organization = storage_->getOrganization();

  db::Database& db = database();
  db.write([&] {
    // Checked inside the transaction: a sale stored meanwhile may have drawn from these batches.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::purchase);
    const std::string number = invoice.invoiceNumber;

    const std::vector<StockEntry> own = referencedStock(db, orgId, number, "purchase");
    const std::vector<CountedReturn> returns = countedReturns(db, orgId, number, "purchase_return", false);
    auto products = db.collection<Product>();
    auto stockEntries = db.collection<StockEntry>();
    for (const auto& [productId, quantity] : netQuantities(own, returns)) {
      if (quantity >= -InventoryService::kStockTolerance) continue;
      const std::optional<Product> product = products.get(productId);
      throw Error("Invoice #" + number + " cannot be voided: the returns against it sent back " +
                  quantityText(-quantity) + " more " + (product ? product->name : std::string("units")) +
                  " than it bought.");
    }

    // Each return against the purchase is undone first, as the exact inverse of its draw: the
    // batches it drew from get back what it took. The batches are changed in memory until every
    // check has passed.
    const std::string cannotUndo =
        "Invoice #" + number +
        " cannot be voided: a return against it was recorded before returns kept the batches they drew from, so it "
        "cannot be undone exactly.";
    std::map<int64_t, StockEntry> batches;
    for (const StockEntry& batch : own) batches.emplace(batch.id, batch);
    const auto batchNamed = [&](int64_t id) -> StockEntry& {
      auto it = batches.find(id);
      if (it == batches.end()) {
        std::optional<StockEntry> stored = stockEntries.get(id);
        if (!stored) throw Error(cannotUndo);
        it = batches.emplace(id, std::move(*stored)).first;
      }
      return it->second;
    };
    const std::string notes = "Voiding Purchase Invoice #" + number;
    std::vector<PlannedMovement> planned;
    std::map<int64_t, double> returnedBack;  // per product, the units the undone returns bring back
    int64_t returnsBeyond = 0;
    for (const CountedReturn& counted : returns) {
      const StockEntry& movement = counted.movement;
      const std::optional<std::vector<DrawnBatch>> drawn = readDrawnBatches(movement);
      if (!drawn) throw Error(cannotUndo);
      if (!products.get(movement.productId)) continue;
      const int64_t drawnCents = money::toCents(-movement.totalValue);
      int64_t backCents = drawnCents;
      for (const DrawnBatch& d : *drawn) {
        StockEntry& batch = batchNamed(d.stockEntryId);
        const double before = batch.remainingQuantity;
        batch.remainingQuantity = std::max(before, 0.0) + d.quantity;
        // What the batch gains now, in place of what it lost then: a batch drawn further since
        // may round a cent the other way.
        backCents += money::toCents(batchValue(batch, batch.remainingQuantity)) -
                     money::toCents(batchValue(batch, before)) - money::toCents(d.value);
      }
      returnsBeyond += backCents - drawnCents;
      returnedBack[movement.productId] -= movement.quantity;
      StockEntry in = voidMovement(movement, orgId, number, "void_purchase", notes, now);
      in.quantity = -movement.quantity;
      in.remainingQuantity = 0;
      in.totalValue = money::fromCents(backCents);
      in.unitCost = posting::perUnit(in.totalValue, in.quantity);
      planned.push_back({std::move(in), false});
    }

    // Then the purchase itself, with what is drawn of it once its returns are undone: its goods
    // that left its batches, or the stock on hand (weighted average leaves batches alone), were
    // consumed and cannot be taken out again.
    std::map<int64_t, double> bought;
    std::map<int64_t, double> drawnOfIt;
    for (const StockEntry& source : own) {
      bought[source.productId] += source.quantity;
      drawnOfIt[source.productId] += source.quantity - batches.at(source.id).remainingQuantity;
    }
    double total = 0;
    double consumed = 0;
    for (const auto& [productId, quantity] : bought) {
      const std::optional<Product> product = products.get(productId);
      if (!product) continue;
      const double onHand = product->currentStock + returnedBack[productId];
      total += quantity;
      consumed += std::max({drawnOfIt[productId], quantity - std::max(onHand, 0.0), 0.0});
    }
    if (consumed > kConsumedTolerance) throw StockAlreadyConsumedException(number, total, consumed);

    std::optional<Vendor> vendor;
    if (invoice.partyType == "vendor" && invoice.partyId > 0) vendor = db.collection<Vendor>().get(invoice.partyId);
    const bool ownLedger = vendor && vendor->ledgerId && db.collection<Ledger>().get(*vendor->ledgerId);
    const PartyRestore restore =
        returnSettlements(db, orgId, returns, "Refund/Credit from Vendor", accounts::kAccountsPayable,
                          vendor && !ownLedger, 1,
                          "Invoice #" + number +
                              " cannot be voided: a return against it was settled through Accounts Payable "
                              "instead of the invoice's vendor.");

    invoice.status = InvoiceStatus::cancelled;
    invoice.updatedAt = now;
    db.collection<Invoice>().put(invoice);

    std::optional<JournalEntry> purchaseEntry;
    if (invoice.journalEntryId) purchaseEntry = db.collection<JournalEntry>().get(*invoice.journalEntryId);
    if (purchaseEntry) {
      postReversal(db, *purchaseEntry, orgId, "VOID-PUR-" + number, "Void Purchase: Reversing Invoice #" + number, now,
                   creator);
    }
    reverseReturns(db, returns, orgId, number, "Void Purchase: Reversing Return", now, creator);

    for (const StockEntry& source : own) {
      if (!products.get(source.productId)) continue;
      StockEntry out = voidMovement(source, orgId, number, "void_purchase", notes, now);
      out.quantity = -source.quantity;
      out.remainingQuantity = 0;
      out.totalValue = -source.totalValue;
      planned.push_back({std::move(out), true});
      batches.at(source.id).remainingQuantity = 0;
    }
    for (auto& [id, batch] : batches) {
      std::optional<StockEntry> stored = stockEntries.get(id);
      if (stored && stored->remainingQuantity == batch.remainingQuantity) continue;
      stockEntries.put(batch);
    }
    const int64_t beyond = returnsBeyond + applyPlanned(db, *inventory_, organization, planned, now);
    if (beyond != 0) {
      postValueSettlement(db, beyond, getOrCreateInventoryLedger(orgId), getOrCreateCogsLedger(orgId), orgId, number,
                          now, creator);
    }

    if (vendor) {
      double change = restore.sharedChange;
      // As for a sale: what went to the shared payables ledger comes off the vendor's balance.
      if (purchaseEntry && !ownLedger) {
        for (const JournalLine& line : purchaseEntry->lines) {
          if (startsWith(line.description, kPayableLine)) change -= line.credit - line.debit;
        }
      }
      if (std::optional<Vendor> stored = db.collection<Vendor>().get(vendor->id)) {
        restoreParty(db, *stored, -1, change, now);
      }
    }
    restoreOtherParties<Vendor>(db, orgId, restore.otherLedgers,
                                vendor ? std::optional<int64_t>(vendor->id) : std::nullopt, -1, now);
  });
}

}  // namespace quellix
