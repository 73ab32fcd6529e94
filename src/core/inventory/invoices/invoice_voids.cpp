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
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/error.h"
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

// What a void moves for one product: the invoice's own movements less what its returns moved.
struct NetMovement {
  int64_t productId = 0;
  double quantity = 0;  // base units the void puts back (sale) or takes out (purchase)
  double value = 0;
  bool returned = false;        // a counted return moved this product
  double returnedQuantity = 0;  // how much of it, in base units
  std::vector<const StockEntry*> sources;  // the invoice's own movements of the product
};

NetMovement& netFor(std::vector<NetMovement>& net, int64_t productId) {
  for (NetMovement& m : net) {
    if (m.productId == productId) return m;
  }
  net.push_back(NetMovement{productId});
  return net.back();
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

// One movement for what is left of a product once its returns are counted: in base units, at
// the net value.
StockEntry netVoidMovement(const NetMovement& net, const Product& product, double signedQuantity, double signedValue,
                           const std::string& orgId, const std::string& number, const char* referenceType,
                           const std::string& notes, DateTime now) {
  StockEntry source;
  source.productId = net.productId;
  source.unitCost = posting::perUnit(net.value, net.quantity);
  source.transactionUnit = product.unit;
  source.transactionQuantity = net.quantity;
  source.transactionUnitCost = source.unitCost;
  StockEntry movement = voidMovement(source, orgId, number, referenceType, notes, now);
  movement.quantity = signedQuantity;
  movement.totalValue = signedValue;
  return movement;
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

}  // namespace

void InvoiceService::voidSaleInvoice(const std::string& orgId, int64_t invoiceId, bool forcePriorPeriod) {
  const DateTime now = storage_->clock().now();
  const Invoice checked = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
  if (!forcePriorPeriod) refusePriorPeriod(checked, now, "voidSaleInvoice");
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db::Database& db = database();
  db.write([&] {
    // A second click may have voided it between the checks and this transaction.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::sale);
    const std::string number = invoice.invoiceNumber;

    // Everything is read and checked before the first write.
    const std::vector<StockEntry> sold = referencedStock(db, orgId, number, "sale");
    const std::vector<CountedReturn> returns = countedReturns(db, orgId, number, "sales_return", true);
    std::vector<NetMovement> net;
    for (const StockEntry& entry : sold) {
      NetMovement& m = netFor(net, entry.productId);
      m.quantity -= entry.quantity;
      m.value -= entry.totalValue;
      m.sources.push_back(&entry);
    }
    auto products = db.collection<Product>();
    for (const CountedReturn& counted : returns) {
      NetMovement& m = netFor(net, counted.movement.productId);
      m.quantity -= counted.movement.quantity;
      m.value -= counted.movement.totalValue;
      m.returned = true;
    }
    for (const NetMovement& m : net) {
      if (m.quantity >= -InventoryService::kStockTolerance) continue;
      const std::optional<Product> product = products.get(m.productId);
      throw Error("Invoice #" + number + " cannot be voided: the returns against it took back " +
                  quantityText(-m.quantity) + " more " + (product ? product->name : std::string("units")) +
                  " than it sold.");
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
    for (const NetMovement& m : net) {
      std::optional<Product> product = products.get(m.productId);
      if (!product) continue;
      if (!m.returned) {
        // The goods come back as one new batch at the sale's average cost.
        for (const StockEntry* source : m.sources) {
          StockEntry back = voidMovement(*source, orgId, number, "void_sale", notes, now);
          back.quantity = -source->quantity;
          back.remainingQuantity = -source->quantity;
          back.totalValue = -source->totalValue;
          applyMovement(db, *product, back, now);
        }
        continue;
      }
      // What the returns left of the sale comes back; their own batches stay where they are.
      if (std::fabs(m.quantity) <= InventoryService::kStockTolerance && std::fabs(m.value) < 1e-9) continue;
      StockEntry back = netVoidMovement(m, *product, m.quantity, m.value, orgId, number, "void_sale", notes, now);
      back.remainingQuantity = m.quantity > InventoryService::kStockTolerance ? m.quantity : 0;
      applyMovement(db, *product, back, now);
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

  db::Database& db = database();
  db.write([&] {
    // Checked inside the transaction: a sale stored meanwhile may have drawn from these batches.
    Invoice invoice = voidableInvoice(*invoices_, orgId, invoiceId, InvoiceType::purchase);
    const std::string number = invoice.invoiceNumber;

    std::vector<StockEntry> batches = referencedStock(db, orgId, number, "purchase");
    const std::vector<CountedReturn> returns = countedReturns(db, orgId, number, "purchase_return", false);
    std::vector<NetMovement> net;
    std::map<int64_t, double> drawn;  // per product, what left the purchase's own batches
    for (const StockEntry& batch : batches) {
      NetMovement& m = netFor(net, batch.productId);
      m.quantity += batch.quantity;
      m.value += batch.totalValue;
      m.sources.push_back(&batch);
      drawn[batch.productId] += batch.quantity - batch.remainingQuantity;
    }
    for (const CountedReturn& counted : returns) {
      NetMovement& m = netFor(net, counted.movement.productId);
      m.quantity += counted.movement.quantity;  // returns are stored as negative movements
      m.value += counted.movement.totalValue;
      m.returned = true;
      m.returnedQuantity -= counted.movement.quantity;
    }

    // Goods sent back against this purchase are taken to be its own, wherever the draw found
    // them; what else is gone from its batches, or from the stock on hand (weighted average
    // leaves batches alone), was consumed and cannot be taken out again.
    auto products = db.collection<Product>();
    double total = 0;
    double consumed = 0;
    for (const NetMovement& m : net) {
      const std::optional<Product> product = products.get(m.productId);
      if (m.quantity < -InventoryService::kStockTolerance) {
        throw Error("Invoice #" + number + " cannot be voided: the returns against it sent back " +
                    quantityText(-m.quantity) + " more " + (product ? product->name : std::string("units")) +
                    " than it bought.");
      }
      if (!product) continue;
      const double fromBatches = drawn[m.productId] - m.returnedQuantity;
      const double shortOnHand = m.quantity - std::max(product->currentStock, 0.0);
      total += m.quantity;
      consumed += std::max({fromBatches, shortOnHand, 0.0});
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

    auto stockEntries = db.collection<StockEntry>();
    const std::string notes = "Voiding Purchase Invoice #" + number;
    for (const NetMovement& m : net) {
      std::optional<Product> product = products.get(m.productId);
      if (!product) continue;
      if (!m.returned) {
        for (const StockEntry* source : m.sources) {
          StockEntry batch = *source;
          StockEntry out = voidMovement(batch, orgId, number, "void_purchase", notes, now);
          out.quantity = -batch.quantity;
          out.remainingQuantity = 0;
          out.totalValue = -batch.totalValue;
          if (batch.remainingQuantity > 0) {
            batch.remainingQuantity = 0;
            stockEntries.put(batch);
          }
          applyMovement(db, *product, out, now);
        }
        continue;
      }
      // Only what the returns left of the purchase leaves its batches; units the returns drew
      // from older batches stay in these instead.
      double toTake = m.quantity;
      for (const StockEntry* source : m.sources) {
        StockEntry batch = *source;
        const double take = std::min(std::max(batch.remainingQuantity, 0.0), toTake);
        toTake -= take;
        double left = batch.remainingQuantity - take;
        if (left <= InventoryService::kStockTolerance) left = 0;
        if (left == batch.remainingQuantity) continue;
        batch.remainingQuantity = left;
        stockEntries.put(batch);
      }
      if (std::fabs(m.quantity) <= InventoryService::kStockTolerance && std::fabs(m.value) < 1e-9) continue;
      StockEntry out = netVoidMovement(m, *product, -m.quantity, -m.value, orgId, number, "void_purchase", notes, now);
      applyMovement(db, *product, out, now);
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
