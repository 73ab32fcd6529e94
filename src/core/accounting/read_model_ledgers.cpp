#include "core/accounting/read_model_ledgers.h"

#include "core/model/ledger_day_totals.h"
#include "core/model/read_model_query.h"

namespace quellix {

LedgerDirectory LedgerDirectory::load(db::Database& db, const std::string& orgId) {
  LedgerDirectory out;
  out.ledgers_ = db.collection<Ledger>().filter().orgIdEqualTo(orgId).findAll();
  out.groups_ = db.collection<AccountGroup>().filter().orgIdEqualTo(orgId).findAll();
  for (size_t i = 0; i < out.ledgers_.size(); ++i) out.ledgerAt_.emplace(out.ledgers_[i].id, i);
  for (size_t i = 0; i < out.groups_.size(); ++i) out.groupAt_.emplace(out.groups_[i].id, i);
  return out;
}

const Ledger* LedgerDirectory::ledger(std::optional<int64_t> id) const {
  if (!id) return nullptr;
  const auto found = ledgerAt_.find(*id);
  return found == ledgerAt_.end() ? nullptr : &ledgers_[found->second];
}

const AccountGroup* LedgerDirectory::group(int64_t id) const {
  const auto found = groupAt_.find(id);
  return found == groupAt_.end() ? nullptr : &groups_[found->second];
}

std::optional<AccountType> LedgerDirectory::typeOf(std::optional<int64_t> ledgerId) const {
  const Ledger* found = ledger(ledgerId);
  if (found == nullptr) return std::nullopt;
  const AccountGroup* owner = group(found->groupId);
  if (owner == nullptr) return std::nullopt;
  return owner->type;
}

double LedgerDirectory::income(std::optional<int64_t> ledgerId, double debit, double credit) const {
  return typeOf(ledgerId) == AccountType::income ? credit - debit : 0.0;
}

double LedgerDirectory::expense(std::optional<int64_t> ledgerId, double debit, double credit) const {
  return typeOf(ledgerId) == AccountType::expense ? debit - credit : 0.0;
}

std::vector<JournalBucketSum> journalSumsByBucket(db::Database& db, const std::string& orgId,
                                                  const std::vector<DateTime>& starts, const DateTime& from,
                                                  const DateTime& to) {
  std::vector<JournalBucketSum> out;
  if (starts.empty()) return out;
  // The bucket is found by a chain of comparisons with bound starts, newest first; the SQL text
  // depends only on how many buckets there are.
  std::string bucket = "CASE";
  for (size_t i = starts.size(); i-- > 0;) {
    bucket += " WHEN e.\"date\" >= ?" + std::to_string(4 + i) + " THEN " + std::to_string(i);
  }
  bucket += " ELSE -1 END";
  const std::string sql =
      "SELECT " + bucket +
      " AS b, l.\"ledgerId\", TOTAL(l.\"debit\"), TOTAL(l.\"credit\"), "
      "TOTAL(CASE WHEN l.\"debit\" > 0 THEN l.\"debit\" END), TOTAL(CASE WHEN l.\"credit\" > 0 THEN l.\"credit\" END) "
      "FROM \"JournalEntry\" e JOIN \"JournalEntry_lines\" l ON l.\"_parent\" = e.id "
      "WHERE e.\"orgId\" = ?1 AND e.\"date\" BETWEEN ?2 AND ?3 AND l.\"ledgerId\" IS NOT NULL "
      "GROUP BY b, l.\"ledgerId\"";
  ReadModelQuery query(db, sql);
  query.bind(1, orgId).bind(2, from).bind(3, to);
  for (size_t i = 0; i < starts.size(); ++i) query.bind(static_cast<int>(4 + i), starts[i]);
  while (query.next()) {
    const auto index = static_cast<int>(query.integer(0));
    if (index < 0) continue;
    out.push_back(JournalBucketSum{index, query.integer(1), query.real(2), query.real(3), query.real(4),
                                   query.real(5)});
  }
  return out;
}

std::vector<JournalBucketSum> journalNetsByBucket(db::Database& db, const std::string& orgId,
                                                  const std::vector<DateTime>& starts, const DateTime& to) {
  std::vector<JournalBucketSum> out;
  if (!db.readOnly()) LedgerDayTotals::ensure(db);
  for (size_t i = 0; i < starts.size(); ++i) {
    // Each bucket ends where the next begins; the last takes in the instant `to` itself.
    const DateTime end = i + 1 < starts.size() ? starts[i + 1] : to.addMicroseconds(1);
    if (!starts[i].isBefore(end)) continue;
    for (const LedgerPeriodSum& sum : LedgerDayTotals::sumsByLedger(db, orgId, starts[i], end)) {
      out.push_back(JournalBucketSum{static_cast<int>(i), sum.ledgerId, sum.debit, sum.credit, 0.0, 0.0});
    }
  }
  return out;
}

}  // namespace quellix
