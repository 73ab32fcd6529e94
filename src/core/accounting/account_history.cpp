#include "core/accounting/account_history.h"

#include <algorithm>
#include <limits>

#include "core/model/ledger_day_totals.h"
#include "core/model/read_model_query.h"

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
  if (!db.readOnly()) LedgerDayTotals::ensure(db);
  const char* const sameDayLines =
      "SELECT TOTAL(l.\"debit\") - TOTAL(l.\"credit\") FROM \"JournalEntry\" e "
      "JOIN \"JournalEntry_lines\" l ON l.\"_parent\" = e.id "
      "WHERE e.\"orgId\" = ?2 AND e.\"date\" >= ?5 AND (e.\"date\" < ?3 OR (e.\"date\" = ?3 AND e.id < ?4)) "
      "AND l.\"ledgerId\" = ?1";
  if (!LedgerDayTotals::exists(db)) {
    // No day totals to lean on (a read-only copy): every older line of the ledger.
    ReadModelQuery all(db, sameDayLines);
    all.bind(1, query.ledgerId).bind(2, query.orgId).bind(3, date).bind(4, id).bind(5, std::numeric_limits<int64_t>::min());
    return all.next() ? all.real(0) : 0.0;
  }
  // The whole UTC days before the entry's day from the ledger's day totals, then the lines of that
  // day up to the entry: the cost follows the days of the books, not the ledger's lines.
  const int64_t micros = date.microsecondsSinceEpoch();
  const int64_t day = (micros - (((micros % DateTime::kMicrosPerDay) + DateTime::kMicrosPerDay) % DateTime::kMicrosPerDay)) /
                      DateTime::kMicrosPerDay;
  ReadModelQuery days(db,
                      "SELECT TOTAL(debit) - TOTAL(credit) FROM \"LedgerDayTotal\" "
                      "WHERE orgId = ?1 AND day < ?2 AND ledgerId = ?3");
  days.bind(1, query.orgId).bind(2, day).bind(3, query.ledgerId);
  double balance = days.next() ? days.real(0) : 0.0;
  ReadModelQuery sameDay(db, sameDayLines);
  sameDay.bind(1, query.ledgerId).bind(2, query.orgId).bind(3, date).bind(4, id).bind(5, day * DateTime::kMicrosPerDay);
  if (sameDay.next()) balance += sameDay.real(0);
  return balance;
}

void AccountHistory::ensureIndex(db::Database& db) {
  if (db.readOnly()) return;
  {
    ReadModelQuery probe(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
    probe.bind(1, std::string_view(kLineIndex));
    if (probe.next()) return;
  }
  // A statement's lines found from the index alone: which entries post to the ledger, and by how much.
  db.write([&] {
    db.exec(std::string("CREATE INDEX IF NOT EXISTS \"") + kLineIndex +
            "\" ON \"JournalEntry_lines\" (\"ledgerId\", \"_parent\", \"debit\", \"credit\")");
  });
}

std::vector<AccountHistoryRow> AccountHistory::page(db::Database& db, const AccountHistoryQuery& query) {
  ensureIndex(db);
  const int64_t size = query.pageSize > 0 ? query.pageSize : kPageSize;
  const int64_t from = (std::max<int64_t>(query.page, 1) - 1) * size;
  std::vector<JournalEntry> entries;
  // Walking the journal newest first costs what lies above the page; sorting the ledger's own
  // entries costs the same wherever the page is: the walk wins over the upper half.
  if (from < kNearPages * size || from * 2 < count(db, query)) {
    entries = matching(db, query).sortByDateDesc().offset(from).limit(size).findAll();
  } else {
    // Deeper down, the ledger's own entries are sorted instead of walking the whole journal.
    ReadModelQuery ids(db,
                       "SELECT e.id FROM (SELECT DISTINCT l.\"_parent\" AS entryId FROM \"JournalEntry_lines\" l "
                       "WHERE l.\"ledgerId\" = ?1) p CROSS JOIN \"JournalEntry\" e ON e.id = p.entryId "
                       "WHERE e.\"orgId\" = ?2 ORDER BY e.\"date\" DESC, e.id DESC LIMIT ?3 OFFSET ?4");
    ids.bind(1, query.ledgerId).bind(2, query.orgId).bind(3, size).bind(4, from);
    auto journal = db.collection<JournalEntry>();
    while (ids.next()) {
      if (auto entry = journal.get(ids.integer(0))) entries.push_back(std::move(*entry));
    }
  }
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
  ensureIndex(db);
  // A database holds one organisation's books: when no entry belongs to another, the ledger's
  // entries are counted from the index of its lines alone.
  ReadModelQuery others(db,
                        "SELECT 1 FROM \"JournalEntry\" WHERE \"orgId\" < ?1 OR \"orgId\" > ?1 "
                        "OR \"orgId\" IS NULL LIMIT 1");
  others.bind(1, query.orgId);
  const bool shared = others.next();
  ReadModelQuery count(db, shared ? "SELECT count(*) FROM (SELECT DISTINCT l.\"_parent\" AS entryId "
                                    "FROM \"JournalEntry_lines\" l WHERE l.\"ledgerId\" = ?1) p "
                                    "CROSS JOIN \"JournalEntry\" e ON e.id = p.entryId WHERE e.\"orgId\" = ?2"
                                  : "SELECT count(DISTINCT l.\"_parent\") FROM \"JournalEntry_lines\" l "
                                    "WHERE l.\"ledgerId\" = ?1 AND ?2 IS NOT NULL");
  count.bind(1, query.ledgerId).bind(2, query.orgId);
  return count.next() ? count.integer(0) : 0;
}

}  // namespace quellix
