/*
 * Turns an organisation's stored journal entries into a plain-text journal. Names are settled
 * first: each ledger gets one unique account path, and the writer looks that path up for every
 * journal line. One joined query then streams the lines in entry order, and postings are buffered
 * until the entry id changes, so that an imbalance can be summed and closed before the transaction
 * is written. Amounts are held as whole millionths from the moment they are read, which makes that
 * sum exact.
 */
#include "gen/plain_text_journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

#include "core/db/database.h"
#include "core/model/account_group.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"
#include "core/util/enum_info.h"
#include "core/util/error.h"

namespace quellix::gen {

namespace {

const char* topAccount(AccountType type) {
  switch (type) {
    case AccountType::asset:
      return "assets";
    case AccountType::liability:
      return "liabilities";
    case AccountType::equity:
      return "equity";
    case AccountType::income:
      return "income";
    case AccountType::expense:
      return "expenses";
  }
  return "other";
}

// A statement over the read connection that finalises itself.
class Query {
 public:
  // On failure SQLite leaves the statement null, so nothing is left to finalise when the
  // constructor throws and the destructor does not run.
  Query(sqlite3* handle, const char* sql) {
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw Error(std::string("Query failed: ") + sqlite3_errmsg(handle));
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  // Two copies would finalise the same statement twice.
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  sqlite3_stmt* get() { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Amounts go out in millionths: weighted-average costs are not whole cents, and both tools check
// that a transaction balances exactly at the precision it is written in.
constexpr double kUnitsPerMoney = 1'000'000;

// "12.5" for 12,500,000 millionths: at least two decimals, no trailing zeros beyond them.
std::string amountText(int64_t micros) {
  // The sign is written on its own: -500,000 millionths divides to a whole part of 0, which would
  // lose the minus.
  const int64_t magnitude = micros < 0 ? -micros : micros;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%06lld", micros < 0 ? "-" : "",
                static_cast<long long>(magnitude / 1'000'000), static_cast<long long>(magnitude % 1'000'000));
  // Zeros are trimmed until the third character from the end is the point, so "12.500000" ends as
  // "12.50" and "1.234500" as "1.2345".
  std::string text = buffer;
  while (text.size() > 3 && text.back() == '0' && text[text.size() - 3] != '.') text.pop_back();
  return text;
}

}  // namespace

std::string safeAccountSegment(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool special = c == ':' || c == ';' || c == '(' || c == ')' || c == '[' || c == ']' || c == '@' || c == '=' ||
                         c == '*' || c == '!' || c == '|' || c == '#' || c == '\t' || c == '\n' || c == '\r' ||
                         c == '"';
    // Brackets become spaces and the other special characters dashes; the next test drops a space
    // at the start or after another space. "Himalayan Bank [Current]" becomes "Himalayan Bank
    // Current", and "Fuel: Vehicles" becomes "Fuel- Vehicles".
    const char put = special ? (c == '(' || c == ')' || c == '[' || c == ']' ? ' ' : '-') : c;
    if (put == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(put);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "unnamed" : out;
}

std::map<int64_t, std::string> journalAccountNames(db::Database& db, const std::string& orgId) {
  std::map<int64_t, AccountGroup> groups;
  for (AccountGroup& g : db.collection<AccountGroup>().filter().orgIdEqualTo(orgId).findAll()) groups[g.id] = g;
  std::map<int64_t, std::string> names;
  std::set<std::string> taken;
  for (const Ledger& l : db.collection<Ledger>().filter().orgIdEqualTo(orgId).findAll()) {
    const auto group = groups.find(l.groupId);
    // A ledger whose group is not found still gets an account, under "unfiled".
    std::string name = group == groups.end()
                           ? std::string("unfiled:") + safeAccountSegment(l.name)
                           : std::string(topAccount(group->second.type)) + ":" +
                                 safeAccountSegment(group->second.name) + ":" + safeAccountSegment(l.name);
    // Replacement can make different names equal: "A:B" and "A-B" both give "A-B". The first
    // ledger met keeps the plain name, and a later one with id 12 becomes "A-B 12".
    if (!taken.insert(name).second) {
      name += " " + std::to_string(l.id);
      taken.insert(name);
    }
    names[l.id] = name;
  }
  return names;
}

PlainTextJournalStats writePlainTextJournal(db::Database& db, const std::string& orgId,
                                            const std::filesystem::path& file) {
  const std::map<int64_t, std::string> names = journalAccountNames(db, orgId);
  PlainTextJournalStats stats;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Error("Cannot write " + file.string());
  out << "; Generated books: one transaction per journal entry, amounts are debit minus credit.\n\n";

  // The inner join yields no row for an entry without lines, so such an entry is neither written
  // nor counted. Sorting by entry id keeps an entry's lines together, which the grouping below
  // depends on.
  Query q(db.handle(),
          "SELECT e.id, e.date, l.ledgerId, l.debit, l.credit FROM \"JournalEntry\" e "
          "JOIN \"JournalEntry_lines\" l ON l._parent = e.id WHERE e.orgId = ? ORDER BY e.id, l._pos");
  sqlite3_bind_text(q.get(), 1, orgId.c_str(), static_cast<int>(orgId.size()), SQLITE_TRANSIENT);

  int64_t current = -1;
  // Points at names held in the map above, which stays unchanged until the function ends.
  std::vector<std::pair<const std::string*, int64_t>> postings;
  char buffer[96];
  // Closes the open transaction; does nothing before the first entry. Debits of 100 against
  // credits of 99.995 sum to 5,000 millionths, so a posting of -0.005 to the rounding account
  // brings the total to zero.
  const auto flush = [&] {
    if (current < 0) return;
    int64_t sum = 0;
    for (const auto& p : postings) sum += p.second;
    if (sum != 0) {
      ++stats.roundedEntries;
      stats.largestRounding = std::max(stats.largestRounding, std::fabs(static_cast<double>(sum)) / kUnitsPerMoney);
      static const std::string rounding = kRoundingAccount;
      postings.emplace_back(&rounding, -sum);
    }
    for (const auto& [account, micros] : postings) out << "    " << *account << "  " << amountText(micros) << "\n";
    out << "\n";
    postings.clear();
  };
  while (sqlite3_step(q.get()) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(q.get(), 0);
    if (id != current) {
      flush();
      current = id;
      ++stats.entries;
      const DateTime date = DateTime::fromMicrosecondsSinceEpoch(sqlite3_column_int64(q.get(), 1));
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
      out << buffer << " JE " << id << "\n";
    }
    ++stats.lines;
    // NULL is tested first because SQLite would read it as id 0.
    const auto ledger =
        sqlite3_column_type(q.get(), 2) == SQLITE_NULL ? names.end() : names.find(sqlite3_column_int64(q.get(), 2));
    if (ledger == names.end()) {
      ++stats.linesWithoutLedger;
      continue;
    }
    const double net = sqlite3_column_double(q.get(), 3) - sqlite3_column_double(q.get(), 4);
    postings.emplace_back(&ledger->second, std::llround(net * kUnitsPerMoney));
  }
  // No change of id follows the last entry, so it is written here.
  flush();
  // Stream errors persist, so this also catches a write that failed earlier in the loop.
  if (!out.flush()) throw Error("Cannot write " + file.string());
  return stats;
}

}  // namespace quellix::gen
