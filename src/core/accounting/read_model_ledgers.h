#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/db/database.h"
#include "core/model/account_group.h"
#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

// The organisation's ledgers and account groups, indexed for classifying journal lines. A line
// is an income or expense line by the type of its ledger's own group (sub-groups carry their own
// type); a line whose ledger or group is not among the organisation's counts nowhere.
class LedgerDirectory {
 public:
  static LedgerDirectory load(db::Database& db, const std::string& orgId);

  const std::vector<Ledger>& ledgers() const { return ledgers_; }
  const std::vector<AccountGroup>& groups() const { return groups_; }
  const Ledger* ledger(std::optional<int64_t> id) const;
  const AccountGroup* group(int64_t id) const;
  // The type of the ledger's own group; none when the ledger or its group is missing.
  std::optional<AccountType> typeOf(std::optional<int64_t> ledgerId) const;

  // Credit − debit on an income ledger; 0 elsewhere.
  double income(std::optional<int64_t> ledgerId, double debit, double credit) const;
  // Debit − credit on an expense ledger; 0 elsewhere.
  double expense(std::optional<int64_t> ledgerId, double debit, double credit) const;

 private:
  std::vector<Ledger> ledgers_;
  std::vector<AccountGroup> groups_;
  std::unordered_map<int64_t, size_t> ledgerAt_;
  std::unordered_map<int64_t, size_t> groupAt_;
};

// What one ledger's lines add up to within one period bucket.
struct JournalBucketSum {
  int bucket = 0;
  int64_t ledgerId = 0;
  double debit = 0;
  double credit = 0;
  double positiveDebit = 0;   // the debits greater than 0
  double positiveCredit = 0;  // the credits greater than 0
};

// Sums, in the database, of the organisation's journal lines per bucket and ledger, over the
// entries dated from `from` to `to` (both inclusive). An entry belongs to the last bucket whose
// start (ascending in `starts`) is at or before its date; one dated before the first start to none.
// Lines without a ledger are left out.
std::vector<JournalBucketSum> journalSumsByBucket(db::Database& db, const std::string& orgId,
                                                  const std::vector<DateTime>& starts, const DateTime& from,
                                                  const DateTime& to);

// The same per bucket and ledger, debit and credit only, answered from the journal's day totals
// (kept by the database itself), so years of lines cost no more than a few days of them. The
// last bucket runs to `to` inclusive. Builds the day totals first when they are missing.
std::vector<JournalBucketSum> journalNetsByBucket(db::Database& db, const std::string& orgId,
                                                  const std::vector<DateTime>& starts, const DateTime& to);

}  // namespace quellix
