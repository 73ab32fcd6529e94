#include "core/inventory/vendor_service.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/document_numbers.h"
#include "core/accounting/well_known_accounts.h"
#include "core/inventory/party_accounts.h"
#include "core/model/organization.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix {

VendorService::VendorService(std::shared_ptr<LocalStorageService> storage,
                             std::shared_ptr<AccountingService> accounting, std::shared_ptr<const AuthService> auth,
                             const Clock& clock)
    : storage_(std::move(storage)), accounting_(std::move(accounting)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_ || !accounting_) throw Error("The vendor service needs the database and accounting services.");
}

std::string VendorService::ledgerNameFor(const std::string& vendorName) {
  return vendorName + party_accounts::kVendorLedgerSuffix;
}

AccountGroup VendorService::getOrCreateAPGroup(const std::string& orgId) {
  return party_accounts::getOrCreatePartyGroup(*accounting_, orgId, accounts::kAccountsPayableGroup,
                                               AccountType::liability, accounts::kCurrentLiabilities,
                                               "Current Liabilities group missing");
}

Ledger VendorService::getOrCreateOpeningBalanceEquityLedger(const std::string& orgId) {
  return party_accounts::getOrCreateOpeningBalanceEquityLedger(*accounting_, orgId);
}

void VendorService::createVendor(Vendor& vendor) {
  party_accounts::requireFiniteBalance(vendor.openingBalance, "opening balance");
  party_accounts::requireFiniteBalance(vendor.currentBalance, "current balance");

  Vendor v = vendor;
  const DateTime now = clock_.now();
  v.createdAt = now;
  v.updatedAt = now;

  // As for customers: the shared accounts first, then the vendor, its ledger and its opening
  // entry together, so a failure leaves no vendor whose opening balance the books lack.
  const AccountGroup group = getOrCreateAPGroup(v.orgId);
  std::optional<Ledger> equity;
  if (v.openingBalance != 0) equity = getOrCreateOpeningBalanceEquityLedger(v.orgId);
  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db::Database& db = storage_->database();
  db.write([&] {
    Ledger ledger = party_accounts::newPartyLedger(v.orgId, ledgerNameFor(v.name), group.id);
    db.collection<Ledger>().put(ledger);
    v.ledgerId = ledger.id;
    // Its balance is its ledger's, which only the opening entry moves.
    v.currentBalance = 0;
    db.collection<Vendor>().put(v);
    if (!equity) return;
    JournalEntry entry = party_accounts::openingBalanceEntry(
        v.orgId, "OP-BAL-V-" + std::to_string(v.id),
        "Opening Balance for Vendor: " + v.name + " - " + fixedDoubleText(std::fabs(v.openingBalance), 2),
        v.openingBalance, ledger.id, equity->id, /*partyDebitWhenPositive=*/false, now);
    creator.stamp(entry);
    accounting_->recordJournalEntry(entry);
    v = *db.collection<Vendor>().get(v.id);
  });
  vendor = std::move(v);
}

void VendorService::updateVendor(Vendor& vendor) {
  Vendor v = vendor;
  v.updatedAt = clock_.now();
  db::Database& db = storage_->database();
  db.write([&] {
    auto vendors = db.collection<Vendor>();
    if (auto stored = vendors.get(v.id)) v.currentBalance = stored->currentBalance;
    vendors.put(v);
    if (!v.ledgerId) return;
    // Read here, inside the transaction, so the rename never writes back a stale balance.
    auto ledger = db.collection<Ledger>().get(*v.ledgerId);
    if (!ledger) return;
    const std::string wanted = ledgerNameFor(v.name);
    if (ledger->name == wanted) return;
    ledger->name = wanted;
    db.collection<Ledger>().put(*ledger);
  });
  vendor = std::move(v);
}

void VendorService::deleteVendor(int64_t vendorId) {
  db::Database& db = storage_->database();
  db.write([&] {
    auto vendor = db.collection<Vendor>().get(vendorId);
    if (!vendor) return;
    if (std::fabs(vendor->currentBalance) > kSettledTolerance) {
      throw Error("Cannot archive \"" + vendor->name + "\" because there is an outstanding balance of " +
                  fixedDoubleText(vendor->currentBalance, 2) +
                  ". Please settle or write off this balance before archiving.");
    }
    vendor->isActive = false;
    vendor->updatedAt = clock_.now();
    db.collection<Vendor>().put(*vendor);
  });
}

Vendor VendorService::getOrCreateVendor(const std::string& orgId, const std::string& name) {
  if (auto existing = findVendorByName(storage_->database().collection<Vendor>(), orgId, name)) return *existing;
  Vendor vendor;
  vendor.orgId = orgId;
  vendor.name = name;
  vendor.isActive = true;
  vendor.openingBalance = 0;
  vendor.currentBalance = 0;
  createVendor(vendor);
  return vendor;
}

void VendorService::recordPayment(const std::string& orgId, int64_t vendorId, double typedAmount,
                                  int64_t paymentLedgerId, DateTime date, const std::optional<std::string>& notes) {
  // A zero, negative or non-numeric payment would post nonsense to both ledgers and use up a
  // number; an amount above what is owed is a legitimate advance. It is paid in whole cents.
  if (!std::isfinite(typedAmount) || typedAmount <= 0) {
    throw Error("The payment amount must be a number greater than 0.");
  }
  const double amount = money::roundToCents(typedAmount);
  if (amount <= 0) throw Error("The payment amount must be a number greater than 0.");

  db::Database& db = storage_->database();
  const auto vendor = db.collection<Vendor>().get(vendorId);
  if (!vendor) throw Error("Vendor not found");
  if (!vendor->ledgerId) throw Error("Vendor has no linked ledger");
  const auto paymentLedger = db.collection<Ledger>().get(paymentLedgerId);
  if (!paymentLedger) throw Error("Payment ledger not found");
  const int64_t vendorLedgerId = *vendor->ledgerId;
  if (!db.collection<Ledger>().get(vendorLedgerId)) throw Error("Vendor ledger not found");

  const CreatorAttribution creator = CreatorAttribution::current(auth_.get());

  db.write([&] {
    auto organization = getByOrgId(db.collection<Organization>(), orgId);
    if (!organization) throw Error("Organization not found");
    organization->lastPaymentSequence += 1;
    db.collection<Organization>().put(*organization);

    // The vendor is read again here so its balance is the one this transaction changes.
    auto payee = db.collection<Vendor>().get(vendorId);
    if (!payee) throw Error("Vendor not found");
    const DateTime now = clock_.now();

    JournalLine debit;
    debit.ledgerId = vendorLedgerId;
    debit.debit = amount;
    debit.description = "Payment to " + payee->name;
    JournalLine credit;
    credit.ledgerId = paymentLedger->id;
    credit.credit = amount;
    credit.description = "Payment from " + paymentLedger->name;

    JournalEntry entry;
    entry.orgId = orgId;
    entry.date = date;
    entry.voucherNumber = "PAY-" + sequenceText(organization->lastPaymentSequence);
    entry.narration = notes && !notes->empty() ? *notes
                                               : "Payment to " + payee->name + " - " + fixedDoubleText(amount, 2) +
                                                     " via " + paymentLedger->name;
    entry.totalAmount = amount;
    entry.createdAt = now;
    entry.updatedAt = now;
    creator.stamp(entry);
    entry.lines = {debit, credit};

    // The posting lowers the vendor's balance with its ledger.
    accounting_->recordJournalEntry(entry);
    payee = db.collection<Vendor>().get(vendorId);
    payee->updatedAt = now;
    db.collection<Vendor>().put(*payee);
  });
}

Vendor VendorService::changeBalance(int64_t vendorId, double value, bool isDelta, bool touchUpdatedAt) {
  db::Database& db = storage_->database();
  if (!db.inWriteTransaction()) {
    throw Error("A vendor's balance can only be changed inside a write transaction.");
  }
  party_accounts::requireFiniteBalance(value, "balance change");
  return db.write([&] {
    auto vendor = db.collection<Vendor>().get(vendorId);
    if (!vendor) throw Error("Vendor not found");
    vendor->currentBalance = isDelta ? vendor->currentBalance + value : value;
    if (touchUpdatedAt) vendor->updatedAt = clock_.now();
    db.collection<Vendor>().put(*vendor);
    return *vendor;
  });
}

Vendor VendorService::adjustBalanceInTransaction(int64_t vendorId, double delta, bool touchUpdatedAt) {
  return changeBalance(vendorId, delta, true, touchUpdatedAt);
}

Vendor VendorService::setBalanceInTransaction(int64_t vendorId, double balance, bool touchUpdatedAt) {
  return changeBalance(vendorId, balance, false, touchUpdatedAt);
}

std::vector<Vendor> VendorService::getVendors(const std::string& orgId) const {
  return storage_->database().collection<Vendor>().filter().listed(orgId, "").sortByName().findAll();
}

std::vector<Vendor> VendorService::getVendorsPaginated(const std::string& orgId, int64_t page,
                                                       const std::optional<std::string>& search) const {
  return storage_->database()
      .collection<Vendor>()
      .filter()
      .listed(orgId, search.value_or(""))
      .sortByName()
      .page(page)
      .findAll();
}

int64_t VendorService::getVendorsCount(const std::string& orgId, const std::optional<std::string>& search) const {
  return storage_->database().collection<Vendor>().filter().listed(orgId, search.value_or("")).count();
}

Subscription VendorService::watchVendor(int64_t vendorId, std::function<void(const std::optional<Vendor>&)> onValue,
                                        bool fireImmediately) const {
  db::Database& db = storage_->database();
  const auto read = [&db, vendorId]() -> std::optional<Vendor> { return db.collection<Vendor>().get(vendorId); };
  const auto text = [](const std::optional<Vendor>& v) { return v ? v->toJson().dump() : std::string(); };
  // The collection tells of every vendor's change; only a change of this row reaches `onValue`.
  const std::optional<Vendor> current = read();
  auto last = std::make_shared<std::string>(text(current));
  if (fireImmediately) onValue(current);
  return db.collection<Vendor>().watch([read, text, last, onValue = std::move(onValue)] {
    const std::optional<Vendor> now = read();
    std::string seen = text(now);
    if (seen == *last) return;
    *last = std::move(seen);
    onValue(now);
  });
}

std::optional<JournalEntryQuery> VendorService::transactionsQuery(const std::string& orgId, int64_t vendorId) const {
  db::Database& db = storage_->database();
  const auto vendor = db.collection<Vendor>().get(vendorId);
  if (!vendor || !vendor->ledgerId) return std::nullopt;
  const int64_t ledgerId = *vendor->ledgerId;
  JournalEntryQuery query = db.collection<JournalEntry>().filter();
  query.orgIdEqualTo(orgId).linesElement([ledgerId](JournalLineQuery& line) { line.ledgerIdEqualTo(ledgerId); });
  return query;
}

std::vector<JournalEntry> VendorService::getVendorTransactionsPaginated(const std::string& orgId, int64_t vendorId,
                                                                        int64_t page) const {
  auto query = transactionsQuery(orgId, vendorId);
  if (!query) return {};
  const int64_t from = (std::max<int64_t>(page, 1) - 1) * kHistoryPageSize;
  return query->sortByDateDesc().offset(from).limit(kHistoryPageSize).findAll();
}

int64_t VendorService::getVendorTransactionsCount(const std::string& orgId, int64_t vendorId) const {
  auto query = transactionsQuery(orgId, vendorId);
  return query ? query->count() : 0;
}

}  // namespace quellix
