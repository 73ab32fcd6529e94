#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace quellix::db {
class Database;
}

namespace quellix::gen {

// Where the journal puts what an entry leaves unbalanced (the posting function accepts up to 0.01),
// so that both tools take every transaction.
inline constexpr const char* kRoundingAccount = "equity:rounding";

// What writing the journal met.
struct PlainTextJournalStats {
  int64_t entries = 0;
  int64_t lines = 0;
  // Lines naming no ledger, or a ledger that is gone: they move no balance here, so they are left out.
  int64_t linesWithoutLedger = 0;
  // Entries whose lines, in millionths, did not add up to zero: the difference went to "equity:rounding".
  int64_t roundedEntries = 0;
  double largestRounding = 0;
};

// The account name of each of the organisation's ledgers in the text journal: its group's type as
// the top account ("assets", "liabilities", "equity", "income", "expenses"), then its group, then
// the ledger's own name, with what hledger and ledger read specially replaced. Names stay unique:
// a second ledger of the same name gets its id appended.
std::map<int64_t, std::string> journalAccountNames(db::Database& db, const std::string& orgId);

// A name made safe for both tools: no ":" (which nests accounts), no run of two spaces or tab
// (which ends the name), no ";", "(", ")", "[", "]", "@", "=", "*", "!", "|" or "#".
std::string safeAccountSegment(const std::string& text);

// Writes every journal entry of the organisation, in id order, as a plain-text double-entry journal
// that `hledger` and `ledger` both read: one transaction per entry, dated by the entry's local
// day, one posting per line with its amount (debit − credit) to the millionth, no commodity.
PlainTextJournalStats writePlainTextJournal(db::Database& db, const std::string& orgId,
                                            const std::filesystem::path& file);

}  // namespace quellix::gen
