#include "core/accounting/account_history.h"

#include <algorithm>

#include "core/accounting/read_model_query.h"

namespace quellix {

JournalEntryQuery AccountHistory::matching(db::Database& db, const AccountHistoryQuery& query) {
  JournalEntryQuery q = db.collection<JournalEntry>().filter();
  const int64_t ledgerId = query.ledgerId;
  q.orgIdEqualTo(query.orgId).linesElement([ledgerId](JournalLineQuery& line) { line.ledgerIdEqualTo(ledgerId); });
  return q;
}

double AccountHistory::netOn(const JournalEntry& entry, int64_t ledgerId) {
  double net = 0;
  for (const JournalLine& line : entry.lines) {
    if (line.ledgerId == ledgerId) net += line.debit - line.credit;
  }
  return net;
}

double AccountHistory::balanceBefore(db::Database& db, const AccountHistoryQuery& query, const DateTime& date,
                                     int64_t id) {
  // Driven by the index on the lines' ledger: one pass over this ledger's lines only.
  ReadModelQuery sum(db,
                     "SELECT TOTAL(l.\"debit\") - TOTAL(l.\"credit\") FROM \"JournalEntry_lines\" l "
                     "JOIN \"JournalEntry\" e ON e.id = l.\"_parent\" "
                     "WHERE l.\"ledgerId\" = ?1 AND e.\"orgId\" = ?2 "
                     "AND (e.\"date\" < ?3 OR (e.\"date\" = ?3 AND e.id < ?4))");
  sum.bind(1, query.ledgerId).bind(2, query.orgId).bind(3, date).bind(4, id);
  return sum.next() ? sum.real(0) : 0.0;
}

std::vector<AccountHistoryRow> AccountHistory::page(db::Database& db, const AccountHistoryQuery& query) {
  const int64_t size = query.pageSize > 0 ? query.pageSize : kPageSize;
  const int64_t from = (std::max<int64_t>(query.page, 1) - 1) * size;
  std::vector<JournalEntry> entries = matching(db, query).sortByDateDesc().offset(from).limit(size).findAll();
  std::vector<AccountHistoryRow> rows(entries.size());
  if (entries.empty()) return rows;

  // Walk up from the page's oldest entry, adding each entry's movement to what came before it.
  const JournalEntry& oldest = entries.back();
  double balance = balanceBefore(db, query, oldest.date, oldest.id);
  for (size_t i = entries.size(); i-- > 0;) {
    balance += netOn(entries[i], query.ledgerId);
    rows[i].balanceAfter = balance;
    rows[i].entry = std::move(entries[i]);
  }
  return rows;
}

int64_t AccountHistory::count(db::Database& db, const AccountHistoryQuery& query) {
  return matching(db, query).count();
}

}  // namespace quellix
