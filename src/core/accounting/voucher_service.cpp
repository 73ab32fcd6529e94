#include "core/accounting/voucher_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/accounting/accounting_service.h"
#include "core/accounting/creator_attribution.h"
#include "core/accounting/document_numbers.h"
#include "core/accounting/journal_reversal.h"
#include "core/model/journal_entry.h"
#include "core/model/organization.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

VoucherService::VoucherService(std::shared_ptr<LocalStorageService> storage,
                               std::shared_ptr<AccountingService> accounting, std::shared_ptr<const AuthService> auth,
                               const Clock& clock)
    : storage_(std::move(storage)), accounting_(std::move(accounting)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_ || !accounting_) throw Error("The voucher service needs the database and accounting services.");
}

void VoucherService::createVoucher(Voucher& voucher) {
  if (!std::isfinite(voucher.amount) || voucher.amount <= 0) {
    throw Error("The voucher amount must be a number greater than 0.");
  }
  db::Database& db = storage_->database();
  Voucher v = voucher;
  db.write([&] {
    const DateTime now = clock_.now();
    v.createdAt = now;
    v.updatedAt = now;
    if (v.voucherNumber.empty()) {
      auto organization = getByOrgId(db.collection<Organization>(), v.orgId);
      if (!organization) throw Error("Organization not found to generate voucher sequence.");
      organization->lastVoucherSequence += 1;
      db.collection<Organization>().put(*organization);
      v.voucherNumber = voucherNumberFor(v.type, organization->lastVoucherSequence);
    }

    JournalLine debit;
    JournalLine credit;
    debit.debit = v.amount;
    debit.description = v.notes;
    credit.credit = v.amount;
    switch (v.type) {
      case VoucherType::receipt:
        debit.ledgerId = v.mainLedgerId;
        credit.ledgerId = v.oppositeLedgerId;
        credit.description = "Receipt logic";
        break;
      case VoucherType::payment:
        debit.ledgerId = v.oppositeLedgerId;
        credit.ledgerId = v.mainLedgerId;
        credit.description = "Payment logic";
        break;
      case VoucherType::contra:
        debit.ledgerId = v.mainLedgerId;
        credit.ledgerId = v.oppositeLedgerId;
        credit.description = "Contra logic";
        break;
    }

    JournalEntry entry;
    entry.orgId = v.orgId;
    entry.date = v.date;
    entry.voucherNumber = v.voucherNumber;
    entry.narration =
        "Voucher: " + v.voucherNumber + " " + (v.referenceNumber ? "(Ref: " + *v.referenceNumber + ")" : std::string());
    entry.createdAt = now;
    entry.updatedAt = now;
    CreatorAttribution::current(auth_.get()).stamp(entry);
    entry.lines = {debit, credit};
    accounting_->recordJournalEntry(entry);

    v.journalEntryId = entry.id;
    db.collection<Voucher>().put(v);
  });
  voucher = std::move(v);
}

void VoucherService::voidVoucher(int64_t voucherId) {
  db::Database& db = storage_->database();
  // Checked again inside the transaction: a second click may have voided it in between.
  const auto loadUncancelled = [&] {
    auto voucher = db.collection<Voucher>().get(voucherId);
    if (!voucher) throw Error("Voucher not found");
    if (voucher->isCancelled) throw Error("Voucher is already cancelled.");
    return *voucher;
  };
  loadUncancelled();
  db.write([&] {
    Voucher voucher = loadUncancelled();
    const DateTime now = clock_.now();
    const auto posted =
        voucher.journalEntryId ? db.collection<JournalEntry>().get(*voucher.journalEntryId) : std::nullopt;
    if (posted) {
      JournalEntry reversal = voidReversal(*posted, "VOID-" + voucher.voucherNumber,
                                           "Void Voucher: Reversing " + voucher.voucherNumber, now);
      CreatorAttribution::current(auth_.get()).stamp(reversal);
      accounting_->recordJournalEntry(reversal);
    }
    voucher.isCancelled = true;
    voucher.updatedAt = now;
    db.collection<Voucher>().put(voucher);
  });
}

VoucherQuery VoucherService::listQuery(const std::string& orgId, const std::optional<std::string>& search,
                                       VoucherType type) const {
  VoucherQuery query = storage_->database().collection<Voucher>().filter();
  query.orgIdEqualTo(orgId).typeEqualTo(type).isCancelledEqualTo();
  if (search && !search->empty()) {
    query.group([&](VoucherQuery& q) {
      q.voucherNumberContains(*search).or_().referenceNumberContains(*search).or_().notesContains(*search);
    });
  }
  return query;
}

std::vector<Voucher> VoucherService::getVouchers(const std::string& orgId, int64_t page,
                                                 const std::optional<std::string>& search, VoucherType type) const {
  const int64_t from = (std::max<int64_t>(page, 1) - 1) * kPageSize;
  return listQuery(orgId, search, type).sortByDateDesc().offset(from).limit(kPageSize).findAll();
}

int64_t VoucherService::getVouchersCount(const std::string& orgId, const std::optional<std::string>& search,
                                         VoucherType type) const {
  return listQuery(orgId, search, type).count();
}

}  // namespace quellix
